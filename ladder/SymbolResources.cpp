#include "ladder/SymbolResources.h"

#include <array>
#include <cstddef>

namespace korveld::ladder {

namespace {

// Pictures are drawn on the character grid: 11 pixels a text line, the
// horizontal line of a cell on its middle row. Powered lines are three pixels
// wide.
constexpr int kMid = 5;
constexpr int kCellW = 36;
constexpr int kH = 11;

void HLine(CMonoBitmap& b, int x0, int x1, bool thick)
{
    for (int x = x0; x <= x1; ++x)
        for (int d = thick ? -1 : 0; d <= (thick ? 1 : 0); ++d)
            b.Set(x, kMid + d);
}

// A vertical stroke; thick strokes widen to the left when `leftward`, else
// to both sides.
void VLine(CMonoBitmap& b, int x, int y0, int y1, bool thick, bool leftward = false)
{
    int from = thick ? (leftward ? x - 2 : x - 1) : x;
    int to = thick ? (leftward ? x : x + 1) : x;
    for (int y = y0; y <= y1; ++y)
        for (int xx = from; xx <= to; ++xx)
            b.Set(xx, y);
}

// Link states: 0 absent, 1 thin, 2 thick. The up link runs over the upper
// half of the right edge, the down link over the lower half.
void Links(CMonoBitmap& b, int up, int down)
{
    if (up)
        VLine(b, kCellW - 1, 0, kMid, up == 2, true);
    if (down)
        VLine(b, kCellW - 1, kMid, kH - 1, down == 2, true);
}

// kind 2 normally open, 3 normally closed, 4 line, 5 links only.
CMonoBitmap Cell(int id, int kind, bool thick, int up, int down)
{
    CMonoBitmap b(kCellW, kH, id);
    if (kind == 4) {
        HLine(b, 0, kCellW - 1, thick);
    } else if (kind == 2 || kind == 3) {
        HLine(b, 0, 12, thick);
        HLine(b, 23, kCellW - 1, thick);
        VLine(b, 13, 1, 9, thick);
        VLine(b, 22, 1, 9, thick);
        if (kind == 3) {
            // The slash from the lower left to the upper right between the bars.
            static constexpr std::array<std::array<int, 2>, 9> slash{
                {{15, 9}, {16, 8}, {16, 7}, {17, 6}, {18, 5}, {18, 4}, {19, 3}, {20, 2}, {20, 1}}};
            for (const auto& p : slash)
                for (int d = thick ? -1 : 0; d <= (thick ? 1 : 0); ++d)
                    b.Set(p[0] + d, p[1]);
        }
    }
    Links(b, up, down);
    return b;
}

CMonoBitmap FromArt(int id, const std::array<const char*, kH>& rows)
{
    CMonoBitmap b(12, kH, id);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 12 && rows[static_cast<std::size_t>(y)][x]; ++x)
            if (rows[static_cast<std::size_t>(y)][x] == '#')
                b.Set(x, y);
    return b;
}

// The left end of a coil: a line running into an opening parenthesis.
CMonoBitmap CoilEnd(int id, bool thick, bool right)
{
    CMonoBitmap b(12, kH, id);
    static constexpr std::array<std::array<int, 2>, 9> paren{
        {{11, 1}, {10, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}, {9, 7}, {10, 8}, {11, 9}}};
    auto put = [&](int x, int y) { b.Set(right ? 11 - x : x, y); };
    for (int x = 0; x <= 8; ++x)
        for (int d = thick ? -1 : 0; d <= (thick ? 1 : 0); ++d)
            put(x, kMid + d);
    for (const auto& p : paren)
        for (int d = thick ? -1 : 0; d <= (thick ? 1 : 0); ++d)
            put(p[0] + d, p[1]);
    return b;
}

using Art = std::array<const char*, kH>;

// Operator symbols by kind 14-29.
constexpr std::array<Art, 16> kOperators{{
    // 14 move right
    {"............", "............", "............", "........#...", ".........#..", ".##########.",
     ".........#..", "........#...", "............", "............", "............"},
    // 15 move left
    {"............", "............", "............", "...#........", "..#.........", ".##########.",
     "..#.........", "...#........", "............", "............", "............"},
    // 16 exchange: filled double arrow
    {"............", "............", "...#....#...", "..##....##..", ".##########.", "############",
     ".##########.", "..##....##..", "...#....#...", "............", "............"},
    // 17 compare: hollow double arrow
    {"............", "............", "...#....#...", "..#......#..", ".##########.", "#..........#",
     ".##########.", "..#......#..", "...#....#...", "............", "............"},
    // 18 shift right
    {"............", "............", ".#....#.....", "..#....#....", "...#....#...", "....#....#..",
     "...#....#...", "..#....#....", ".#....#.....", "............", "............"},
    // 19 shift left
    {"............", "............", ".....#....#.", "....#....#..", "...#....#...", "..#....#....",
     "...#....#...", "....#....#..", ".....#....#.", "............", "............"},
    // 20 shift right with the return path
    {"............", ".#....#.....", "..#....#....", "...#....#...", "..#....#....", ".#....#.....",
     "..........#.", "..#.......#.", ".##########.", "..#.........", "............"},
    // 21 plus
    {"............", "............", ".....#......", ".....#......", ".....#......", "..#######...",
     ".....#......", ".....#......", ".....#......", "............", "............"},
    // 22 division
    {"............", ".........#..", "........#...", ".......#....", "......#.....", ".....#......",
     "....#.......", "...#........", "..#.........", ".#..........", "............"},
    // 23 square root
    {"............", ".....######.", ".....#......", ".....#......", "....#.......", "....#.......",
     ".#..#.......", "..#.#.......", "...#........", "...#........", "............"},
    // 24 multiplication
    {"............", "............", ".....#......", "..#..#..#...", "...#.#.#....", "..#######...",
     "...#.#.#....", "..#..#..#...", ".....#......", "............", "............"},
    // 25 OR: broken vertical bar
    {".....#......", ".....#......", ".....#......", ".....#......", "............", "............",
     "............", ".....#......", ".....#......", ".....#......", ".....#......"},
    // 26 XOR: caret
    {"............", "............", ".....#......", "....#.#.....", "...#...#....", "..#.....#...",
     ".#.......#..", "............", "............", "............", "............"},
    // 27 AND: ampersand
    {"............", "...###......", "..#...#.....", "..#...#.....", "...#.#......", "....#.......",
     "...#.#...#..", "..#...#.#...", "..#....#....", "...####.#...", "............"},
    // 28 minus
    {"............", "............", "............", "............", "............", "..#######...",
     "............", "............", "............", "............", "............"},
    // 29 blank
    {"............", "............", "............", "............", "............", "............",
     "............", "............", "............", "............", "............"},
}};

// Resource numbers of kinds 14-29, in kind order.
constexpr std::array<int, 16> kOperatorIds{350, 349, 351, 348, 352, 353, 347, 358,
                                           361, 360, 357, 355, 356, 354, 359, 362};

} // namespace

std::optional<CMonoBitmap> LoadSymbolResource(int id)
{
    // Contacts, lines: 18 each (symbol thin/thick x up link x down link);
    // link-only pictures: 9 (up x down).
    if (id >= 252 && id <= 305) {
        int kind = 2 + (id - 252) / 18;
        int k = (id - 252) % 18;
        return Cell(id, kind, k / 9 == 1, (k % 9) / 3, k % 3);
    }
    if (id >= 306 && id <= 314)
        return Cell(id, 5, false, (id - 306) / 3, (id - 306) % 3);
    for (std::size_t i = 0; i < kOperatorIds.size(); ++i)
        if (kOperatorIds[i] == id)
            return FromArt(id, kOperators[i]);
    switch (id) {
    case 315: // blank output box
        return CMonoBitmap(48, kH, id);
    case 316: // left rail: along the right edge
    case 317: {
        CMonoBitmap b(6, kH, id);
        VLine(b, 5, 0, kH - 1, id == 317, true);
        return b;
    }
    case 318: // right rail: along the left edge
    case 319: {
        CMonoBitmap b(6, kH, id);
        VLine(b, id == 319 ? 2 : 0, 0, kH - 1, id == 319, true);
        return b;
    }
    case 320:
    case 321:
        return CoilEnd(id, id == 321, false);
    case 322:
    case 323:
        return CoilEnd(id, id == 323, true);
    case 324: // blank 6-pixel piece
        return CMonoBitmap(6, kH, id);
    case 325: // vertical 6-pixel piece, thick and thin
    case 326: {
        CMonoBitmap b(6, kH, id);
        VLine(b, 2, 0, kH - 1, id == 325);
        return b;
    }
    case 395: // blank cell piece
        return CMonoBitmap(kCellW, kH, id);
    case 397: // vertical link piece, thin and thick
    case 399: {
        CMonoBitmap b(kCellW, kH, id);
        VLine(b, kCellW - 1, 0, kH - 1, id == 399, true);
        return b;
    }
    default:
        return std::nullopt;
    }
}

} // namespace korveld::ladder
