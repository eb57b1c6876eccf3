#pragma once
// The one deadline of the suite's waits. A test waits for what it needs to
// see (a frame the simulated controller logged, a counter or record the code
// keeps, a signal); this deadline only ends the wait of a program that hangs,
// so that the test fails with what it waited for instead of the run stopping.
// It lies far above what any working program takes on a machine loaded
// several times over, where the link threads (at idle priority) get a sliver
// of a core: there the link table's 264 reads alone take minutes. Also the
// driven program's `until` steps (driver/ProgramDriver.cpp) and the workers'
// end at a test's close wait this long.

#include <chrono>

namespace korveld::testsupport {

inline constexpr std::chrono::milliseconds kHangGuard = std::chrono::minutes(10);
inline constexpr int kHangGuardMs = static_cast<int>(kHangGuard.count());

// A controller's silence, or a reply time-out, that a test ends with a cancel
// or a close: longer than all its waits together, so never waited out, and a
// cancel that does not wake the worker is seen as a request still on its way.
inline constexpr std::chrono::milliseconds kNeverWaitedOut = 5 * kHangGuard;
inline constexpr int kNeverWaitedOutMs = static_cast<int>(kNeverWaitedOut.count());

} // namespace korveld::testsupport
