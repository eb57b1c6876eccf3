#pragma once
// What the ruled-list printouts share about their page: the font, the area
// the shared page settings leave in device units, the header line kept above
// the list in three character heights, the run over the pages, and their
// string-table texts.

#include "plcdef/PrintPageHeader.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace korveld::tables::qt {

// In device units; each margin is the set value less 5 mm.
struct TablePrintArea {
    int left = 0;
    int headerTop = 0; // the page's top margin; the header line starts here
    int top = 0;       // the list's top edge, below the header line when there is one
    int right = 0;
    int bottom = 0;
    bool header = false;

    // Both edges counted, as a QRect from the corners counts them.
    [[nodiscard]] int Width() const { return right - left + 1; }
};

[[nodiscard]] TablePrintArea MeasureTablePrintArea(const QPaintDevice& device, const plcdef::PrintSettings& settings,
                                                   int charHeight);

// The settings' font (a monospaced one where it is not installed), the
// pixel height in printer units.
[[nodiscard]] QFont TablePrintFont(int pixelHeight, bool fixedPitch = true);

// The file name and page number line, when the settings ask for one.
void PrintTableHeaderLine(QPainter& p, const TablePrintArea& area, int charWidth, int ascent,
                          const std::string& title, int page, int pages);

// The chosen of `pages` pages (all unless the print dialog chose some) onto
// the device through one painter, `drawPage` with the page's index from 0;
// false when none is chosen or the painter could not start or end.
bool PrintTablePages(QPagedPaintDevice& device, int pages, const std::function<void(QPainter&, int index)>& drawPage);

[[nodiscard]] QString PrintText(std::uint32_t id);

// A heading centred in its cell, on two lines where one is too long.
inline constexpr int kHeadingFlags = Qt::AlignCenter | Qt::TextWordWrap;

// The font for a heading in a cell `room` units wide and `rowHeight` high:
// `font` where the heading fits it, else as much smaller as it must be for
// the heading, on two lines, to stay inside its cell.
[[nodiscard]] QFont FitHeadingFont(const QFont& font, const QPaintDevice& device, const QString& heading, int room,
                                   int rowHeight);

} // namespace korveld::tables::qt
