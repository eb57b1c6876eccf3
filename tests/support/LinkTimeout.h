#pragma once
// The program's TCP/IP connection with a reply time-out that only a hung
// exchange reaches. The link threads run at idle priority: on a machine
// loaded several times over, a reply the simulated controller gives at once
// can take seconds to be read, and a test waits for the reply, not for the
// clock. The connections' probe (support/state/AppState.cpp) puts the
// time-out back after the test; a test that wants the time-out met sets a
// short one of its own.

#include "app/link/Connections.h"
#include "comm/CPlcPort.h"
#include "support/HangGuard.h"

namespace korveld::testsupport {

inline void GiveTheTcpLinkTheHangGuard()
{
    app::Connections().tcpip->SetTimeoutConstant(kHangGuardMs);
}

} // namespace korveld::testsupport
