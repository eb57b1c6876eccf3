#pragma once
// Code words of an operand from its descriptor and location values, and back:
// start from the base words; an extension timer/counter puts its first digit
// in less 4; every digit with a width of 0 or more goes into its bit field.
// Digits without a width (the W/H/L suffix, the SD digits) are not encoded
// and decode as 0.

#include "plcdef/COperandTable.h"

namespace korveld::plcdef {

[[nodiscard]] OpcodeWords BuildOpcodeWords(TableKind kind, const COperandDescriptor& d,
                                           std::span<const std::uint16_t> values);
void BuildOpcodeWords(TableKind kind, const COperandDescriptor& d, std::span<const std::uint16_t> values,
                      OpcodeWords& out);
[[nodiscard]] LocationValues ExtractLocationValues(TableKind kind, const COperandDescriptor& d,
                                                   std::span<const std::uint16_t> words);

} // namespace korveld::plcdef
