#pragma once
// The shared page header line drawn onto a printer's painter: text placed by
// its top edge, the average character width of the printout's font. The
// header names the document by its title, UTF-8 as its file's name.

#include "plcdef/PrintPageHeader.h"

#include <QPainter>
#include <QString>
#include <string>

namespace korveld::tables::qt {

class PainterHeaderCanvas final : public plcdef::IPageHeaderCanvas {
public:
    PainterHeaderCanvas(QPainter& p, int charWidth, int ascent) : p_(p), charWidth_(charWidth), ascent_(ascent) {}
    [[nodiscard]] int AverageCharWidth() const override { return charWidth_; }
    void DrawText(int x, int y, const std::string& text) override
    {
        p_.drawText(x, y + ascent_, QString::fromStdString(text));
    }

private:
    QPainter& p_;
    int charWidth_;
    int ascent_;
};

} // namespace korveld::tables::qt
