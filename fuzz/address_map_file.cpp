// The .kam reader: whatever the bytes, pairs come in twos, a name never holds
// a comma or a line end, and the check examines every pair without failing.
// A map without commas in its names reads back as it was written.
#include "tables/CAddressMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using korveld::tables::CAddressMap;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CAddressMap map;
    map.Pairs() = CAddressMap::Parse(text);
    if (map.Pairs().size() % 2 != 0)
        std::abort();
    bool clean = true;
    for (std::size_t i = 0; i < map.Pairs().size(); i += 2) {
        if (map.Pairs()[i].find_first_of(",\n") != std::string::npos)
            std::abort();
        clean = clean && map.Pairs()[i + 1].find('\n') == std::string::npos &&
                (map.Pairs()[i + 1].empty() || map.Pairs()[i + 1].back() != '\r');
    }
    if (clean && CAddressMap::Parse(CAddressMap::Format(map.Pairs())) != map.Pairs())
        std::abort();
    map.CheckAddressMap();
    if (map.Messages().size() > static_cast<std::size_t>(map.PairCount()))
        std::abort();
    return 0;
}
