#pragma once
// The change-data dialog's texts and checks, shared by the register and the
// file register editors. Modes 16 and 17 edit a byte in decimal, 18 a word in
// signed or unsigned decimal, 19 a word in hexadecimal.

#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::tables {

inline constexpr int kChangeByteHigh = 16;
inline constexpr int kChangeByteLow = 17;
inline constexpr int kChangeWordDecimal = 18;
inline constexpr int kChangeWordHex = 19;

[[nodiscard]] std::string ChangeDataRangeText(int mode);
// The value the edit opens with.
[[nodiscard]] std::string ChangeDataValueText(int mode, std::uint8_t byteValue, std::uint16_t wordValue);

enum class ChangeDataCheck { Ok, Empty, Illegal };
// On Ok the byte (modes 16, 17) or the word (18, 19) takes the text's value;
// otherwise neither changes.
[[nodiscard]] ChangeDataCheck ParseChangeData(int mode, std::string_view text, std::uint8_t& byteValue,
                                              std::uint16_t& wordValue);

} // namespace korveld::tables
