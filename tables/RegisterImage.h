#pragma once
// The register image: every data register and every word of the bit devices
// of memory area 0, 0x7000 bytes indexed by the controller's byte address.
// A word lies at an even address, its high byte first (the controller's
// order). The run has one global image: the online register document shows
// it and the ladder monitor's bit reads fill it. It is touched only on the UI
// thread (replies reach their windows there).

#include <array>
#include <cstddef>
#include <cstdint>

namespace korveld::tables {

inline constexpr std::size_t kRegisterImageSize = 0x7000;
using RegisterImage = std::array<std::uint8_t, kRegisterImageSize>;

// All 0x00 at start, never freed.
[[nodiscard]] RegisterImage& GlobalRegisterImage();

} // namespace korveld::tables
