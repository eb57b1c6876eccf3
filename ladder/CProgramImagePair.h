#pragma once
// One address-replacement pair of a logical-address build: the logical text
// (key) and the device text that replaces it (value).

#include <string>

namespace korveld::ladder {

class CProgramImagePair {
public:
    std::string key;
    std::string value;
};

} // namespace korveld::ladder
