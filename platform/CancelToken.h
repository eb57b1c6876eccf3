#pragma once
// A cancel signal that a blocked poll() wakes from. The token has no
// descriptor of its own: a wait lends it the waiting thread's wake
// descriptor (one eventfd per thread, made at its first wait and kept for the
// thread's life), so an exchange costs no descriptor made and closed. One
// token serves one exchange; once signalled it stays so.

#include <atomic>
#include <mutex>

#include <poll.h>

namespace korveld::platform {

class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Any thread; wakes every wait that watches this token.
    void Signal();
    [[nodiscard]] bool IsSignalled() const { return signalled_.load(std::memory_order_acquire); }

    // poll() on `fds` (n may be 0) for at most timeoutMs (-1 without limit),
    // woken early when `token` (may be null) is signalled. Returns poll()'s
    // count of ready descriptors among `fds` (at most three), 0 after the
    // time or the signal (look at IsSignalled; without a descriptor to lend it
    // may also come early: callers wait in a loop to their deadline), -1 with
    // errno on a failure.
    static int Poll(const CancelToken* token, pollfd* fds, nfds_t n, int timeoutMs);

private:
    // The waits that lend their thread's descriptor at one time: one in
    // practice (the exchange's own thread); a wait beyond them looks at the
    // flag in short steps.
    static constexpr int kMaxWaiters = 4;
    // False when the token is signalled already or has no room for the wait.
    bool Attach(int wakeFd) const;
    // True when a signal may have written to the descriptor while it was lent.
    bool Detach(int wakeFd) const;

    std::atomic<bool> signalled_{false};
    mutable std::mutex mutex_; // guards the lent descriptors against a signal writing to one taken back
    mutable int waiters_[kMaxWaiters] = {-1, -1, -1, -1};
};

} // namespace korveld::platform
