/*
 * Converts number texts to values and holds small bit and byte helpers. The range parsers trim the
 * text, refuse anything malformed or out of bounds, and write their output on success alone; the
 * byte and word parsers are thin wrappers that set the bounds. ParseNumberText and
 * ParseConstantText are more lenient: the first stops at the first unfit character, the second
 * keeps the low 16 bits of long numbers. HexDigitValue serves as the digit test for the hex paths.
 */
#include "plcdef/NumberText.h"

#include <cctype>

namespace korveld::plcdef {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Leading zeros go but the last character stays.
std::string_view DropLeadingZeros(std::string_view s)
{
    while (s.size() > 1 && s.front() == '0')
        s.remove_prefix(1);
    return s;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

} // namespace

bool ParseDecimalInRange(std::uint16_t& out, std::string_view text, std::int32_t lower, std::int32_t upper)
{
    std::string_view s = Trim(text);
    if (s.empty())
        return false;
    bool negative = false;
    if (s.front() == '+') {
        s.remove_prefix(1);
    } else if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // A sign with no digits after it is refused.
    if (s.empty())
        return false;
    s = DropLeadingZeros(s);
    // Ten significant digits already exceed every 32-bit bound: refuse them
    // rather than let the value overflow.
    if (s.size() > 10)
        return false;
    // Up to ten digits reach this loop, and 9999999999 fits easily in 64 bits.
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    const std::int64_t v = negative ? -value : value;
    if (v < lower || v > upper)
        return false;
    // Negative values are stored in two's complement: -1 becomes 0xFFFF and -32768 becomes 0x8000.
    out = static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFF);
    return true;
}

bool ParseHexInRange(std::uint16_t& out, std::string_view text, std::uint32_t upper)
{
    std::string_view s = Trim(text);
    if (s.empty())
        return false;
    // Zeros are dropped before the length check, so 0000FF passes while 12345 does not. No sign or
    // prefix is accepted.
    s = DropLeadingZeros(s);
    if (s.size() > 4)
        return false;
    std::uint32_t value = 0;
    for (char c : s) {
        int d = HexDigitValue(c);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    if (value > upper)
        return false;
    out = static_cast<std::uint16_t>(value);
    return true;
}

bool ParseDecimalByte(std::uint8_t& out, std::string_view text)
{
    std::uint16_t w = 0;
    // The bounds admit signed and unsigned bytes alike, so -1 and 255 both end up as 0xFF.
    if (!ParseDecimalInRange(w, text, -128, 255))
        return false;
    out = GetLowByte(w);
    return true;
}

bool ParseHexByte(std::uint8_t& out, std::string_view text)
{
    std::uint16_t w = 0;
    if (!ParseHexInRange(w, text, 0xFF))
        return false;
    out = GetLowByte(w);
    return true;
}

// Accepts signed and unsigned words, so -1 and 65535 give the same bits.
bool ParseDecimalWord(std::uint16_t& out, std::string_view text) { return ParseDecimalInRange(out, text, -32768, 65535); }

bool ParseHexWord(std::uint16_t& out, std::string_view text) { return ParseHexInRange(out, text, 0xFFFF); }

// A leading # selects hex and a leading - negates a decimal; the two do not combine. Reading stops
// at the first character that is no digit, so 12AB gives 12, #12AB gives 0x12AB, and an empty text
// or one starting with a blank gives 0.
std::int32_t ParseNumberText(std::string_view text)
{
    bool hex = false;
    bool negative = false;
    if (!text.empty() && text.front() == '#') {
        hex = true;
        text.remove_prefix(1);
    } else if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Unsigned arithmetic wraps modulo 2^32 where the digits run long.
    std::uint32_t value = 0;
    for (char c : text) {
        int d = HexDigitValue(c);
        if (d < 0 || (!hex && d > 9))
            break;
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
    }
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

// A hexFlag of 1 selects hex with an optional trailing H; other values select decimal with an
// optional sign. A text without digits succeeds with 0, and out is written only on success.
bool ParseConstantText(std::string_view text, std::uint16_t& out, int hexFlag)
{
    std::string_view s = Trim(text);
    std::uint32_t value = 0;
    if (hexFlag == 1) {
        if (!s.empty() && Upper(s.back()) == 'H')
            s.remove_suffix(1);
        for (char c : s) {
            int d = HexDigitValue(c);
            if (d < 0)
                return false;
            // The mask keeps the low 16 bits at each step, so 12345H gives 0x2345 instead of a
            // failure.
            value = (value * 16 + static_cast<std::uint32_t>(d)) & 0xFFFF;
        }
    } else {
        bool negative = false;
        if (!s.empty() && s.front() == '-') {
            negative = true;
            s.remove_prefix(1);
        } else if (!s.empty() && s.front() == '+') {
            s.remove_prefix(1);
        }
        for (char c : s) {
            if (c < '0' || c > '9')
                return false;
            value = (value * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFF;
        }
        // Here -5 becomes 0x8005, whereas ParseDecimalInRange would store 0xFFFB, so the two
        // parsers are not interchangeable for negative numbers.
        if (negative)
            value |= 0x8000; // sign and magnitude, as the controller reads it
    }
    out = static_cast<std::uint16_t>(value);
    return true;
}

// Returns -1 for other characters, which callers use to stop or to refuse the text.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string TrimLeadingZeros(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == '0')
        ++i;
    // Both an empty text and one made up of zeros become "0".
    if (i == text.size())
        return "0";
    return std::string(text.substr(i));
}

// Returns what lies between the first two quotes. A missing quote and an empty pair both give an
// empty string, so callers cannot tell them apart.
std::string GetQuotedText(std::string_view text)
{
    std::size_t a = text.find('"');
    if (a == std::string_view::npos)
        return {};
    std::size_t b = text.find('"', a + 1);
    if (b == std::string_view::npos)
        return {};
    return std::string(text.substr(a + 1, b - a - 1));
}

std::uint32_t PowerOfTwo(std::int32_t n)
{
    // An n of 0 gives 0 here, not 1, so a caller that divides by the result must rule that out.
    if (n < 1 || n > 31)
        return 0;
    return 1u << n;
}

std::uint32_t MakeLowBitMask(std::int32_t n)
{
    if (n < 1)
        return 0;
    // Shifting a 32-bit value by 32 or more is undefined, so the full mask is returned directly.
    // For n = 4 the line below gives 0x0F.
    if (n >= 32)
        return 0xFFFFFFFFu;
    return (1u << n) - 1;
}

void SwapWordBytes(void* buffer, std::size_t length)
{
    auto* p = static_cast<unsigned char*>(buffer);
    // Comparing i + 1 with length avoids an unsigned underflow at length 0 and leaves the last
    // byte of an odd length in place: 12 34 56 becomes 34 12 56.
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        unsigned char t = p[i];
        p[i] = p[i + 1];
        p[i + 1] = t;
    }
}

} // namespace korveld::plcdef
