#pragma once
// The shared numbering of operand kinds (0 no operand ... 58 unknown) that
// operand texts carry where they travel without their table, its conversions
// to and from the [COIL] codes, the controller's module tables, and the
// letter-choice arrays of the multi-letter headers (XY, IO).

#include <array>
#include <cstdint>
#include <span>

namespace korveld::plcdef {

inline constexpr std::int32_t kOperandKindUnknown = 58;
inline constexpr std::int32_t kCoilCodeNone = 25;

[[nodiscard]] std::int32_t CoilCodeToOperandKind(std::int32_t coilCode);
[[nodiscard]] std::int32_t OperandKindToCoilCode(std::int32_t kind);

// 16 racks x 8 slots, index rack x 8 + slot; the main frame copies the
// controller's information blocks 1 and 3 into them.
using ModuleTable = std::array<std::uint8_t, 128>;
ModuleTable& XyModuleTypeTable();
ModuleTable& IoModuleTypeTable();

// The module kind the system composition window draws (0-44) for a slot's
// module code; -1 ("no entry") for a code above 64.
[[nodiscard]] std::int32_t CompositionKindOfCode(std::uint8_t code);
// The slot's byte of the X/Y (0 input, 4 output, 16 n) or I/O (0 I, 4 O)
// module type table; 0 for a slot outside the racks.
[[nodiscard]] std::uint8_t GetXyModuleType(std::int32_t rack, std::int32_t slot);
[[nodiscard]] std::uint8_t GetIoModuleType(std::int32_t rack, std::int32_t slot);

// XY array: one byte per word: 0 X, 4 Y, 16 n, 255 not yet known, other Z.
// Letter index 0 X, 1 Y, 2 Z, 3 n. A word outside the array gives 2.
[[nodiscard]] std::int32_t GetXyHeaderIndex(std::span<const std::uint8_t> xy, std::int32_t word);
void SetXyHeaderIndex(std::span<std::uint8_t> xy, std::int32_t word, std::int32_t index);
// IO array: two bits per unit, four units a byte (unit 0 in bits 7-6), four
// bytes a row; field 1 I, 3 O. Letter index 0 I, 1 O, 2 ?.
[[nodiscard]] std::int32_t GetIoHeaderIndex(std::span<const std::uint8_t> io, std::int32_t row, std::int32_t unit);
void SetIoHeaderIndex(std::span<std::uint8_t> io, std::int32_t row, std::int32_t unit, std::int32_t index);

} // namespace korveld::plcdef
