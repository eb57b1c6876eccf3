/*
 * Draws one operand as centred rows: the display text, below it the monitored value or the name,
 * then the comment lines. The size returned is that of the whole operand, even when its texts are
 * empty.
 */
#include "ladder/COperand.h"

#include "ladder/LadderDrawSupport.h"

namespace korveld::ladder {

LadderExtent COperand::Draw(const LadderDrawContext& dc, int x, int y, bool cursor) const
{
    const CLadderGeometry& g = dc.geometry;
    const int mode = dc.numberFormat != 0 ? 1 : 0;
    const int width = g.OperandWidth(*this);
    const std::string& display = DisplayText(mode);
    if (!display.empty())
        dc.canvas.DrawText(drawsupport::CentredX(dc, x, width, display), y, display);
    const std::string& second = dc.monitor == 1 ? ValueText(mode) : NameText(mode);
    const int secondX = drawsupport::CentredX(dc, x, width, second);
    if (!second.empty())
        dc.canvas.DrawText(secondX, y + g.CharHeight(), second);
    if (cursor) {
        // Without a second text the cursor bar spans the operand's full width, so the position
        // still shows; otherwise it covers only the text.
        if (second.empty())
            dc.canvas.InvertRect(x, y + g.CharHeight(), width, g.SymbolRowOffset());
        else
            dc.canvas.InvertRect(secondX, y + g.CharHeight(), static_cast<int>(second.size()) * g.CharWidth(),
                                 g.SymbolRowOffset());
    }
    drawsupport::DrawCommentLines(dc, Context(), display, x, width, y + 2 * g.CharHeight());
    return {width, g.OperandHeight()};
}

} // namespace korveld::ladder
