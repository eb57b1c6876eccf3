/*
 * Holds the calling thread in short slices until a count reaches zero or a steady-clock deadline
 * passes.
 */
#include "app/link/RequestWait.h"

#include <thread>

namespace korveld::app {

bool WaitForRequests(const std::atomic<int>& inFlight, platform::AutoResetEvent& event,
                     std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The count is tested before the deadline, so a count of 0 succeeds even with a zero limit.
    while (inFlight.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The wait result is ignored: the loop reads the counter again, so a missed signal costs
        // about 10 ms.
        event.WaitFor(std::chrono::milliseconds(10));
    }
    return true;
}

bool WaitForPendingFrees(const std::function<int()>& pending, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pending() > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Built on first use and shared by all callers.
platform::AutoResetEvent& ShellEvent()
{
    static platform::AutoResetEvent event;
    return event;
}

} // namespace korveld::app
