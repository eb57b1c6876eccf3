#pragma once
// A byte link on a non-blocking file descriptor: poll() against the deadline
// and the cancel token's descriptor. The base of the serial and TCP links, and
// usable as is on a socketpair in tests.

#include "platform/ByteLink.h"

#include <atomic>

namespace korveld::platform {

class FdLink : public IByteLink {
public:
    // Takes ownership of fd and makes it non-blocking.
    explicit FdLink(int fd);
    ~FdLink() override;
    FdLink(const FdLink&) = delete;
    FdLink& operator=(const FdLink&) = delete;

    [[nodiscard]] bool IsOpen() const override { return fd_.load() >= 0; }
    void Close() override;
    IoResult Write(const std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel) override;
    IoResult Read(std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel,
                  std::size_t* got) override;
    void Flush() override;
    void Drain(Deadline deadline) override;
    void FlushInput() override;
    // Waits until the descriptor is readable; Ok, Timeout, Cancelled or Error.
    IoResult WaitReadable(Deadline deadline, const CancelToken* cancel);
    [[nodiscard]] int Fd() const { return fd_.load(); }

protected:
    // Called by Close() before the descriptor goes.
    virtual void OnClose(int fd) {}

private:
    IoResult Wait(short events, Deadline deadline, const CancelToken* cancel);
    // Checked before an attempt that does not poll first: what Wait would say
    // without looking at the descriptor (cancelled, past the deadline, closed).
    IoResult Ready(Deadline deadline, const CancelToken* cancel) const;
    std::atomic<int> fd_;
    bool tty_ = false; // a descriptor's kind does not change: asked once
    // The last transfer was a write: the answer to it has not come yet.
    std::atomic<bool> afterWrite_{false};
};

} // namespace korveld::platform
