#pragma once
// The input data edit of one remote I/O channel, apart from its dialog: the
// preset taken from the channel's four cells, the checks made on OK, the
// range label beside a start address and the cells built from the result.
// A start address is two characters: a hex digit (word / 8) and 0-7.

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::tables {

struct RioChannelCells {
    std::string inRange, inWords, outRange, outWords;
    friend bool operator==(const RioChannelCells&, const RioChannelCells&) = default;
};

struct RioInputFields {
    std::string inAddress, inWords, outAddress, outWords;
    int kind = 0; // 0 X/Y registers, 1 I/O registers
    friend bool operator==(const RioInputFields&, const RioInputFields&) = default;
};

enum class RioInputFocus { InAddress, InWords, OutAddress, OutWords };
struct RioInputRefusal {
    std::uint32_t message = 0;
    RioInputFocus focus = RioInputFocus::InAddress;
};

// The dialog's preset from the cells. The kind follows the IN range's
// letter, or the OUT range's when the channel has no IN range, so that an
// unchanged OK keeps an I/O output range in the I/O registers.
[[nodiscard]] RioInputFields RioPresetFromCells(const RioChannelCells& cells);

// The start text of a side, put through the configuration: letter + digits +
// "W" normalised; empty when the address is not valid.
[[nodiscard]] std::string RioNormalizeStart(const std::string& digits, bool in, int kind, int selector);

// The text right of a start address: "W", or "W~" + the range's end word.
[[nodiscard]] std::string RioRangeLabel(const std::string& digits, const std::string& words, bool in, int kind,
                                        int selector);

// The OK checks in their order; none when the input is accepted.
[[nodiscard]] std::optional<RioInputRefusal> CheckRioInput(const RioInputFields& fields, int selector);

// The channel's cells from accepted input (addresses upper-cased).
[[nodiscard]] RioChannelCells RioCellsFromInput(const RioInputFields& fields);
// The channel's cells after an OK on `result` in a dialog preset with
// `preset` from `before`: the cells of the input, but a side shown by its raw
// code that the user left empty, with the register kind unchanged, keeps its
// cells.
[[nodiscard]] RioChannelCells RioCellsAfterInput(const RioChannelCells& before, const RioInputFields& preset,
                                                 const RioInputFields& result);

} // namespace korveld::tables
