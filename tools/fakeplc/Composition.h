#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korveld::fakeplc {

// Information block 0: the raw module code of each slot, byte rack x 8 + slot.
using CompositionBlock = std::array<std::uint8_t, 128>;

// A block from "rack.slot=code,..." (numbers decimal or 0x hex); nullopt for
// a malformed text or a rack, slot or code out of range.
[[nodiscard]] std::optional<CompositionBlock> ParseComposition(std::string_view text);

// A small rack set-up a person can look at: rack 0 an X and a Y module over
// two racks each, SP modules with their numbers, a link module, the network
// module; rack 3 empty.
[[nodiscard]] CompositionBlock SampleComposition();

}  // namespace korveld::fakeplc
