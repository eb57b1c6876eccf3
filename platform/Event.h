#pragma once
// An auto-reset event with timed waits (the shell event that closing windows
// wait on in 10 ms steps).

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korveld::platform {

class AutoResetEvent {
public:
    void Set()
    {
        {
            std::lock_guard<std::mutex> g(mutex_);
            signalled_ = true;
        }
        cv_.notify_one();
    }
    // True when the event was signalled within the time-out; resets it.
    bool WaitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lk(mutex_);
        bool ok = cv_.wait_for(lk, timeout, [this] { return signalled_; });
        signalled_ = false;
        return ok;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

} // namespace korveld::platform
