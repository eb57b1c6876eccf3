#include "ladder/CLadderCircuit.h"

#include "ladder/LadderDrawTypes.h"

#include <algorithm>

namespace korveld::ladder {

LadderExtent CLadderCircuit::Draw(const LadderDrawContext& dc, int x, int y, const CircuitDrawRange& range,
                                  int& selectionTop, int& selectionHeight)
{
    const CLadderGeometry& g = dc.geometry;
    const int rowsX = x + g.LabelWidth();
    const bool fromTop = range.startRow == 0;
    const int commentRow = fromTop ? g.CommentRowHeight() : 0;
    int drawn = commentRow;
    int width = 0;
    int ry = y + commentRow;
    for (int r = std::max(0, range.startRow); r < static_cast<int>(rows_.size()) && drawn < range.remainingHeight;
         ++r) {
        const int cursor = r == range.cursorRow ? range.cursorColumn : -1;
        LadderExtent e = rows_[static_cast<std::size_t>(r)]->Draw(dc, rowsX, ry, cursor);
        if (range.selectionFrom >= 0 && r >= range.selectionFrom && r <= range.selectionTo) {
            if (selectionTop == -1)
                selectionTop = ry;
            selectionHeight += e.height;
        }
        width = std::max(width, e.width);
        ry += e.height;
        drawn += e.height;
    }
    if (fromTop && !rows_.empty()) {
        const CLadderRow& first = *rows_.front();
        const std::size_t b = dc.layoutWordBase;
        if (g.CommentsOn()) {
            const SymbolStates rail{dc.monitor == 1 ? 1 : 0, -1, -1};
            dc.bitmaps.DrawSymbol(dc.canvas, static_cast<std::int32_t>(first.LayoutWord(b + 0)), y, 0, rail, false,
                                  1.0);
            if (!comment_.empty())
                dc.canvas.DrawText(x + g.LabelWidth() + g.CharWidth() + g.RailWidth(),
                                   y + (commentRow - g.CharHeight()) / 2, comment_);
            dc.bitmaps.DrawSymbol(dc.canvas, static_cast<std::int32_t>(first.LayoutWord(b + 2)), y, 1, rail, false,
                                  1.0);
            if (range.continuedSelection)
                selectionHeight += g.CharHeight();
        }
        dc.canvas.DrawText(x, y + commentRow + g.SymbolRowOffset(), label_);
    }
    return {width + g.LabelWidth(), drawn};
}

LadderExtent CLadderCircuit::DrawAll(const LadderDrawContext& dc, int x, int y, bool selected)
{
    const CLadderGeometry& g = dc.geometry;
    int width = 0;
    int ry = y;
    for (auto& row : rows_) {
        LadderExtent e = row->Draw(dc, x + g.LabelWidth(), ry, -1);
        width = std::max(width, e.width);
        ry += e.height;
    }
    // Repainted from scratch every time, so the inversion follows the state
    // and is never undone by a second inversion of a kept surface.
    const int labelY = y + g.SymbolRowOffset();
    dc.canvas.DrawText(x, labelY, label_);
    if (selected)
        dc.canvas.InvertRect(x, labelY, g.LabelWidth(), g.CharHeight());
    labelInverted_ = selected ? 1 : 0;
    return {width + g.LabelWidth(), ry - y};
}

} // namespace korveld::ladder
