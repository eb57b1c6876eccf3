#pragma once
// Whether an online command may run now, from the main frame's view of the
// controller: the restriction classes that menu items, tool bar buttons and the
// editors' own commands share.

#include <cstdint>

namespace korveld::app {

inline constexpr std::int32_t kPlcKindNone = 12;
inline constexpr std::int32_t kPlcModelNone = 17;

struct ControllerState {
    bool connected = false;
    std::int32_t plcKind = kPlcKindNone; // 0-9, 12 none identified
    bool lastPollFailed = false;
    bool operator==(const ControllerState&) const = default;
};

class CommandEnabler {
public:
    // restriction: class 0-5 (other values act as 0); needConnection and
    // allowUnknown as the callers pass them (0 or 1).
    [[nodiscard]] static bool IsCommandEnabled(const ControllerState& s, int restriction, int needConnection,
                                               int allowUnknown);
};

} // namespace korveld::app
