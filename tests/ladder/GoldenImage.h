#pragma once
// Program images assembled by hand from the image layout: a 5376-byte header
// whose fields sit at the offsets of the header-field table, then the code
// words, every word low byte first. Nothing here calls the encoder.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace korveld::ladder::test {

// Header field offsets (bytes from the start of the image).
inline constexpr std::size_t kSetValues = 0;      // field 0, 1024 words
inline constexpr std::size_t kText1 = 2048;       // field 1, 16 characters
inline constexpr std::size_t kText2 = 2064;       // field 2
inline constexpr std::size_t kTaskTable = 2080;   // field 3, 256 word pairs
inline constexpr std::size_t kSubTable = 3104;    // field 4, 256 words
inline constexpr std::size_t kTcMarks = 3616;     // field 5, 256 bytes
inline constexpr std::size_t kIntTable = 3872;    // field 6, 136 words
inline constexpr std::size_t kKept7 = 4144;       // field 7, 256 bytes kept as read
inline constexpr std::size_t kSizeWord = 4414;    // field 9
inline constexpr std::size_t kXyMarks = 4432;     // field 15, 128 bytes
inline constexpr std::size_t kKept17 = 5072;      // field 17, 304 bytes
inline constexpr std::size_t kHeaderSize = 5376;

struct GoldenImage {
    std::vector<std::uint8_t> bytes;

    // The header as every encode leaves it for a program with no T/C, XY or
    // task use: set values and T/C marks zero, both texts blank, XY marks 0xFF,
    // kept fields zero.
    GoldenImage() : bytes(kHeaderSize, 0)
    {
        for (std::size_t i = kText1; i < kText1 + 32; ++i) {
            bytes[i] = ' ';
        }
        for (std::size_t i = kXyMarks; i < kXyMarks + 128; ++i) {
            bytes[i] = 0xFF;
        }
    }

    void Code(std::initializer_list<std::uint16_t> words) { Code(std::vector<std::uint16_t>(words)); }
    void Code(const std::vector<std::uint16_t>& words)
    {
        for (std::uint16_t w : words) {
            bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        }
    }
    void HeaderWord(std::size_t offset, std::uint16_t w)
    {
        bytes.at(offset) = static_cast<std::uint8_t>(w & 0xFF);
        bytes.at(offset + 1) = static_cast<std::uint8_t>(w >> 8);
    }
    void HeaderByte(std::size_t offset, std::uint8_t b) { bytes.at(offset) = b; }
    void HeaderText(std::size_t offset, const std::string& text16)
    {
        for (std::size_t i = 0; i < 16; ++i) {
            bytes.at(offset + i) = static_cast<std::uint8_t>(i < text16.size() ? text16[i] : ' ');
        }
    }
    // The size word: code bytes - 2 (the images here stay below 0x10000 bytes).
    std::vector<std::uint8_t> Finish()
    {
        const std::size_t code = bytes.size() - kHeaderSize;
        HeaderWord(kSizeWord, static_cast<std::uint16_t>(code - 2));
        return bytes;
    }
};

} // namespace korveld::ladder::test
