#pragma once
// Which of the 64 station buttons of the PLC link information dialog can be
// chosen: those the controller listed, "00" alone when it listed none.

#include <array>
#include <cstdint>
#include <span>

namespace korveld::monitors {

inline constexpr int kLinkStations = 64;

// Stations above 0x3F name no button and are passed over.
[[nodiscard]] std::array<bool, kLinkStations> EnabledLinkStations(std::span<const std::uint8_t> listed);
// The button index of a station; -1 when no button shows it.
[[nodiscard]] int LinkStationButton(int station);

} // namespace korveld::monitors
