#pragma once
// A one-bit picture, black on white: the form every ladder symbol takes.
// Pixels are kept one byte each (0 white, 1 black); the pictures are tiny and
// the canvases turn them into their own images once.

#include <cstdint>
#include <vector>

namespace korveld::ladder {

class CMonoBitmap {
public:
    CMonoBitmap() = default;
    CMonoBitmap(int width, int height, int resourceId)
        : width_(width), height_(height), resourceId_(resourceId),
          pixels_(static_cast<std::size_t>(width * height), 0)
    {
    }

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // The resource number the picture was loaded from (which names it).
    [[nodiscard]] int ResourceId() const { return resourceId_; }
    [[nodiscard]] bool Black(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[Index(x, y)] != 0;
    }
    void Set(int x, int y, bool black = true)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[Index(x, y)] = black ? 1 : 0;
    }
    friend bool operator==(const CMonoBitmap&, const CMonoBitmap&) = default;

private:
    [[nodiscard]] std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

    int width_ = 0;
    int height_ = 0;
    int resourceId_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace korveld::ladder
