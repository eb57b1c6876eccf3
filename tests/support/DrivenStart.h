#pragma once
// The end of the connection a driven start (/MD:1, /MD:2) makes by itself.
// With no controller on its port, the port's baud rates are tried in turn,
// each set on the port, and the last failure puts the stored rate back, says
// so in the status bar and is counted by the link. A frame closed mid-way
// would leave the port at the rate it was trying: a test closes the frame
// only after this.

#include "app/CommandEnabler.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "support/QtPump.h"

namespace korveld::testsupport {

[[nodiscard]] inline ::testing::AssertionResult PumpUntilDrivenConnectionEnded(app::CMfrmKorveld& frame)
{
    return PumpUntil([&] { return frame.GetPlcKind() != app::kPlcKindNone || frame.Link().BaudProbesFailed() > 0; },
                     "the driven start's connection, tried at every rate, to end");
}

} // namespace korveld::testsupport
