#pragma once
// The one set of ladder symbol pictures, loaded at start-up and kept for the
// whole run, and the drawing of a symbol kind in its states at a scale.
//
// Kinds: 0 left rail, 1 right rail, 2 normally open contact, 3 normally
// closed contact, 4 horizontal line, 5 link pieces only, 6 vertical 6-pixel
// piece, 7 blank 6-pixel piece, 8 vertical link piece, 9 blank cell piece,
// 10 coil (11 + text + 12), 11 coil left end, 12 coil right end, 13 blank
// output box, 14-29 the operator symbols of function boxes. States: -1
// absent, 0 thin (not powered), 1 thick (powered).

#include "ladder/CLadderCanvas.h"
#include "ladder/CMonoBitmap.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace korveld::ladder {

struct LadderExtent {
    int width = 0;
    int height = 0;
    friend bool operator==(const LadderExtent&, const LadderExtent&) = default;
};

struct SymbolStates {
    int symbol = 0;
    int up = -1;
    int down = -1;
};

class CSymbolBitmaps {
public:
    static constexpr int kBitmapCount = 94;
    static constexpr int kKindCount = 30;
    using ResourceLoader = std::function<std::optional<CMonoBitmap>(int resourceId)>;

    // Loads every picture from the program's own resources (or from the
    // loader given); every load is tried, false when any failed.
    bool Load();
    bool Load(const ResourceLoader& loader);
    [[nodiscard]] bool IsLoaded() const { return loaded_; }

    // The picture of a kind in its states; null for a kind outside 0-29 or
    // before a load.
    [[nodiscard]] const CMonoBitmap* GetBitmap(int kind, int symbolState, int upState = -1, int downState = -1) const;
    // The coil's middle text, set before a coil is drawn.
    void SetText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] const std::string& Text() const { return text_; }

    // Screen size of a picture of w x h pixels at the scale: 6 pixels a
    // character column, 11 a text line, end columns unscaled.
    [[nodiscard]] static LadderExtent GetBitmapScreenSize(const CanvasTextMetrics& m, int bitmapWidth,
                                                          int bitmapHeight, double scale);
    // Screen size of a kind (kinds 0, 1, 11, 12 and the operators always at
    // scale 1.0; an unknown kind measures as a 12 x 11 picture).
    [[nodiscard]] static LadderExtent GetSymbolSize(int kind, const CanvasTextMetrics& m, double scale);

    LadderExtent DrawBitmap(CLadderCanvas& canvas, int x, int y, const CMonoBitmap* bitmap, bool invert,
                            double scale) const;
    // Draws a kind; a kind without a picture draws nothing but keeps its size.
    LadderExtent DrawSymbol(CLadderCanvas& canvas, int x, int y, int kind, const SymbolStates& states, bool invert,
                            double scale) const;

private:
    std::array<std::optional<CMonoBitmap>, kBitmapCount> bitmaps_;
    std::string text_;
    bool loaded_ = false;
};

// The application's set.
[[nodiscard]] CSymbolBitmaps& GlobalSymbolBitmaps();

} // namespace korveld::ladder
