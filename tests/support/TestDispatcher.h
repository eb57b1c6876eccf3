#pragma once
// The queue dispatcher of a binary's headless link tests, and its
// installation for one test. The queue is never destroyed: a worker posts
// after it lowers its counter, so a message may come after the test has seen
// the counter at 0. A test installs it only while it runs (a ScopedDispatcher
// member, or a ReplyWindow that holds one); the dispatcher it found (none)
// comes back at its end, and what is posted later is dropped.

#include "platform/Messages.h"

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

} // namespace korveld::testsupport
