/*
 * Draws one row by carrying a running x from part to part: each part returns its extent, whose
 * width moves x on and whose height can only raise the row's height. The rails are finished last,
 * because their length depends on the tallest part. The box is used unchecked, so the row must
 * have one before it is drawn.
 */
#include "ladder/CLadderRow.h"

#include "ladder/LadderDrawTypes.h"

#include <algorithm>

namespace korveld::ladder {

LadderExtent CLadderRow::Draw(const LadderDrawContext& dc, int x, int y, int cursorColumn)
{
    const CLadderGeometry& g = dc.geometry;
    const SymbolStates rail{dc.monitor == 1 ? 1 : 0, -1, -1};
    LadderExtent left = dc.bitmaps.DrawSymbol(dc.canvas, x, y, 0, rail, false, 1.0);
    int height = left.height;
    int cx = x + left.width;
    const int cells = static_cast<int>(cells_.size());
    for (int i = 0; i < cells; ++i) {
        LadderExtent e = cells_[static_cast<std::size_t>(i)].Draw(dc, cx, y, cursorColumn == i);
        cx += e.width;
        height = std::max(height, e.height);
    }
    // The cells' symbol row: below their top piece, one text line high.
    const int symbolRowOffset = g.SymbolRowOffset();
    const int symbolRowHeight = g.SymbolRowHeight();
    LadderExtent box = box_->Draw(dc, cx, y, symbolRowOffset, cursorColumn == cells);
    cx += box.width;
    height = std::max(height, box.height);
    const int rightX = cx;
    LadderExtent right = dc.bitmaps.DrawSymbol(dc.canvas, rightX, y, 1, rail, false, 1.0);
    cx += right.width;
    height = std::max(height, right.height);
    // One cursor number covers the row: with 11 cells, 0-10 pick a cell, 11 the box and 12 operand
    // 0. Cell and box columns give a negative operand here.
    const int cursorOperand = cursorColumn >= 0 ? cursorColumn - cells - 1 : -1;
    LadderExtent ops = box_->Operands().Draw(dc, cx, y, symbolRowOffset, symbolRowHeight, cursorOperand);
    cx += ops.width;
    height = std::max(height, ops.height);

    // Rails run down the whole row, one piece a text line.
    const int pieces = left.height > 0 ? height / left.height : 1;
    int lastY = y;
    // Piece 0 was drawn with the rails above; a height of 50 with 16-pixel pieces adds y + 16 and
    // y + 32.
    for (int k = 1; k < pieces; ++k) {
        lastY = y + k * left.height;
        dc.bitmaps.DrawSymbol(dc.canvas, x, lastY, 0, rail, false, 1.0);
        dc.bitmaps.DrawSymbol(dc.canvas, rightX, lastY, 1, rail, false, 1.0);
    }
    // Four words are written from here and a row has eight, so the base may be at most 4.
    const std::size_t b = dc.layoutWordBase;
    SetLayoutWord(b + 0, static_cast<std::uint32_t>(x));
    SetLayoutWord(b + 1, static_cast<std::uint32_t>(lastY));
    SetLayoutWord(b + 2, static_cast<std::uint32_t>(rightX));
    SetLayoutWord(b + 3, static_cast<std::uint32_t>(lastY));
    return {cx - x, height};
}

} // namespace korveld::ladder
