/*
 * Waits for a request counter to fall to zero within a time limit, and provides one shared event.
 */
#include "app/RequestWait.h"

namespace korveld::app {

bool WaitForRequests(const std::atomic<int>& inFlight, platform::AutoResetEvent& event,
                     std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (inFlight.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The wait is capped at 10 ms, so the counter is read again even when no signal comes.
        event.WaitFor(std::chrono::milliseconds(10));
    }
    return true;
}

platform::AutoResetEvent& ShellEvent()
{
    static platform::AutoResetEvent event;
    return event;
}

} // namespace korveld::app
