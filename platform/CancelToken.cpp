#include "platform/CancelToken.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace korveld::platform {

namespace {

// Every exchange has a token of its own, and a poll of the controller makes
// thousands a second: descriptors of ended tokens are kept, drained, for the
// next ones instead of being made and closed each time. Never destroyed: a
// detached worker may end its token while the process exits.
struct FdPool {
    static constexpr std::size_t kKept = 16;
    std::mutex mutex;
    std::vector<int> fds;
};

FdPool& Pool()
{
    alignas(FdPool) static unsigned char storage[sizeof(FdPool)];
    static FdPool* pool = ::new (static_cast<void*>(storage)) FdPool();
    return *pool;
}

int TakeFd()
{
    {
        std::lock_guard<std::mutex> g(Pool().mutex);
        if (!Pool().fds.empty()) {
            const int fd = Pool().fds.back();
            Pool().fds.pop_back();
            return fd;
        }
    }
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void GiveBackFd(int fd, bool signalled)
{
    if (signalled) {
        // Back to not readable; one that cannot be emptied is not kept.
        std::uint64_t count = 0;
        if (read(fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) {
            close(fd);
            return;
        }
    }
    {
        std::lock_guard<std::mutex> g(Pool().mutex);
        if (Pool().fds.size() < FdPool::kKept) {
            Pool().fds.push_back(fd);
            return;
        }
    }
    close(fd);
}

} // namespace

CancelToken::CancelToken() : fd_(TakeFd()) {}

CancelToken::~CancelToken()
{
    // Whoever signalled held the token while doing so: its write is done.
    if (fd_ >= 0)
        GiveBackFd(fd_, signalled_.load(std::memory_order_acquire));
}

void CancelToken::Signal()
{
    if (signalled_.exchange(true, std::memory_order_acq_rel))
        return;
    if (fd_ >= 0) {
        std::uint64_t one = 1;
        (void)!write(fd_, &one, sizeof one);
    }
}

} // namespace korveld::platform
