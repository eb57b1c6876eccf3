#pragma once
// A text attached to a device, with the device text's codes in each
// configuration table (so a comment can be found by the device it names,
// whatever form its text takes).

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::ladder {

struct CDeviceComment {
    std::string deviceText;
    std::string comment;
    // Codes of the device text; the defaults mean "not known to that table".
    std::uint32_t contactCode = 16;
    std::uint32_t coilCode = 26;
    std::uint32_t valueCode = 41;
    std::uint32_t bitCode = 14;
    std::uint32_t portCode = 2;
    std::vector<std::uint16_t> words;
};

} // namespace korveld::ladder
