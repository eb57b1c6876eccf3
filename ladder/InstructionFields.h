#pragma once
// The location fields of an instruction's code words, as a descriptor's
// Location records place them, and the device numbers formed from their
// values. Shared by the contact, output and operand codecs.

#include "ladder/CodeWords.h"
#include "plcdef/OperandDescriptor.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korveld::ladder {

class InstructionFields {
public:
    // Appends (word >> shift) & (2^width - 1) of every location with a width
    // of 0 or more, in list order. False when a field lies in a word the span
    // does not hold (nothing is read past the data).
    static bool Extract(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> words,
                        CodeWords& values);

    // ORs values[k] into the field of the k-th location with a width of 0 or
    // more. False when a value does not fit its field's width, when a field
    // lies outside the words, or when values run short: nothing is then left
    // as stray bits in a neighbouring field. Extra values (the function
    // modifiers, the byte-access suffix) are not location fields and are left
    // to the caller.
    static bool Insert(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> values,
                       std::span<std::uint16_t> words);

    // True when the values of an "A" row are 1 and 7 for its first two
    // digits: those words (0x0FF0-0x0FFF below the flags) are the spaces,
    // SD and the prefix of the two-word instructions, never an A device, and
    // an A written back from them would read as one of those. The model's
    // configured digit limits are no part of this: what a file or a
    // controller holds is read as it is, and the checks and the build hold
    // a program to its limits.
    [[nodiscard]] static bool IsReservedWord(const plcdef::COperandDescriptor& d,
                                             std::span<const std::uint16_t> values);

    // True when the words are the descriptor's base opcode words with their
    // location fields filled and nothing else, leaving out the bits of
    // otherBits[i] in word i (flags and contents the caller decodes itself;
    // words without a mask have none). Bits beyond these belong to no field:
    // the next encoding would drop them, and what it writes may read as
    // another instruction. False too when the count of words is not the
    // descriptor's.
    [[nodiscard]] static bool HoldsOnlyItsFields(const plcdef::COperandDescriptor& d,
                                                 std::span<const std::uint16_t> words,
                                                 std::span<const std::uint16_t> otherBits);

    // The number of locations that have a field in the code words.
    [[nodiscard]] static std::size_t FieldCount(const plcdef::COperandDescriptor& d);

    // The device number: starting from 0, number = number x 2^w + value for
    // each value in order, w the width of the location of the same index
    // (2^w counts as 0 for a width below 1). `count` values take part.
    [[nodiscard]] static std::uint32_t DeviceNumber(const plcdef::COperandDescriptor& d,
                                                    std::span<const std::uint16_t> values, std::size_t count);
};

} // namespace korveld::ladder
