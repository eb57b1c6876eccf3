/*
 * Turns a kind and its states into a slot of one flat picture array, and the slot into a resource
 * number. Load fills the array in slot order, and GetBitmap later works out the same slot numbers,
 * so the slot constants, SlotOf and ResourceOfSlot must change together. DrawSymbol measures by
 * kind and not by the picture found, which keeps the layout the same whichever state is drawn. The
 * coil has no picture of its own: it is put together from two end pictures and the text last given
 * to SetText.
 */
#include "ladder/CSymbolBitmaps.h"

#include "ladder/SymbolResources.h"
#include "plcdef/TextUtil.h"

#include <cstddef>

namespace korveld::ladder {

namespace {

// Slots of the set, by picture. Cell kinds 2-4 take 18 each (symbol thin or
// thick x up link absent/thin/thick x down link), the link-only picture 9.
constexpr int kSlotOpen = 0;
constexpr int kSlotClosed = 18;
constexpr int kSlotLine = 36;
constexpr int kSlotLinks = 54;
constexpr int kSlotBlankBox = 63;
constexpr int kSlotLeftRail = 64;   // thin, thick
constexpr int kSlotRightRail = 66;  // thin, thick
constexpr int kSlotCoilLeft = 68;   // thin, thick
constexpr int kSlotCoilRight = 70;  // thin, thick
constexpr int kSlotBlank6 = 72;
constexpr int kSlotVertical6 = 73;  // thin, thick
constexpr int kSlotBlankCell = 75;
constexpr int kSlotLinkPiece = 76;  // thin, thick
constexpr int kSlotOperators = 78;  // kinds 14-29

int ResourceOfSlot(int slot)
{
    // Slots 0 to 62 become resources 252 to 314; from slot 63 on the numbers have gaps and are
    // listed singly.
    if (slot < kSlotBlankBox)
        return 252 + slot; // contacts, lines and link-only pictures lie in one run
    switch (slot) {
    case kSlotBlankBox: return 315;
    case kSlotLeftRail: return 316;
    case kSlotLeftRail + 1: return 317;
    case kSlotRightRail: return 318;
    case kSlotRightRail + 1: return 319;
    case kSlotCoilLeft: return 320;
    case kSlotCoilLeft + 1: return 321;
    case kSlotCoilRight: return 322;
    case kSlotCoilRight + 1: return 323;
    case kSlotBlank6: return 324;
    // Here the thin picture has the higher number, the reverse of the other thin and thick pairs.
    case kSlotVertical6: return 326;
    case kSlotVertical6 + 1: return 325;
    case kSlotBlankCell: return 395;
    case kSlotLinkPiece: return 397;
    case kSlotLinkPiece + 1: return 399;
    default: break;
    }
    // Indexed by kind - 14, since SlotOf puts kind 14 at slot 78. The numbers do not rise with the
    // kind, so they cannot be computed; slots 78 to 93 fit the sixteen entries exactly.
    static constexpr int kOperatorIds[16] = {350, 349, 351, 348, 352, 353, 347, 358,
                                             361, 360, 357, 355, 356, 354, 359, 362};
    return kOperatorIds[slot - kSlotOperators];
}

// Absent 0, thin 1, thick 2.
int LinkIndex(int state) { return state < 0 ? 0 : (state == 0 ? 1 : 2); }
int Thick(int state) { return state == 0 ? 0 : 1; }

// The slot of a kind's picture; -1 when the kind has none.
int SlotOf(int kind, int s, int up, int down)
{
    // Gives 0 to 8, the order of the nine link variants: up thin (1) and down thick (2) give 1 * 3
    // + 2 = 5.
    int links = LinkIndex(up) * 3 + LinkIndex(down);
    switch (kind) {
    case 2:
    case 3:
    case 4:
        // With the symbol itself absent only its links are left to show, so these kinds share the
        // nine pictures of kind 5.
        if (s < 0)
            return kSlotLinks + links;
        // A thick closed contact with a thin link up and none down: 18 + 9 + 3 = slot 30, which is
        // resource 282.
        return (kind == 2 ? kSlotOpen : kind == 3 ? kSlotClosed : kSlotLine) + (s == 0 ? 0 : 9) + links;
    case 5: return kSlotLinks + links;
    case 0: return kSlotLeftRail + Thick(s);
    case 1: return kSlotRightRail + Thick(s);
    case 6: return kSlotVertical6 + Thick(s);
    case 7: return kSlotBlank6;
    case 8: return kSlotLinkPiece + Thick(s);
    case 9: return kSlotBlankCell;
    case 10:
    case 11: return kSlotCoilLeft + Thick(s);
    case 12: return kSlotCoilRight + Thick(s);
    case 13: return kSlotBlankBox;
    default:
        if (kind >= 14 && kind <= 29)
            return kSlotOperators + kind - 14;
        return -1;
    }
}

// Bitmap size of a kind in pixels.
LadderExtent KindPixels(int kind)
{
    // The coil's 48 pixels hold two 12 pixel ends and 24 pixels for the text. The default covers
    // the coil ends and the operators as well as unknown kinds.
    switch (kind) {
    case 0: case 1: case 6: case 7: return {6, 11};
    case 2: case 3: case 4: case 5: case 8: case 9: return {36, 11};
    case 10: case 13: return {48, 11};
    default: return {12, 11};
    }
}

bool AlwaysUnscaled(int kind) { return kind == 0 || kind == 1 || kind == 11 || kind == 12 || kind >= 14; }

} // namespace

bool CSymbolBitmaps::Load() { return Load(&LoadSymbolResource); }

bool CSymbolBitmaps::Load(const ResourceLoader& loader)
{
    // A failed load leaves its slot empty and the loop goes on, so the other pictures can still be
    // drawn: GetBitmap tests the slot and not loaded_. Pointers it gave out point into this array
    // and must not be kept across another Load.
    bool ok = true;
    for (int slot = 0; slot < kBitmapCount; ++slot) {
        bitmaps_[static_cast<std::size_t>(slot)] = loader(ResourceOfSlot(slot));
        if (!bitmaps_[static_cast<std::size_t>(slot)])
            ok = false;
    }
    loaded_ = ok;
    return ok;
}

const CMonoBitmap* CSymbolBitmaps::GetBitmap(int kind, int symbolState, int upState, int downState) const
{
    int slot = SlotOf(kind, symbolState, upState, downState);
    // The sign is tested first, because -1 cast to an unsigned index would lie far outside the
    // array.
    if (slot < 0 || !bitmaps_[static_cast<std::size_t>(slot)])
        return nullptr;
    return &*bitmaps_[static_cast<std::size_t>(slot)];
}

LadderExtent CSymbolBitmaps::GetBitmapScreenSize(const CanvasTextMetrics& m, int bitmapWidth, int bitmapHeight,
                                                 double scale)
{
    // Only the width follows the scale; the height depends on the character height alone.
    return {plcdef::ScaleBitmapWidth(m.charWidth, bitmapWidth, scale),
            plcdef::ScaleBitmapHeight(m.charHeight, bitmapHeight)};
}

LadderExtent CSymbolBitmaps::GetSymbolSize(int kind, const CanvasTextMetrics& m, double scale)
{
    LadderExtent px = KindPixels(kind);
    return GetBitmapScreenSize(m, px.width, px.height, AlwaysUnscaled(kind) ? 1.0 : scale);
}

LadderExtent CSymbolBitmaps::DrawBitmap(CLadderCanvas& canvas, int x, int y, const CMonoBitmap* bitmap, bool invert,
                                        double scale) const
{
    if (!bitmap)
        return {};
    LadderExtent size = GetBitmapScreenSize(canvas.TextMetrics(), bitmap->Width(), bitmap->Height(), scale);
    canvas.DrawBitmap(x, y, size.width, size.height, *bitmap, invert);
    return size;
}

LadderExtent CSymbolBitmaps::DrawSymbol(CLadderCanvas& canvas, int x, int y, int kind, const SymbolStates& states,
                                        bool invert, double scale) const
{
    const CanvasTextMetrics m = canvas.TextMetrics();
    LadderExtent size = GetSymbolSize(kind, m, scale);
    if (kind != 10) {
        DrawBitmap(canvas, x, y, GetBitmap(kind, states.symbol, states.up, states.down), invert,
                   AlwaysUnscaled(kind) ? 1.0 : scale);
        return size;
    }
    // The coil: its two ends as they are, the text centred between them.
    const int endWidth = GetSymbolSize(11, m, 1.0).width;
    // With a size.width of 64, ends of 16 and characters 8 wide, the middle is 32; a text of two
    // characters is 16 wide and starts at x + 24.
    const int middle = size.width - 2 * endWidth;
    const int textWidth = static_cast<int>(text_.size()) * m.charWidth;
    const int textX = x + endWidth + (middle - textWidth) / 2;
    DrawBitmap(canvas, x, y, GetBitmap(11, states.symbol), false, 1.0);
    // A short text leaves gaps that no picture covers, so both are filled. The right one is worked
    // out as what remains up to the right end, so an odd pixel from the halving above falls there
    // and no column is missed.
    if (text_.size() < 4) {
        canvas.FillRect(x + endWidth, y, textX - (x + endWidth), size.height);
        canvas.FillRect(textX + textWidth, y, x + endWidth + middle - (textX + textWidth), size.height);
    }
    if (!text_.empty())
        canvas.DrawText(textX, y, text_);
    // Both ends are drawn with invert false because the whole coil, text included, is inverted in
    // one go below; passing invert on would apply it twice to the ends.
    DrawBitmap(canvas, x + size.width - endWidth, y, GetBitmap(12, states.symbol), false, 1.0);
    if (invert)
        canvas.InvertRect(x, y, size.width, size.height);
    return size;
}

CSymbolBitmaps& GlobalSymbolBitmaps()
{
    // Built on the first call and still without pictures then; Load has to be called on it before
    // anything can be drawn.
    static CSymbolBitmaps bitmaps;
    return bitmaps;
}

} // namespace korveld::ladder
