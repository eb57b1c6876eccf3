#pragma once
// The remote I/O table: 32 channel records of 8 bytes (IN address code, IN
// word count, OUT address code, OUT word count, each 16 bits low byte first)
// and its text form in the editor's grid of 17 rows and 11 columns (channels
// 00-0F in columns 0-4, 10-1F in columns 6-10). The grid is the working
// copy; the table is rebuilt from it whenever it is stored or written.

#include "platform/GridCells.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korveld::tables {

inline constexpr std::size_t kRioTableSize = 256;
using RioTableBytes = std::array<std::uint8_t, kRioTableSize>;

inline constexpr int kRioChannels = 32;
inline constexpr int kRioGridRows = 17;
inline constexpr int kRioGridCols = 11;
// Register units of the duplicate check: X/Y words 0-127, I/O words 128-255.
inline constexpr int kRioUnits = 256;

struct RioRange {
    std::uint16_t code = 0;
    std::uint16_t count = 0;
};
struct RioChannel {
    RioRange in;
    RioRange out;
};

[[nodiscard]] RioChannel GetRioChannel(const RioTableBytes& table, int channel);
void SetRioChannel(RioTableBytes& table, int channel, const RioChannel& record);

// The grid row (1-16) and channel column (0 or 6) of a channel.
[[nodiscard]] inline int RioRowOf(int channel) { return channel % 16 + 1; }
[[nodiscard]] inline int RioColOf(int channel) { return channel < 16 ? 0 : 6; }

// Headers, widths (twips), channel texts, alignment and colours.
void SetupRioGrid(platform::GridCells& cells);

// Writes the ranges of the table into a freshly set-up grid; clears nothing.
// A range is shown by its words only when it starts on an X/Y ("Z") or I/O
// ("?") register word whose text reads back to its very code; any other
// range (another controller's table, an odd code) is shown by its raw code,
// so that a save or a write carries it over unchanged.
void FillRioGrid(platform::GridCells& cells, const RioTableBytes& table, int selector, bool online);
// The grid's ranges into the caller's (zeroed) table; an empty address cell
// leaves both fields of its range as they were.
void RioGridToTable(const platform::GridCells& cells, int selector, RioTableBytes& table);

// The address cell of a range kept by its raw code: four hex digits and "H".
[[nodiscard]] std::string RioRawRangeText(std::uint16_t code);
[[nodiscard]] bool ParseRioRawRangeText(const std::string& text, std::uint16_t& code);

// The text of a range: letter + start word + "W", and for more than one word
// "~" + letter + end word + "W". Words count 0-127 as digit pairs (hex, 0-7).
[[nodiscard]] std::string RioRangeText(char letter, int startWord, int count);

// A range that runs past the last register unit.
struct RioOutsideRange {
    int channel = 0;
    bool in = true;
    std::string text; // the address cell
};
struct RioDuplicateResult {
    std::vector<int> units; // claimed more than once, ascending
    std::vector<RioOutsideRange> outside;
    [[nodiscard]] bool Passed() const { return units.empty() && outside.empty(); }
};
// Counts every unit the grid's ranges claim; ranges are clipped to the 256
// units and whatever lies beyond them is reported, never counted. A range
// kept by its raw code claims no unit.
[[nodiscard]] RioDuplicateResult CheckRioDuplicates(const platform::GridCells& cells);

// The Dual address info text: "Z" words (units 0-127) and "?" words (units
// 128-255), one a line; then the ranges outside the table under their heading.
[[nodiscard]] std::string DualAddressText(const RioDuplicateResult& result, const std::string& outsideHeading);

// The 32 print lines (5 texts each): columns 0-4 of rows 1-16, then 6-10.
[[nodiscard]] std::vector<std::array<std::string, 5>> RioPrintLines(const platform::GridCells& cells);

// Lines per page L: L - 1 table lines a page (the title row repeats). None
// when fewer than two rows fit.
struct RioPrintPage {
    int first = 0;
    int count = 0;
};
[[nodiscard]] std::vector<RioPrintPage> RioPrintPages(int linesPerPage, int lineCount = kRioChannels);

} // namespace korveld::tables
