#pragma once
// A canvas that only knows the font's metrics: the view's layout queries and
// hit testing measure on it between paints.

#include "ladder/CLadderCanvas.h"

namespace korveld::editor {

class CMeasureCanvas final : public ladder::CLadderCanvas {
public:
    explicit CMeasureCanvas(ladder::CanvasTextMetrics metrics = {}) : metrics_(metrics) {}
    void SetMetrics(ladder::CanvasTextMetrics metrics) { metrics_ = metrics; }
    [[nodiscard]] ladder::CanvasTextMetrics TextMetrics() const override { return metrics_; }
    void DrawBitmap(int, int, int, int, const ladder::CMonoBitmap&, bool) override {}
    void DrawText(int, int, std::string_view) override {}
    void InvertRect(int, int, int, int) override {}
    void FillRect(int, int, int, int) override {}

private:
    ladder::CanvasTextMetrics metrics_;
};

} // namespace korveld::editor
