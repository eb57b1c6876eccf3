#pragma once
// The shared page header line drawn onto a printer's painter: text placed by
// its top edge, the average character width of the printout's font.

#include "plcdef/PrintPageHeader.h"

#include <QPainter>
#include <QString>
#include <string>

namespace korveld::tables::qt {

class PainterHeaderCanvas final : public plcdef::IPageHeaderCanvas {
public:
    // `toQt` turns the header's bytes into text; a printout whose file names
    // are kept in another encoding passes its own.
    using TextToQt = QString (*)(const std::string&);

    PainterHeaderCanvas(QPainter& p, int charWidth, int ascent, TextToQt toQt = &QString::fromStdString)
        : p_(p), charWidth_(charWidth), ascent_(ascent), toQt_(toQt)
    {
    }
    [[nodiscard]] int AverageCharWidth() const override { return charWidth_; }
    void DrawText(int x, int y, const std::string& text) override { p_.drawText(x, y + ascent_, toQt_(text)); }

private:
    QPainter& p_;
    int charWidth_;
    int ascent_;
    TextToQt toQt_;
};

} // namespace korveld::tables::qt
