#pragma once
// The queue dispatcher of a binary's headless link tests, and its
// installation for one test. The queue is never destroyed: a worker posts
// after it lowers its counter, so a message may come after the test has seen
// the counter at 0. A test installs it only while it runs (a ScopedDispatcher
// member, or a ReplyWindow that holds one); the dispatcher it found (none)
// comes back at its end, and what is posted later is dropped.

#include "platform/Messages.h"

#include <chrono>
#include <functional>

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
// without waiting for the next message. Returns pred().
inline bool PumpQueueUntil(platform::QueueDispatcher& queue, const std::function<bool()>& pred,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!queue.PumpUntil(pred, std::chrono::milliseconds(10)))
        if (std::chrono::steady_clock::now() > deadline)
            return pred();
    return true;
}

} // namespace korveld::testsupport
