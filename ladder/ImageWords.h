#pragma once
// The code area of a program image as the instruction codec walks it: a
// reader over the words that really are there (decoding never looks past
// them), and a writer that collects the words of an encode. The code byte
// count of the image is always twice the words written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korveld::ladder {

struct ImageReader {
    std::span<const std::uint16_t> words;
    std::size_t pos = 0;

    [[nodiscard]] std::size_t Remaining() const { return pos < words.size() ? words.size() - pos : 0; }
    // The words from the read position to the end of the data.
    [[nodiscard]] std::span<const std::uint16_t> Rest() const { return words.subspan(pos < words.size() ? pos : words.size()); }
    void Advance(std::size_t n) { pos += n < Remaining() ? n : Remaining(); }
};

struct ImageWriter {
    std::vector<std::uint16_t> words;

    [[nodiscard]] std::size_t Position() const { return words.size(); }
    [[nodiscard]] std::uint32_t CodeBytes() const { return static_cast<std::uint32_t>(words.size() * 2); }
    void Rewind(std::size_t position) { words.resize(position); }
};

} // namespace korveld::ladder
