#pragma once
// The pieces of an editor program file (.kld) written by hand from the
// archive layout: u32 and u16 little-endian, strings with a one-byte length
// (every text of these files is shorter than 255). Nothing here calls the
// archive writer.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace korveld::ladder::test {

struct KldBytes {
    std::vector<std::uint8_t> b;
    void U8(std::uint8_t v) { b.push_back(v); }
    void U16(std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    }
    void Str(const std::string& s)
    {
        b.push_back(std::uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    void Words(std::initializer_list<std::uint16_t> w)
    {
        U32(std::uint32_t(w.size()));
        for (auto x : w)
            U16(x);
    }
};

} // namespace korveld::ladder::test
