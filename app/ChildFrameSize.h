#pragma once
// Creation size of the table editors' child windows: four fifths of the main
// frame's client width, and four fifths of its client height less the frame's
// caption, menu and border height.

namespace korveld::app {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

// clientWidth, clientHeight: the main frame's client area; outerHeight: the
// main frame's outer window height. Integer division, remainder dropped.
[[nodiscard]] constexpr FrameSize FourFifthsSize(int clientWidth, int clientHeight, int outerHeight)
{
    return {4 * clientWidth / 5, 4 * (2 * clientHeight - outerHeight) / 5};
}

} // namespace korveld::app
