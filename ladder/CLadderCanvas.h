#pragma once
// Where a ladder program is painted: the screen, an image, a printed page,
// or a recording for tests. Texts are code-page bytes and are drawn with
// their top left at (x, y) in a fixed-pitch font whose average character
// width and height the canvas reports; every ladder size is a multiple of
// those two.

#include "ladder/CMonoBitmap.h"

#include <string_view>

namespace korveld::ladder {

struct CanvasTextMetrics {
    int charWidth = 8;
    int charHeight = 16;
};

class CLadderCanvas {
public:
    virtual ~CLadderCanvas() = default;

    [[nodiscard]] virtual CanvasTextMetrics TextMetrics() const = 0;
    // The picture stretched to w x h at (x, y), copied as it is or with
    // every pixel negated.
    virtual void DrawBitmap(int x, int y, int w, int h, const CMonoBitmap& bitmap, bool invert) = 0;
    // Transparent text: what lies under the glyphs' gaps stays.
    virtual void DrawText(int x, int y, std::string_view text) = 0;
    // Negates every pixel of the rectangle.
    virtual void InvertRect(int x, int y, int w, int h) = 0;
    // Fills the rectangle with the background.
    virtual void FillRect(int x, int y, int w, int h) = 0;
};

} // namespace korveld::ladder
