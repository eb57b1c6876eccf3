#pragma once
// What the device list shows of its usage tables: the 19 register kinds, the
// word, byte and relay layouts, the cell texts by usage and the marks of
// coils and words set twice.

#include "editor/DeviceUsageTables.h"

#include <cstdint>
#include <string>

namespace korveld::platform {
class GridCells;
}

namespace korveld::editor {

class DeviceListFill {
public:
    enum Layout : int { kWordLayout = 0, kByteLayout = 1, kRelayLayout = 2 };
    static constexpr int kKindCount = 19;
    static constexpr int kKindXY = 7;
    static constexpr int kKindTC = 9;
    static constexpr int kKindA = 12;
    static constexpr std::uint32_t kYellow = 0x0000FFFFu; // red 255, green 255, blue 0
    static constexpr std::uint32_t kMaskedColor = 0;

    [[nodiscard]] static char Letter(int kind);
    [[nodiscard]] static std::uint32_t Command(int kind);
    // -1 for a command that chooses no kind.
    [[nodiscard]] static int KindOfCommand(std::uint32_t command);
    [[nodiscard]] static std::string KindName(int kind);
    [[nodiscard]] static std::string LayoutName(int layout);
    // Kinds 7-18 have byte and relay layouts; 0-6 only the word layout.
    [[nodiscard]] static bool HasBitLayouts(int kind) { return kind >= kKindXY && kind < kKindCount; }
    // Whether the configuration (by selector) knows the kind.
    [[nodiscard]] static bool Known(int kind, int selector);
    // The text of a cell by its usage byte.
    [[nodiscard]] static std::string CellText(int layout, int kind, std::uint8_t usage);
    // The area of the kind in the layout's table; false when there is none.
    [[nodiscard]] static bool FindArea(const DeviceUsageTables& tables, int kind, int layout, int selector,
                                       std::uint16_t& offset, std::uint16_t& count);

    // Fills the grid for the kind and layout; answers the data row count
    // (0 when the kind's area is missing: the grid keeps its header row only).
    static int Fill(platform::GridCells& grid, const DeviceUsageTables& tables, int kind, int layout, int selector);
    // Columns right of the label column: 8 for the word layout of kinds 7-18, else 16.
    [[nodiscard]] static int DataColumns(int kind, int layout)
    {
        return layout == kWordLayout && HasBitLayouts(kind) ? 8 : 16;
    }
};

} // namespace korveld::editor
