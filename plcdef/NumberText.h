#pragma once
// Number texts shared by every editor, the configuration files and the
// transfer dialogs. A parser that reports a result flag writes its output only
// on success. None of these keeps state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::plcdef {

// Decimal with an optional sign, -128..255; a negative value is stored as its
// 8-bit two's complement.
[[nodiscard]] bool ParseDecimalByte(std::uint8_t& out, std::string_view text);
// Hexadecimal, at most 4 significant digits, 0..0xFF.
[[nodiscard]] bool ParseHexByte(std::uint8_t& out, std::string_view text);
// Decimal with an optional sign, -32768..65535; a negative value is stored as
// its 16-bit two's complement.
[[nodiscard]] bool ParseDecimalWord(std::uint16_t& out, std::string_view text);
// Hexadecimal, at most 4 significant digits, 0..0xFFFF.
[[nodiscard]] bool ParseHexWord(std::uint16_t& out, std::string_view text);
// Decimal with an optional sign within [lower, upper] (a negative value is
// checked as written and stored as its 16-bit two's complement).
[[nodiscard]] bool ParseDecimalInRange(std::uint16_t& out, std::string_view text, std::int32_t lower,
                                       std::int32_t upper);
// Hexadecimal, at most 4 significant digits, 0..upper; no sign, no H suffix.
[[nodiscard]] bool ParseHexInRange(std::uint16_t& out, std::string_view text, std::uint32_t upper);

// The number form of configuration files: "#" hexadecimal, "-" negative,
// digits up to the first other character, none giving 0. Never fails; a digit
// string too long for 32 bits wraps modulo 2^32.
[[nodiscard]] std::int32_t ParseNumberText(std::string_view text);

// The constant operand of a ladder instruction; hexFlag 1 is the hexadecimal
// form (one trailing H allowed), any other value the decimal form, whose
// negative values are sign and magnitude (-5 gives 0x8005). Values are taken
// modulo 0x10000.
[[nodiscard]] bool ParseConstantText(std::string_view text, std::uint16_t& out, int hexFlag);

// 0-15 for 0-9, A-F, a-f; -1 otherwise.
[[nodiscard]] int HexDigitValue(char c);
// The text without its leading '0' characters; "0" when nothing else is left.
[[nodiscard]] std::string TrimLeadingZeros(std::string_view text);
// The characters between the first and the second double quote; empty when
// there are fewer than two.
[[nodiscard]] std::string GetQuotedText(std::string_view text);

// 2 to the power n, and 0 for n below 1 (word-index arithmetic of the operand
// tables relies on that 0). 0 also when the power does not fit 32 bits.
[[nodiscard]] std::uint32_t PowerOfTwo(std::int32_t n);
// The n lowest bits set; 0 for n below 1.
[[nodiscard]] std::uint32_t MakeLowBitMask(std::int32_t n);

// Controller words travel and are filed high byte first: exchanges the two
// bytes of each of the length / 2 words in place; an odd last byte stays.
void SwapWordBytes(void* buffer, std::size_t length);
[[nodiscard]] constexpr std::uint8_t GetLowByte(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
[[nodiscard]] constexpr std::uint8_t GetHighByte(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

} // namespace korveld::plcdef
