#pragma once
// A cancel signal that a blocked poll() can wait on: an eventfd that becomes
// readable once Signal() has been called. One token serves one exchange.

#include <atomic>

namespace korveld::platform {

class CancelToken {
public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Any thread; wakes every wait that watches this token.
    void Signal();
    [[nodiscard]] bool IsSignalled() const { return signalled_.load(std::memory_order_acquire); }
    // The descriptor to add to a poll() set (POLLIN once signalled); -1 when none could be made.
    [[nodiscard]] int Fd() const { return fd_; }

private:
    std::atomic<bool> signalled_{false};
    int fd_ = -1;
};

} // namespace korveld::platform
