/*
 * Works out a base answer from the connection state, then lets the restriction class refuse or
 * replace it by controller kind or poll result.
 */
#include "app/CommandEnabler.h"

namespace korveld::app {

bool CommandEnabler::IsCommandEnabled(const ControllerState& s, int restriction, int needConnection,
                                      int allowUnknown)
{
    const bool base = needConnection == 1 ? s.connected && (s.plcKind != kPlcKindNone || allowUnknown == 1)
                                          : !s.connected;
    const int k = s.plcKind;
    switch (restriction) {
    case 1: return (k == 3 || k == 4 || k == 5) ? false : base;
    case 2: return k == 5 ? false : base;
    // After a good poll, class 3 asks only for a connection: kind 12 passes even when allowUnknown
    // is 0.
    case 3: return !s.lastPollFailed ? s.connected : base;
    case 4: return (k == 3 || k == 4) ? false : base;
    case 5: return k == 7 ? base : false;
    default: return base;
    }
}

} // namespace korveld::app
