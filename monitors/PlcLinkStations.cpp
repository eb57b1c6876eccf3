/*
 * Station number and button index are the same value here, so both functions come down to a range
 * check against kLinkStations.
 */
#include "monitors/PlcLinkStations.h"

namespace korveld::monitors {

std::array<bool, kLinkStations> EnabledLinkStations(std::span<const std::uint8_t> listed)
{
    std::array<bool, kLinkStations> on{};
    if (listed.empty())
        on[0] = true;
    // Duplicates change nothing. A list that holds only stations out of range is still not empty,
    // so it enables no button, not even 0.
    for (const std::uint8_t s : listed)
        if (s < kLinkStations)
            on[s] = true;
    return on;
}

int LinkStationButton(int station) { return station >= 0 && station < kLinkStations ? station : -1; }

} // namespace korveld::monitors
