#pragma once
// The one wait of the UI thread for worker threads: while an in-flight counter
// is above 0, wait on the shell event at most 10 ms at a time, up to an upper
// bound. Past the bound the caller goes on: a request that still runs holds its
// port and itself by shared ownership and finishes alone.

#include "platform/Event.h"

#include <atomic>
#include <chrono>
#include <functional>

namespace korveld::app {

// Longest a closing window waits for its requests.
inline constexpr std::chrono::milliseconds kCloseWaitLimit{5000};

// True when the counter reached 0 within the limit.
bool WaitForRequests(const std::atomic<int>& inFlight, platform::AutoResetEvent& event,
                     std::chrono::milliseconds limit = kCloseWaitLimit);

// A closing ladder window's wait for the threads that free its discarded undo
// records: 10 ms sleeps while `pending` gives more than 0, up to the bound.
// True when it reached 0.
bool WaitForPendingFrees(const std::function<int()>& pending, std::chrono::milliseconds limit = kCloseWaitLimit);

// The shell event on which closing windows wait; ending requests set it.
platform::AutoResetEvent& ShellEvent();

} // namespace korveld::app
