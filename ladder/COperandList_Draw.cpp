/*
 * Lays the operands of a list out in one row from left to right, with the operator symbols between
 * them, and returns the size they cover.
 */
#include "ladder/COperandList.h"

#include "ladder/LadderDrawTypes.h"

#include <algorithm>

namespace korveld::ladder {

LadderExtent COperandList::Draw(const LadderDrawContext& dc, int x, int y, int symbolRowOffset, int symbolRowHeight,
                                int cursorOperand) const
{
    const CLadderGeometry& g = dc.geometry;
    const int slots = CLadderGeometry::SlotCount(*this);
    LadderExtent size;
    int cx = x;
    for (int k = 0; k < slots; ++k) {
        const COperand* op = Operand(static_cast<std::size_t>(k));
        const int w = g.SlotWidth(*this, k);
        // A null operand draws nothing but still takes its slot's width, so the later slots keep
        // their places.
        if (op)
            op->Draw(dc, cx, y, k == cursorOperand);
        size.height = std::max(size.height, g.OperandHeight());
        cx += w;
        if (g.HasOperatorAfter(k)) {
            const LadderExtent s = g.OperatorSize(*this, k);
            // Centres the symbol on the symbol row: y 100, offset 20, row height 40 and symbol
            // height 10 give top 135.
            const int top = y + symbolRowOffset + symbolRowHeight / 2 - s.height / 2;
            if (static_cast<std::size_t>(k) < symbols_.size())
                symbols_[static_cast<std::size_t>(k)].Draw(dc, cx, top);
            size.height = std::max(size.height, top + s.height - y);
            cx += s.width;
        }
    }
    size.width = cx - x;
    return size;
}

} // namespace korveld::ladder
