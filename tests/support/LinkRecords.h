#pragma once
// Link word images by hand, as the .klk file and the controller's link table
// area hold them: per line the source PLC number and address word, the count,
// then each destination's PLC number and address word.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korveld::testsupport {

// Lines of `words` words in all, at least 5 (the fewest lines that hold
// them, 63 destinations each first, one each last, the rest in the line
// between): line k sends B000 of controller k % 64 to M000 of controllers
// 0, 1, 2, ... A line is 3 + 2 x destinations words, so the line count has
// the parity of `words`.
inline std::vector<std::uint16_t> LinkRecordsOfWords(std::size_t words)
{
    constexpr std::uint16_t kB000 = 0x2000, kM000 = 0x4000;
    constexpr std::size_t kMostDestinations = 63;
    std::size_t lines = (words + 128) / 129;
    if (lines % 2 != words % 2)
        ++lines;
    std::size_t destinations = (words - 3 * lines) / 2;
    std::vector<std::uint16_t> out;
    out.reserve(words);
    for (std::size_t k = 0; k < lines; ++k) {
        // Every line keeps at least one destination for the lines after it.
        const std::size_t n = destinations - (lines - k - 1) < kMostDestinations
                                  ? destinations - (lines - k - 1)
                                  : kMostDestinations;
        destinations -= n;
        out.insert(out.end(), {static_cast<std::uint16_t>(k % 64), kB000, static_cast<std::uint16_t>(n)});
        for (std::size_t i = 0; i < n; ++i)
            out.insert(out.end(), {static_cast<std::uint16_t>(i), kM000});
    }
    return out;
}

} // namespace korveld::testsupport
