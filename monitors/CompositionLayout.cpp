/*
 * Turns 128 raw module codes into a grid of pictures and works out where each rack is drawn.
 * BuildCompositionCells goes through the racks from first to last and places pictures through Put
 * and Span, which may also fill cells of later racks. That order matters, because a later rack has
 * to see those filled cells before it is judged empty. RackOrigins is independent of the grid and
 * needs just the column style and cell size.
 */
#include "monitors/CompositionLayout.h"

#include "plcdef/OperandKind.h"

namespace korveld::monitors {
namespace {

void Put(CompositionCells& cells, int rack, int slot, int picture, int digit = pic::kNone)
{
    // Lets callers run past the last rack: four racks from rack 14 fill 14 and 15. The slot is not
    // tested and has to be 0 to 7.
    if (rack >= kCompositionRacks)
        return;
    CompositionCell& c = cells[static_cast<std::size_t>(rack)][static_cast<std::size_t>(slot)];
    c.kind = digit == pic::kNone ? 1 : 2;
    c.module = picture;
    std::tie(c.width, c.height) = PictureSize(picture);
    c.digit = digit;
}

// The picture over `count` racks from `rack` on, stopping at the last rack.
void Span(CompositionCells& cells, int rack, int slot, int picture, int count)
{
    for (int r = rack; r < rack + count; ++r)
        Put(cells, r, slot, picture);
}

} // namespace

std::pair<int, int> PictureSize(int picture)
{
    switch (picture) {
    case pic::kSlotFrame: return {19, 159};
    case pic::kRackSide: return {38, 159};
    case pic::kRackBase: return {213, 162};
    case pic::kRAI:
    case pic::kSPi:
    case pic::kSPo: return {15, 48};
    case pic::kSPio: return {15, 59};
    case pic::kNetwork: return {15, 74};
    case pic::kSP: return {15, 33};
    default: break;
    }
    if (picture >= pic::kDigit1 && picture < pic::kDigit1 + 8)
        return {15, 18};
    // The size of all remaining pictures, the unknown module included.
    return {15, 34};
}

CompositionCells BuildCompositionCells(std::span<const std::uint8_t, 128> raw)
{
    CompositionCells cells{};
    for (int r = 0; r < kCompositionRacks; ++r) {
        int empty = 0;
        for (int s = 0; s < kCompositionSlots; ++s) {
            // Eight codes per rack: rack 2, slot 3 is byte 19.
            const int d = plcdef::CompositionKindOfCode(raw[static_cast<std::size_t>(r * 8 + s)]);
            switch (d) {
            case -1: Put(cells, r, s, pic::kUnknown); break;
            case 0:
                // A cell already filled from an earlier rack has code 0 here but holds a picture,
                // so it does not count as empty.
                if (cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)].kind == 0)
                    ++empty;
                break;
            case 1: case 2: case 3: case 4: {
                // Kinds 1-4 cover 1, 2, 4 or 8 racks in the same slot: kind 3 on rack 5 fills
                // racks 5 to 8.
                static constexpr int kRacks[] = {1, 2, 4, 8};
                Span(cells, r, s, pic::kX, kRacks[d - 1]);
                break;
            }
            case 5: case 6: case 7: case 8: {
                static constexpr int kRacks[] = {1, 2, 4, 8};
                Span(cells, r, s, pic::kY, kRacks[d - 5]);
                break;
            }
            // Mixed kinds put one picture on the first half of their racks and the other on the
            // second: kind 9 on rack 0 gives kX on racks 0-1 and kY on 2-3.
            case 9: Span(cells, r, s, pic::kX, 2); Span(cells, r + 2, s, pic::kY, 2); break;
            case 10: Span(cells, r, s, pic::kX, 4); Span(cells, r + 4, s, pic::kY, 4); break;
            case 11: Span(cells, r, s, pic::kY, 2); Span(cells, r + 2, s, pic::kX, 2); break;
            case 12: Span(cells, r, s, pic::kY, 4); Span(cells, r + 4, s, pic::kX, 4); break;
            case 37: Put(cells, r, s, pic::kLM); break;
            case 38: Put(cells, r, s, pic::kLS); break;
            case 39: Put(cells, r, s, pic::kRM); break;
            case 40: Put(cells, r, s, pic::kRS); break;
            case 41: Put(cells, r, s, pic::kNetwork); break;
            case 42: Put(cells, r, s, pic::kRA); break;
            case 43: Put(cells, r, s, pic::kRAI); break;
            case 44: Put(cells, r, s, pic::kSP); break;
            default:
                // The place within each group of eight picks the digit picture: kind 15 gives 384
                // + 15 - 13 = 386, which shows 3.
                if (d >= 13 && d <= 20)
                    Put(cells, r, s, pic::kSPi, pic::kDigit1 + d - 13);
                else if (d >= 21 && d <= 28)
                    Put(cells, r, s, pic::kSPo, pic::kDigit1 + d - 21);
                else if (d >= 29 && d <= 36)
                    Put(cells, r, s, pic::kSPio, pic::kDigit1 + d - 29);
                break;
            }
        }
        // Marked after the whole rack is read. Later racks write only to themselves and further
        // on, so the mark stays.
        if (empty == kCompositionSlots)
            cells[static_cast<std::size_t>(r)][0].kind = -1;
    }
    return cells;
}

std::array<RackOrigin, kCompositionRacks> RackOrigins(int columns, int cellWidth, int cellHeight)
{
    if (columns != 1 && columns != 4)
        columns = 2;
    std::array<RackOrigin, kCompositionRacks> out{};
    RackOrigin at{10, 0};
    for (int r = 0; r < kCompositionRacks; ++r) {
        out[static_cast<std::size_t>(r)] = at;
        // One column is handled apart because the row formula below would give r, not r + 1, and
        // put racks 0 and 1 at the same height.
        if (columns == 1)
            at = {10, cellHeight * (r + 1)};
        else if ((r + 1) % columns != 0)
            at = {at.x + cellWidth, at.y};
        else
            at = {10, ((columns + r - 1) / columns) * cellHeight};
    }
    return out;
}

} // namespace korveld::monitors
