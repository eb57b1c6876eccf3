#pragma once
// The code words of an encode as they are written. The code byte count of
// the image is always twice the words written.

#include "ladder/ImageLookups.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korveld::ladder {

struct ImageWriter {
    std::vector<std::uint16_t> words;
    // Encoding always looks up the build target.
    ImageLookups lookups{2};

    [[nodiscard]] std::size_t Position() const { return words.size(); }
    [[nodiscard]] std::uint32_t CodeBytes() const { return static_cast<std::uint32_t>(words.size() * 2); }
    void Rewind(std::size_t position) { words.resize(position); }
};

} // namespace korveld::ladder
