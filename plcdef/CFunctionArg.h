#pragma once
// One argument (or fixed text) of a function instruction definition.

#include <cstdint>
#include <string>

namespace korveld::plcdef {

// How a number given for the argument is shown and read.
inline constexpr std::int32_t SIGNED_NUM = 0;
inline constexpr std::int32_t UNSIGNED_NUM = 1;
inline constexpr std::int32_t NON_FIXED_NUM = 2;

// nUse: what the instruction does with the argument.
inline constexpr std::int32_t kUseConstant = 0;
inline constexpr std::int32_t kUseRead = 1;
inline constexpr std::int32_t kUseWritten = 2;

struct CFunctionArg {
    // The argument's name, or the fixed text shown in the box.
    std::string strName;
    // Bit k allows operand kind k: 0x01-0x08, 0x40, 0x80 address kinds, 0x10 word
    // constant, 0x20 byte constant; 0 for fixed texts.
    std::uint8_t bKindMask = 0;
    std::int32_t NumberKind = UNSIGNED_NUM;
    std::uint16_t wLower = 0;
    std::uint16_t wUpper = 65535;
    std::int32_t nUse = kUseConstant;

    bool operator==(const CFunctionArg&) const = default;
};

} // namespace korveld::plcdef
