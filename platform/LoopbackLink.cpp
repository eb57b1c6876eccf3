/*
 * Carries bytes in memory between a program and a scripted peer, with one mutex over both buffers
 * and the state flags. Write records the bytes and then calls the responder, which can Feed a
 * reply; Read drains what was fed and waits on the condition variable while there is nothing.
 * Feed, Close and HangUp change the state under the lock, then wake waiting readers.
 */
#include "platform/LoopbackLink.h"

#include "platform/CancelToken.h"

#include <algorithm>

namespace korveld::platform {

bool LoopbackLink::IsOpen() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return open_;
}

void LoopbackLink::Close()
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        open_ = false;
    }
    cv_.notify_all();
}

IoResult LoopbackLink::Write(const std::uint8_t* data, std::size_t n, Deadline, const CancelToken* cancel)
{
    if (cancel != nullptr && cancel->IsSignalled())
        return IoResult::Cancelled;
    {
        std::lock_guard<std::mutex> g(mutex_);
        if (!open_)
            return IoResult::Error;
        if (hungUp_)
            return IoResult::Closed;
        written_.insert(written_.end(), data, data + n);
    }
    // Called with the lock released: the responder may call Feed or HangUp on this link, and both
    // take the same non-recursive mutex.
    if (responder_)
        responder_(*this, {data, n});
    return IoResult::Ok;
}

IoResult LoopbackLink::Read(std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel,
                            std::size_t* got)
{
    std::unique_lock<std::mutex> lk(mutex_);
    std::size_t done = 0;
    IoResult r = IoResult::Ok;
    while (done < n) {
        if (!open_) {
            r = IoResult::Error;
            break;
        }
        // Fed bytes are taken before the hang-up, cancel and deadline checks. With n = 8 and 5
        // bytes fed before HangUp, one pass copies 5 and the next ends with Closed and *got = 5.
        if (!input_.empty()) {
            std::size_t k = std::min(n - done, input_.size());
            std::copy_n(input_.begin(), k, data + done);
            input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(k));
            done += k;
            continue;
        }
        if (hungUp_) {
            r = IoResult::Closed;
            break;
        }
        if (cancel != nullptr && cancel->IsSignalled()) {
            r = IoResult::Cancelled;
            break;
        }
        if (Clock::now() >= deadline) {
            r = IoResult::Timeout;
            break;
        }
        // Short steps, so that a cancel token (which has no link to this
        // condition variable) is seen soon.
        cv_.wait_until(lk, std::min(deadline, Clock::now() + std::chrono::milliseconds(5)));
    }
    // Set on failure too, because these bytes have already left the input and no later Read
    // returns them.
    if (got != nullptr)
        *got = done;
    return r;
}

void LoopbackLink::Flush()
{
    std::lock_guard<std::mutex> g(mutex_);
    input_.clear();
    ++flushes_;
}

void LoopbackLink::Feed(std::span<const std::uint8_t> bytes)
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        input_.insert(input_.end(), bytes.begin(), bytes.end());
    }
    cv_.notify_all();
}

void LoopbackLink::HangUp()
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        hungUp_ = true;
    }
    cv_.notify_all();
}

std::vector<std::uint8_t> LoopbackLink::Written() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return written_;
}

int LoopbackLink::Flushes() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return flushes_;
}

} // namespace korveld::platform
