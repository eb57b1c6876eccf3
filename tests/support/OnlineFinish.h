#pragma once
// The end of a main frame's online operation (a read into a window, a write,
// a verify), told by the operation's own count of finishes: a test notes the
// count before it starts one and waits for the count to pass it, never for a
// busy state it might sample before the operation has begun or after it.

#include "app/online/COnlineOperation.h"
#include "support/QtPump.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <string>

namespace korveld::testsupport {

// Pumps until an operation started after `before` (the count of Finishes()
// then) has finished and none runs.
[[nodiscard]] inline ::testing::AssertionResult PumpUntilOnlineFinished(const app::COnlineOperation& op,
                                                                        std::uint64_t before,
                                                                        const std::string& what = {})
{
    return PumpUntil([&] { return op.Finishes() > before && !op.IsBusy(); },
                     what.empty() ? "the online operation to finish" : what);
}

// Pumps until the frame's refocus after an operation's end is over: at once,
// from the loop, and once more from a timer of 600 ms that the end started
// (app/online/qt/CFrameOnlineHost.cpp). A longer timer started now falls due
// after it, and the loop runs timers in the order they fall due, however late.
[[nodiscard]] inline ::testing::AssertionResult PumpUntilRefocusIsOver()
{
    QObject waiting;
    bool over = false;
    QTimer::singleShot(1000, Qt::PreciseTimer, &waiting, [&over] { over = true; });
    return PumpUntil([&over] { return over; }, "the time of the frame's late refocus");
}

} // namespace korveld::testsupport
