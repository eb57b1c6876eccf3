#pragma once
// Controller words travel high byte first; files hold them low byte first.

#include <cstdint>

namespace korveld::plcdef {

// The word with its two bytes exchanged.
[[nodiscard]] constexpr std::uint16_t SwapBytes16(std::uint16_t value)
{
    return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

} // namespace korveld::plcdef
