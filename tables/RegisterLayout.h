#pragma once
// What the register editor shows and reads, without a window: the address
// text of a word, the visible extent, the cell columns and hit test of the
// four display kinds, the range the online read cycle asks for and its
// pieces, and the mouse wheel's notches.

#include "platform/WheelAccumulator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korveld::tables {

enum RegisterDisplayKind : int { kKindBit = 0, kKindHex = 1, kKindSigned = 2, kKindUnsigned = 3 };

inline constexpr std::uint16_t kRegisterExtentFull = 0x7000;
inline constexpr std::uint16_t kRegisterExtentShort = 0x3500; // controller kinds below 7
inline constexpr std::uint16_t kRegisterReadPiece = 420;
inline constexpr int kWordsPerRow = 8;

// The module type of rack and slot, as the main frame read it (online only).
using ModuleTypeOf = std::function<std::uint8_t(int rack, int slot)>;

// The address text of the word at the byte address ("D000", "R00 ", "Res.").
// Without look-ups (an offline document) the X/Y words show Z and the I/O
// words ?.
[[nodiscard]] std::string FormatRowAddress(std::uint32_t byteAddress, const ModuleTypeOf& xyType = {},
                                           const ModuleTypeOf& ioType = {});
// The words that cannot be set, reset or changed from the editor.
[[nodiscard]] bool IsProtectedWord(std::uint32_t byteAddress);

// Bytes a document shows: the short extent for an online document of a
// controller kind below 7.
[[nodiscard]] std::uint16_t VisibleExtent(bool online, std::int32_t plcKind);
[[nodiscard]] int TotalRows(int kind, std::uint16_t extent);
// Byte address of the word at a cursor cell (bit view: the row's word).
[[nodiscard]] std::uint32_t CursorWordAddress(int kind, int column, int row);
[[nodiscard]] int LastColumn(int kind);

// Columns of a cell in pixels from the row start: [left, right).
struct CellSpan {
    int left = 0;
    int right = 0;
};
[[nodiscard]] CellSpan ColumnSpan(int kind, int column, int cw);
// The column under x (from the row start), -1 for none.
[[nodiscard]] int HitTestColumn(int kind, int x, int cw);
// Bit of the word a bit-view column shows; -1 for the value columns.
[[nodiscard]] int GetBit(int column);

// The text of one bit-view row's values and of one word cell.
[[nodiscard]] std::string BitRowValues(std::uint8_t high, std::uint8_t low, bool reserved);
[[nodiscard]] std::string WordCellText(int kind, std::uint16_t value, bool starred);
// Header line texts.
[[nodiscard]] std::string BitHeaderText();
[[nodiscard]] std::string WordHeaderText();

// The read cycle's range: the visible words, and one word more of the
// partly shown row below unless the last rows are shown.
struct ReadRange {
    std::uint16_t start = 0;
    std::uint16_t length = 0;
};
// Never past the extent (a window taller than the data).
[[nodiscard]] ReadRange ComputeReadRange(int kind, int firstRow, int rowsPerPage, int totalRows,
                                         std::uint16_t extent);
// The pieces of at most 420 bytes the range is read in.
struct ReadPiece {
    std::uint16_t start = 0;
    std::uint16_t length = 0;
};
[[nodiscard]] std::vector<ReadPiece> SplitReadRange(ReadRange range);

// Mouse wheel: small deltas (touch pads) add up until they make a notch.
using WheelAccumulator = platform::WheelAccumulator;

} // namespace korveld::tables
