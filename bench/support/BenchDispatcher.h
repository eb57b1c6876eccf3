#pragma once
// The message queue of the link benchmarks. Workers may post after a
// benchmark ends, so it is made once and never destroyed.

#include "platform/Messages.h"

namespace korveld::bench {

inline platform::QueueDispatcher& Dispatcher()
{
    static platform::QueueDispatcher* d = [] {
        auto* q = new platform::QueueDispatcher;
        platform::SetDispatcher(q);
        return q;
    }();
    return *d;
}

} // namespace korveld::bench
