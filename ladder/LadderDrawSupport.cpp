/*
 * Draws the comment the program's list holds for a device text; it is fetched once, and each piece
 * taken moves pos on to where the next line starts.
 */
#include "ladder/LadderDrawSupport.h"

#include "plcdef/TextUtil.h"

namespace korveld::ladder::drawsupport {

void DrawCommentLines(const LadderDrawContext& dc, const LadderContext& context, const std::string& deviceText,
                      int x, int width, int y)
{
    const CLadderGeometry& g = dc.geometry;
    if (!g.CommentsOn() || deviceText.empty() || !context.refs || !context.refs->comments)
        return;
    const std::string comment = context.refs->comments->GetComment(deviceText, dc.addressMode);
    if (comment.empty())
        return;
    // The block is centred, not each line: width 100 with 8 characters of 10 pixels starts at x +
    // 10.
    const int blockX = x + (width - g.CharsPerCommentLine() * g.CharWidth()) / 2;
    std::size_t pos = 0;
    for (int k = 0; k < g.CommentLines() && pos < comment.size(); ++k) {
        std::string piece = plcdef::TakeMbcsText(comment, pos, g.CharsPerCommentLine());
        if (piece.empty())
            break; // a lone lead byte at the end: nothing more to take
        dc.canvas.DrawText(blockX, y + k * g.CharHeight(), piece);
    }
}

} // namespace korveld::ladder::drawsupport
