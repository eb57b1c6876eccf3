#pragma once
// Small pieces shared by the draw operations of the levels.

#include "ladder/CDeviceCommentList.h"
#include "ladder/LadderContext.h"
#include "ladder/LadderDrawTypes.h"

#include <string>

namespace korveld::ladder::drawsupport {

// x of a text centred over a width (halved toward zero).
[[nodiscard]] inline int CentredX(const LadderDrawContext& dc, int x, int width, const std::string& text)
{
    return x + (width - static_cast<int>(text.size()) * dc.geometry.CharWidth()) / 2;
}

// The device comment of a text, cut into the comment lines (whole characters,
// at most the characters-per-line count of bytes each), left-aligned in a
// block of that width centred over `width`, one line a text line from y.
void DrawCommentLines(const LadderDrawContext& dc, const LadderContext& context, const std::string& deviceText,
                      int x, int width, int y);

} // namespace korveld::ladder::drawsupport
