#include "platform/CancelToken.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korveld::platform {

namespace {

// The calling thread's wake descriptor: made at the thread's first wait,
// closed when the thread ends. No token holds it past the wait that lent it.
class ThreadWake {
public:
    ThreadWake() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~ThreadWake()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ThreadWake(const ThreadWake&) = delete;
    ThreadWake& operator=(const ThreadWake&) = delete;
    [[nodiscard]] int Fd() const { return fd_; }
    void Drain() const
    {
        std::uint64_t count = 0;
        (void)!read(fd_, &count, sizeof count);
    }

private:
    int fd_;
};

ThreadWake& Wake()
{
    thread_local ThreadWake wake;
    return wake;
}

// A wait that cannot lend a descriptor looks at the flag this often.
constexpr int kStepMs = 10;
// Descriptors a wait may watch beside the token.
constexpr nfds_t kMaxFds = 3;

} // namespace

void CancelToken::Signal()
{
    std::lock_guard<std::mutex> g(mutex_);
    if (signalled_.exchange(true, std::memory_order_acq_rel))
        return;
    for (int fd : waiters_) {
        if (fd >= 0) {
            std::uint64_t one = 1;
            (void)!write(fd, &one, sizeof one);
        }
    }
}

bool CancelToken::Attach(int wakeFd) const
{
    std::lock_guard<std::mutex> g(mutex_);
    if (signalled_.load(std::memory_order_acquire))
        return false;
    for (int& w : waiters_) {
        if (w < 0) {
            w = wakeFd;
            return true;
        }
    }
    return false;
}

bool CancelToken::Detach(int wakeFd) const
{
    std::lock_guard<std::mutex> g(mutex_);
    for (int& w : waiters_) {
        if (w == wakeFd) {
            w = -1;
            break;
        }
    }
    // A signal that came while the descriptor was lent wrote to it.
    return signalled_.load(std::memory_order_acquire);
}

int CancelToken::Poll(const CancelToken* token, pollfd* fds, nfds_t n, int timeoutMs)
{
    if (n > kMaxFds) {
        errno = EINVAL;
        return -1;
    }
    for (nfds_t i = 0; i < n; ++i)
        fds[i].revents = 0;
    if (token == nullptr)
        return ::poll(fds, n, timeoutMs);
    if (token->IsSignalled())
        return 0;
    const ThreadWake& wake = Wake();
    if (wake.Fd() < 0 || !token->Attach(wake.Fd())) {
        if (token->IsSignalled())
            return 0;
        return ::poll(fds, n, timeoutMs < 0 ? kStepMs : std::min(timeoutMs, kStepMs));
    }
    std::array<pollfd, kMaxFds + 1> set{};
    std::copy_n(fds, n, set.begin());
    set[n] = {wake.Fd(), POLLIN, 0};
    const int r = ::poll(set.data(), n + 1, timeoutMs);
    const int err = errno;
    if (token->Detach(wake.Fd()))
        wake.Drain();
    if (r < 0) {
        errno = err;
        return -1;
    }
    int ready = 0;
    for (nfds_t i = 0; i < n; ++i) {
        fds[i].revents = set[i].revents;
        ready += fds[i].revents != 0 ? 1 : 0;
    }
    return ready;
}

} // namespace korveld::platform
