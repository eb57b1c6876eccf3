#pragma once
// The code area of a program image as the decoder walks it: the words that
// really are there (decoding never looks past them) and the read position.

#include "ladder/ImageLookups.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korveld::ladder {

struct ImageReader {
    std::span<const std::uint16_t> words;
    std::size_t pos = 0;
    ImageLookups lookups{0};

    ImageReader(std::span<const std::uint16_t> w, std::size_t p, std::uint32_t selector = 0)
        : words(w), pos(p), lookups(selector)
    {
    }

    [[nodiscard]] std::size_t Remaining() const { return pos < words.size() ? words.size() - pos : 0; }
    // The words from the read position to the end of the data.
    [[nodiscard]] std::span<const std::uint16_t> Rest() const { return words.subspan(pos < words.size() ? pos : words.size()); }
    void Advance(std::size_t n) { pos += n < Remaining() ? n : Remaining(); }
};

} // namespace korveld::ladder
