#pragma once
// The queue dispatcher of a binary's headless link tests, and its
// installation for one test. The queue is never destroyed: a worker posts
// after it lowers its counter, so a message may come after the test has seen
// the counter at 0. A test installs it only while it runs (a ScopedDispatcher
// member, or a ReplyWindow that holds one); the dispatcher it found (none)
// comes back at its end, and what is posted later is dropped.

#include "platform/Messages.h"
#include "support/Waited.h"

#include <chrono>
#include <functional>
#include <string>

namespace korveld::testsupport {

inline platform::QueueDispatcher& TestQueue()
{
    static auto* queue = new platform::QueueDispatcher;
    return *queue;
}

class ScopedDispatcher {
public:
    explicit ScopedDispatcher(platform::IDispatcher& d = TestQueue()) : previous_(platform::InstalledDispatcher())
    {
        platform::SetDispatcher(&d);
    }
    ~ScopedDispatcher() { platform::SetDispatcher(previous_); }
    ScopedDispatcher(const ScopedDispatcher&) = delete;
    ScopedDispatcher& operator=(const ScopedDispatcher&) = delete;

private:
    platform::IDispatcher* previous_;
};

// Pumps until pred() holds, looking again at least every 10 ms: a condition
// another thread makes true (a request the controller has received) is seen
// without waiting for the next message. Fails only at the hang guard, with
// `what` (or the condition, which the assertion prints) as what never came.
[[nodiscard]] inline ::testing::AssertionResult PumpQueueUntil(platform::QueueDispatcher& queue,
                                                               const std::function<bool()>& pred,
                                                               const std::string& what = {})
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!queue.PumpUntil(pred, std::chrono::milliseconds(10)))
        if (std::chrono::steady_clock::now() > deadline)
            return Waited(pred(), what);
    return ::testing::AssertionSuccess();
}

// Pumps for a fixed time: only where a test shows that something does not
// come (a read after a close, a second box), never before looking for
// something that does. A slow machine makes such a check weaker, never false.
inline void PumpQueueFor(platform::QueueDispatcher& queue, std::chrono::milliseconds time)
{
    (void)queue.PumpUntil([] { return false; }, time);
}

} // namespace korveld::testsupport
