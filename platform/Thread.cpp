#include "platform/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korveld::platform {

std::thread StartLowPriorityThread(std::function<void()> body)
{
    return std::thread([b = std::move(body)] {
        // Per-thread nice value on Linux: the thread id names this thread only.
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        b();
    });
}

} // namespace korveld::platform
