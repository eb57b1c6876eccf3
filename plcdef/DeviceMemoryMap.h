#pragma once
// Where each device letter lives in the controller's 0x7000-byte register data
// image, and the bit numbering that ladder instruction words use for bit devices.

#include <array>
#include <cstdint>
#include <string_view>

namespace korveld::plcdef {

enum class DeviceAreaKind : std::uint8_t { Register, Bit };

struct DeviceArea {
    // Letters that name the same memory (X010, Y010, Z010 and N010 are one word).
    std::string_view letters;
    DeviceAreaKind kind = DeviceAreaKind::Register;
    // Range of the first digit; the word index counts from firstMin.
    std::uint8_t firstMin = 0;
    std::uint8_t firstMax = 15;
    // Largest word index (first digit - firstMin) x 8 + second digit.
    std::uint8_t maxWord = 127;
    // Controller byte address of word 0.
    std::uint32_t base = 0;
    // Base of the bit numbering of instruction words; negative: no bit number.
    std::int32_t bitNumberBase = -1;
};

// Ordered so that the first row whose letters and first digit match wins; the
// T/C rows split on the first digit (0-3 the timer/counter area, 4-7 the
// extended area that lies beyond the A/G/H areas).
inline constexpr std::array<DeviceArea, 20> kDeviceAreas{{
    {.letters = "D", .kind = DeviceAreaKind::Register, .firstMax = 15, .maxWord = 127, .base = 0x0000},
    {.letters = "P", .kind = DeviceAreaKind::Register, .firstMax = 7, .maxWord = 63, .base = 0x1000},
    {.letters = "V", .kind = DeviceAreaKind::Register, .firstMax = 7, .maxWord = 63, .base = 0x1800},
    {.letters = "B", .kind = DeviceAreaKind::Register, .firstMax = 15, .maxWord = 127, .base = 0x2000},
    {.letters = "XYZN", .kind = DeviceAreaKind::Bit, .firstMax = 15, .maxWord = 127, .base = 0x3000,
     .bitNumberBase = 0x0000},
    {.letters = "R", .kind = DeviceAreaKind::Bit, .firstMax = 7, .maxWord = 63, .base = 0x3100,
     .bitNumberBase = 0x0800},
    {.letters = "TC$\\", .kind = DeviceAreaKind::Bit, .firstMax = 3, .maxWord = 31, .base = 0x3180,
     .bitNumberBase = 0x0C00},
    {.letters = "TC$\\", .kind = DeviceAreaKind::Bit, .firstMin = 4, .firstMax = 7, .maxWord = 31,
     .base = 0x3400, .bitNumberBase = 0x2000},
    {.letters = "L", .kind = DeviceAreaKind::Bit, .firstMax = 0, .maxWord = 7, .base = 0x31C0,
     .bitNumberBase = 0x0E00},
    {.letters = "S", .kind = DeviceAreaKind::Bit, .firstMax = 0, .maxWord = 7, .base = 0x31D0,
     .bitNumberBase = 0x0E80},
    // A has 15 words: A00x-A07x and A10x-A16x.
    {.letters = "A", .kind = DeviceAreaKind::Bit, .firstMax = 1, .maxWord = 14, .base = 0x31E0,
     .bitNumberBase = 0x0F00},
    {.letters = "G", .kind = DeviceAreaKind::Bit, .firstMax = 15, .maxWord = 127, .base = 0x3200,
     .bitNumberBase = 0x1000},
    {.letters = "H", .kind = DeviceAreaKind::Bit, .firstMax = 15, .maxWord = 127, .base = 0x3300,
     .bitNumberBase = 0x1800},
    {.letters = "E", .kind = DeviceAreaKind::Bit, .firstMax = 7, .maxWord = 63, .base = 0x3480,
     .bitNumberBase = 0x2400},
    {.letters = "IO?", .kind = DeviceAreaKind::Bit, .firstMax = 15, .maxWord = 127, .base = 0x3600},
    {.letters = "J", .kind = DeviceAreaKind::Bit, .firstMax = 15, .maxWord = 127, .base = 0x3700},
    {.letters = "K", .kind = DeviceAreaKind::Bit, .firstMax = 15, .maxWord = 127, .base = 0x3800},
    {.letters = "M", .kind = DeviceAreaKind::Register, .firstMax = 15, .maxWord = 127, .base = 0x4000},
    {.letters = "Q", .kind = DeviceAreaKind::Register, .firstMax = 15, .maxWord = 127, .base = 0x5000},
    {.letters = "U", .kind = DeviceAreaKind::Register, .firstMax = 15, .maxWord = 127, .base = 0x6000},
}};

// The area of an upper-case device letter and first digit value; null when none.
[[nodiscard]] constexpr const DeviceArea* FindDeviceArea(char letter, int firstDigit)
{
    for (const DeviceArea& a : kDeviceAreas) {
        if (a.letters.find(letter) != std::string_view::npos && firstDigit >= a.firstMin &&
            firstDigit <= a.firstMax)
            return &a;
    }
    return nullptr;
}

// Byte size of the register data image that the areas cover.
inline constexpr std::uint32_t kRegisterImageBytes = 0x7000;

} // namespace korveld::plcdef
