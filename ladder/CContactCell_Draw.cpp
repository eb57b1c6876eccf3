/*
 * Draws a contact cell as three stacked pictures (upper link, symbol, lower link), then carries
 * the lower link on beside the comment lines and adds the device text and its comment. Sizes and
 * zoom come from the context's geometry, and the cell itself is not changed. The returned extent
 * is the cell's width and height.
 */
#include "ladder/CContactCell.h"

#include "ladder/LadderDrawSupport.h"

#include <algorithm>

namespace korveld::ladder {

LadderExtent CContactCell::Draw(const LadderDrawContext& dc, int x, int y, bool cursor) const
{
    const CLadderGeometry& g = dc.geometry;
    const double z = g.Zoom();
    // The three pictures: a vertical link piece where a link runs on, else blank.
    const CMonoBitmap* up = linkUp_ >= 0 ? dc.bitmaps.GetBitmap(8, linkUp_) : dc.bitmaps.GetBitmap(9, 0);
    const CMonoBitmap* symbol = dc.bitmaps.GetBitmap(kind_, horizontal_, linkUp_, linkDown_);
    const CMonoBitmap* down = linkDown_ >= 0 ? dc.bitmaps.GetBitmap(8, linkDown_) : dc.bitmaps.GetBitmap(9, 0);
    // With a row offset of 16 the pictures start at y, y + 16 and y + 32, and the first comment
    // row at y + 48.
    const int piece = g.SymbolRowOffset();
    dc.bitmaps.DrawBitmap(dc.canvas, x, y, up, false, z);
    dc.bitmaps.DrawBitmap(dc.canvas, x, y + piece, symbol, cursor, z);
    dc.bitmaps.DrawBitmap(dc.canvas, x, y + 2 * piece, down, false, z);
    const int width = g.CellWidth(*this);
    // The vertical link continues through the comment lines.
    for (int k = 0; k < g.CommentLines(); ++k)
        dc.bitmaps.DrawBitmap(dc.canvas, x, y + (3 + k) * piece, down, false, z);
    const std::string& text = operandText_.Get();
    if (!text.empty())
        dc.canvas.DrawText(drawsupport::CentredX(dc, x, width, text), y, text);
    drawsupport::DrawCommentLines(dc, Context(), text, x, width, y + 2 * piece);
    return {width, g.CellHeight()};
}

} // namespace korveld::ladder
