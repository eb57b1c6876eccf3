#pragma once
// Device texts (D012, X00F, R07W): their location in the controller's register
// data image, their bit number in instruction words, and the 16-bit device
// address codes that DOS comment files store.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korveld::plcdef {

inline constexpr std::uint32_t kNoDeviceAddress = 0xFFFFFFFF;
inline constexpr std::uint8_t kNoDeviceBit = 255;

// Result of parsing a device text.
struct CDeviceAddress {
    // Controller byte address; kNoDeviceAddress when the text is no valid device.
    std::uint32_t address = kNoDeviceAddress;
    // Bit digit 0-15 for a bit access; kNoDeviceBit for a register, word or byte view.
    std::uint8_t bit = kNoDeviceBit;
    // Normalised text; empty when the text is no valid device.
    std::string text;

    [[nodiscard]] bool IsValid() const { return address != kNoDeviceAddress; }
    bool operator==(const CDeviceAddress&) const = default;
};

// A decoded device address code of a DOS comment record.
struct CDeviceLocation {
    std::string letter;
    std::uint16_t index = 0;
    // Empty for a bit or a register, "L" or "H" for a byte view, "W" for a word view.
    std::string suffix;

    bool operator==(const CDeviceLocation&) const = default;
};

// Access modes of ParseDeviceAddress.
inline constexpr int kWordAccess = 0;
inline constexpr int kBitAccess = 1;
inline constexpr int kAnyAccess = 2;

// Parses a device text as typed. flag: upper-case the text and read a leading
// '\' as '$'; allowA false refuses the A devices.
[[nodiscard]] CDeviceAddress ParseDeviceAddress(std::string_view text, int mode, bool flag, bool allowA);

// As ParseDeviceAddress without the access-mode checks.
[[nodiscard]] CDeviceAddress DeviceTextToAddress(std::string_view text, bool flag);

// Pads short device texts to four characters (D5 -> D005, D12 -> D012) and drops
// surplus zeros of long ones (D0012 -> D012).
[[nodiscard]] std::string ParseSpecialDeviceName(std::string_view text, bool flag);

// Bit number of a bit device text as instruction words number bits. bitNumber is
// 0xFFFFFFFF on return for a text of other than four characters and 0 for any
// other failure.
bool DeviceTextToBitNumber(std::string_view text, std::uint32_t& bitNumber);

[[nodiscard]] CDeviceLocation WordAddressToDevice(std::uint16_t code);

// Device text of a DOS comment record, whose first two bytes hold the device
// address code low byte first; empty when the record is shorter than that.
[[nodiscard]] std::string FormatDeviceAddress(std::span<const std::uint8_t> record);
[[nodiscard]] std::string FormatDeviceAddressCode(std::uint16_t code);

// True unless the text ends in a W, H or L view or names a D, P, V or B register.
// M, Q and U texts count as bits here.
[[nodiscard]] bool IsBitDeviceText(std::string_view text);

// False when newText names the device of otherText but not that of ownText, so
// that an edited entry may keep its own device.
[[nodiscard]] bool CheckDuplicateDevice(std::string_view newText, std::string_view otherText,
                                        std::string_view ownText);

} // namespace korveld::plcdef
