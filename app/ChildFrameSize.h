#pragma once
// Creation size of the child windows. Most take the place the framework
// gives a new document window: the MDI client area less the cascade offset
// of the windows already open. The table editors are sized by the 4/5 rule:
// four fifths of the main frame's client width, and four fifths of its client
// height less the frame's caption, menu and border height.

#include <algorithm>
#include <cstdint>

namespace korveld::app {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct FramePlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FramePlace&) const = default;
};

// clientWidth, clientHeight: the main frame's client area; outerHeight: the
// main frame's outer window height. Integer division, remainder dropped.
[[nodiscard]] constexpr FrameSize FourFifthsSize(int clientWidth, int clientHeight, int outerHeight)
{
    return {4 * clientWidth / 5, 4 * (2 * clientHeight - outerHeight) / 5};
}

// The place of a new window in an MDI area of areaWidth x areaHeight with
// openWindows windows already open, each cascaded step pixels (a title bar)
// below and right of the one before. The cascade starts again at the corner
// before a window would keep less than two thirds of the area's height.
[[nodiscard]] constexpr FramePlace CascadePlace(int areaWidth, int areaHeight, int openWindows, int step)
{
    if (step <= 0 || openWindows < 0)
        return {0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    const int staggers = std::max(areaHeight, 0) / (3 * step);
    const int offset = step * (openWindows % (staggers + 1));
    return {offset, offset, std::max(areaWidth - offset, 0), std::max(areaHeight - offset, 0)};
}

// The windows of the address map, comment, link table and remote I/O table
// editors (their DOS forms included) are made by the 4/5 rule.
[[nodiscard]] constexpr bool UsesFourFifthsRule(std::uint32_t resourceId)
{
    switch (resourceId) {
    case 155: case 142: case 143: case 144: case 145: case 147: case 148: return true;
    default: return false;
    }
}

} // namespace korveld::app
