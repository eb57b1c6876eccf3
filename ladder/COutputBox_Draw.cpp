/*
 * Paints one output box and returns the extent it takes up: the inner text is set before the
 * symbol is drawn, the mnemonic is centred at the top, and each comment line adds one symbol
 * height to the returned height.
 */
#include "ladder/COutputBox.h"

#include "ladder/LadderDrawSupport.h"

namespace korveld::ladder {

LadderExtent COutputBox::Draw(const LadderDrawContext& dc, int x, int y, int symbolRowOffset, bool cursor) const
{
    const CLadderGeometry& g = dc.geometry;
    dc.bitmaps.SetText(innerText_);
    const LadderExtent symbol = dc.bitmaps.DrawSymbol(dc.canvas, x, y + symbolRowOffset, symbolKind_,
                                                      {state_, -1, -1}, cursor, g.Zoom());
    if (!mnemonic_.empty())
        dc.canvas.DrawText(drawsupport::CentredX(dc, x, symbol.width, mnemonic_), y, mnemonic_);
    drawsupport::DrawCommentLines(dc, Context(), mnemonic_, x, symbol.width, y + 2 * g.CharHeight());
    return {symbol.width, symbolRowOffset + symbol.height + g.CommentLines() * symbol.height};
}

} // namespace korveld::ladder
