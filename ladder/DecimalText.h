#pragma once
// Zero-padded decimal and hexadecimal digits appended to a text, for the
// texts a large program forms by the ten thousand (device texts, circuit
// numbers, monitor values): the same digits printf's %0Nu and %0NX give.

#include <cstdint>
#include <string>

namespace korveld::ladder {

// At least minDigits decimal digits, zeros in front.
inline void AppendDecimal(std::string& out, std::uint32_t value, int minDigits)
{
    char buf[10];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i < minDigits; ++i)
        out += '0';
    while (n > 0)
        out += buf[--n];
}

// At least minDigits upper-case hexadecimal digits, zeros in front.
inline void AppendHex(std::string& out, std::uint32_t value, int minDigits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buf[8];
    int n = 0;
    do {
        buf[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = n; i < minDigits; ++i)
        out += '0';
    while (n > 0)
        out += buf[--n];
}

} // namespace korveld::ladder
