#pragma once
// The settings that take the program's connection to a simulated controller
// listening on a loopback TCP port, stored as the Connection settings dialog
// stores them, with the checks a connect makes of its own left off.

#include "platform/Settings.h"

#include <cstdint>

namespace korveld::testsupport {

inline void StoreLoopbackControllerSettings(std::uint16_t port)
{
    auto& st = platform::SettingsStore();
    st.WriteNumber("ConnectWay", 8);
    st.WriteText("RemoteIp", "127.0.0.1");
    st.WriteNumber("RemotePort", port);
    st.WriteNumber("CheckAutoNegotiation", 0);
    st.WriteNumber("CheckRunStop", 0);
}

} // namespace korveld::testsupport
