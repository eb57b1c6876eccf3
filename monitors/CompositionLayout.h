#pragma once
// The system composition window's cells: which module picture each of the 16
// racks x 8 slots shows, from the raw module codes of information block 0,
// and where each rack is drawn for a column style.

#include <array>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>

namespace korveld::monitors {

inline constexpr int kCompositionRacks = 16;
inline constexpr int kCompositionSlots = 8;

// Picture ids (the resource numbers of the rack pictures).
namespace pic {
inline constexpr int kNone = 0;
inline constexpr int kSlotFrame = 369;
inline constexpr int kRackBase = 372;
inline constexpr int kRackSide = 393;
inline constexpr int kX = 373;
inline constexpr int kY = 374;
inline constexpr int kLM = 375;
inline constexpr int kLS = 376;
inline constexpr int kRM = 377;
inline constexpr int kRS = 378;
inline constexpr int kRA = 379;
inline constexpr int kRAI = 380;
inline constexpr int kSPi = 381;
inline constexpr int kSPo = 382;
inline constexpr int kSPio = 383;
inline constexpr int kDigit1 = 384; // 384-391 show 1-8
inline constexpr int kNetwork = 392;
inline constexpr int kSP = 370;
// A module code the controller reports but the program does not know.
inline constexpr int kUnknown = 399;
} // namespace pic

struct CompositionCell {
    int kind = 0; // 0 empty, 1 module, 2 module and digit, -1 first cell of a rack without module
    int module = pic::kNone;
    int width = 15, height = 34;
    int digit = pic::kNone;
    int digitWidth = 15, digitHeight = 18;
};

using CompositionCells = std::array<std::array<CompositionCell, kCompositionSlots>, kCompositionRacks>;

// Width and height of a picture id.
[[nodiscard]] std::pair<int, int> PictureSize(int picture);

[[nodiscard]] CompositionCells BuildCompositionCells(std::span<const std::uint8_t, 128> rawCodes);

struct RackOrigin {
    int x = 0, y = 0;
};
// Top left of each rack for 1, 2 or 4 columns (any other value as 2).
[[nodiscard]] std::array<RackOrigin, kCompositionRacks> RackOrigins(int columns, int cellWidth, int cellHeight);

} // namespace korveld::monitors
