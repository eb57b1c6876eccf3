#pragma once
// The ladder canvas on a QPainter: a widget on screen, a QImage in tests and
// benchmarks, a QPrinter for printing and PDF. Texts are drawn in the
// painter's font, which should be fixed-pitch (LadderFont()).

#include "ladder/CLadderCanvas.h"

#include <QFont>
#include <QFontMetrics>

class QPainter;

namespace korveld::ladder::qt {

class CQtLadderCanvas final : public CLadderCanvas {
public:
    explicit CQtLadderCanvas(QPainter& painter);

    // The ladder's fixed-pitch font at a pixel size.
    [[nodiscard]] static QFont LadderFont(int pixelSize);

    [[nodiscard]] CanvasTextMetrics TextMetrics() const override { return metrics_; }
    void DrawBitmap(int x, int y, int w, int h, const CMonoBitmap& bitmap, bool invert) override;
    void DrawText(int x, int y, std::string_view text) override;
    void InvertRect(int x, int y, int w, int h) override;
    void FillRect(int x, int y, int w, int h) override;

private:
    QPainter& painter_;
    CanvasTextMetrics metrics_;
    bool raster_ = false;
};

} // namespace korveld::ladder::qt
