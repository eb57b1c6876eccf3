/*
 * Splits the program's lines into printed pages and draws one page at a time. Paginate measures
 * the rows and records for each page its first and last line, plus where the reference lines of
 * those two begin and end, since a row's references may run over several pages. PrintPage turns
 * such an entry back into row ranges, circuit by circuit. It relies on the reference line counts
 * held by the rows, so Paginate has to run first with matching size codes.
 */
#include "ladder/CLadderProgram.h"

#include <algorithm>
#include <cstddef>

namespace korveld::ladder {

LadderPrintMetrics CLadderProgram::GetPrintMetrics(const CLadderCanvas& canvas) const
{
    const CanvasTextMetrics tm = canvas.TextMetrics();
    const CLadderGeometry g(tm, LadderSizeCodes{});
    // The line height adds a fifth of the character height in whole numbers: 16 gives 16 + 3 = 19.
    return {tm.charWidth + g.LabelWidth(), tm.charHeight + tm.charHeight / 5};
}

void CLadderProgram::Paginate(const CLadderCanvas& canvas, std::vector<LadderPageEntry>& pages, int pageWidth,
                              int pageHeight, bool references, const LadderSizeCodes& codes)
{
    const CLadderGeometry g(canvas.TextMetrics(), codes);
    const LadderPrintMetrics m = GetPrintMetrics(canvas);
    // The entries of this program begin after whatever the list held.
    bool started = false;
    int spaceLeft = 0;
    std::int32_t line = 0;
    for (const auto& circuit : circuits_) {
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r, ++line) {
            CLadderRow& row = *circuit->GetRow(r);
            row.MeasureForPrint(g, m, pageWidth, references);
            const int mainHeight = row.PrintMainHeight() + (r == 0 ? g.CommentRowHeight() : 0);
            // A row's main part is not split. One taller than a whole page still gets placed, and
            // the negative space left then sends whatever follows to a new page.
            if (!started || spaceLeft < mainHeight) {
                pages.push_back({line, 0, line, 0});
                spaceLeft = pageHeight;
                started = true;
            }
            spaceLeft -= mainHeight;
            pages.back().lastLine = line;
            const std::int32_t lines = row.PrintReferenceLines();
            for (std::int32_t s = 0; s < lines; ++s) {
                // End positions are exclusive. If a row has 7 reference lines and 3 fit, this page
                // ends at 3 and the next begins on the same line at reference 3.
                if (spaceLeft < m.lineHeight) {
                    pages.back().endReferenceLine = s;
                    pages.push_back({line, s, line, 0});
                    spaceLeft = pageHeight;
                }
                spaceLeft -= m.lineHeight;
            }
            pages.back().endReferenceLine = lines;
        }
    }
}

void CLadderProgram::PrintPage(CLadderCanvas& canvas, int x, int y, const LadderPageEntry* previous,
                               const LadderPageEntry& page, int numberFormat, const LadderSizeCodes& codes,
                               int addressMode, const CSymbolBitmaps* bitmaps)
{
    // Drawing sets the coil text on the set it draws with.
    CSymbolBitmaps& set = bitmaps ? const_cast<CSymbolBitmaps&>(*bitmaps) : GlobalSymbolBitmaps();
    // The page's rail positions go into the rows' paper layout words.
    const LadderDrawContext dc{canvas, set, CLadderGeometry(canvas.TextMetrics(), codes), numberFormat, 0,
                               addressMode, 4};
    const LadderPrintMetrics m = GetPrintMetrics(canvas);
    const std::int32_t lastLine = std::min(page.lastLine, GetLineCount() - 1);
    std::int32_t line = page.firstLine;
    if (line < 0 || line > lastLine)
        return;
    // If the previous page ended on this same line, the main part was drawn there and just the
    // remaining references follow here.
    const bool firstMainPart = previous == nullptr || previous->lastLine != page.firstLine;
    while (line <= lastLine) {
        const std::int32_t c = GetCircuitOfLine(line);
        CLadderCircuit& circuit = *circuits_[static_cast<std::size_t>(c)];
        const std::int32_t startRow = GetRowOfLine(line);
        const std::int32_t rows = std::min<std::int32_t>(static_cast<std::int32_t>(circuit.GetRowCount()) - startRow,
                                                         lastLine - line + 1);
        CircuitPrintRange range;
        range.startRow = startRow;
        range.endRow = startRow + rows - 1;
        const bool first = line == page.firstLine;
        const bool last = line + rows - 1 == page.lastLine;
        range.startMainPart = !first || firstMainPart;
        range.startReferenceLine = first ? page.firstReferenceLine : 0;
        range.endReferenceLine = last ? page.endReferenceLine
                                      : circuit.GetRow(static_cast<std::size_t>(range.endRow))->PrintReferenceLines();
        // Print returns the height it used, which places the next circuit directly below.
        y += circuit.Print(dc, x, y, range, m);
        line += rows;
    }
}

} // namespace korveld::ladder
