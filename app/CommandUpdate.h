#pragma once
// The main frame's enabling and check marks of its menu items and tool bar
// buttons, as data over the frame's state.

#include "app/CommandEnabler.h"

#include <cstdint>
#include <optional>

namespace korveld::app {

struct FrameUiState {
    ControllerState controller;
    std::int32_t runMode = 0;
    std::int32_t statusBarSwitch = 1; // /SB:
    std::int32_t userBarSwitch = 1;   // /UB:
    std::uint32_t errorFlags = 0;
    bool userMessagePresent = false;
    std::int32_t runState = 0; // 1 RUN, 0 STOP
    std::int32_t plcModel = kPlcModelNone;
    std::int32_t enablePlcLink = 0;
    std::int32_t requestedBaud = -1;
    std::int32_t compositionColumns = 1;
    bool userBarVisible = true;
    bool statusBarVisible = true;
    bool mainToolBarVisible = true;
    bool fileRegisterBarVisible = false;
    bool operator==(const FrameUiState&) const = default;
};

struct CommandUi {
    bool enabled = true;
    std::optional<bool> checked; // set when the item shows a check mark state
};

// The frame's rule for a command id; nullopt when the frame has none (the
// command then follows its handler's own rule, or is enabled when handled).
[[nodiscard]] std::optional<CommandUi> FrameCommandUi(std::uint32_t command, const FrameUiState& s);

// Racks per row of the system composition window (1, 2 or 4), one value for
// the whole run.
std::int32_t& CompositionColumns();

} // namespace korveld::app
