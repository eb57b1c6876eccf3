#include "ladder/CLadderCircuit.h"

#include "ladder/LadderDrawTypes.h"
#include "ladder/LadderPrintTypes.h"

#include <algorithm>
#include <cstddef>

namespace korveld::ladder {

int CLadderCircuit::Print(const LadderDrawContext& dc, int x, int y, const CircuitPrintRange& range,
                          const LadderPrintMetrics& m)
{
    const CLadderGeometry& g = dc.geometry;
    const int endRow = std::min(range.endRow, static_cast<int>(rows_.size()) - 1);
    if (range.startRow < 0 || range.startRow > endRow)
        return 0;
    // A page that only carries on row 0's reference lines starts in the
    // middle of the circuit: no comment row and no second label there.
    const bool fromTop = range.startRow == 0 && range.startMainPart;
    const int commentRow = fromTop ? g.CommentRowHeight() : 0;
    int ry = y + commentRow;
    for (int r = range.startRow; r <= endRow; ++r) {
        CLadderRow& row = *rows_[static_cast<std::size_t>(r)];
        const bool mainPart = r != range.startRow || range.startMainPart;
        // A page list from before an edit may name reference lines the row
        // no longer has.
        const int lines = row.PrintReferenceLines();
        const int from = std::clamp(r == range.startRow ? range.startReferenceLine : 0, 0, lines);
        const int to = std::clamp(r == endRow ? range.endReferenceLine : lines, from, lines);
        ry += row.Print(dc, x + g.LabelWidth(), ry, m, mainPart, from, to);
    }
    if (fromTop) {
        const CLadderRow& first = *rows_.front();
        const std::size_t b = dc.layoutWordBase;
        if (g.CommentsOn()) {
            const SymbolStates rail{0, -1, -1};
            dc.bitmaps.DrawSymbol(dc.canvas, static_cast<std::int32_t>(first.LayoutWord(b + 0)), y, 0, rail, false,
                                  1.0);
            if (!comment_.empty())
                dc.canvas.DrawText(x + g.LabelWidth() + g.CharWidth() + g.RailWidth(),
                                   y + (commentRow - g.CharHeight()) / 2, comment_);
            dc.bitmaps.DrawSymbol(dc.canvas, static_cast<std::int32_t>(first.LayoutWord(b + 2)), y, 1, rail, false,
                                  1.0);
        }
        dc.canvas.DrawText(x, y + commentRow + g.SymbolRowOffset(), label_);
    }
    return ry - y;
}

} // namespace korveld::ladder
