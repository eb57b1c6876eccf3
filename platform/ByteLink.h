#pragma once
// The one byte-stream interface that the link protocols run on: a serial line,
// a modem line after CONNECT, a TCP connection, or a scripted peer in tests.
// Every read and write is bound by a deadline, and a cancel token wakes it.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace korveld::platform {

class CancelToken;

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

enum class IoResult {
    Ok,
    Timeout,   // the deadline passed first
    Cancelled, // the cancel token was signalled
    Closed,    // the peer went away (end of file, hang-up)
    Error,     // any other failure, or the link is not open
};

class IByteLink {
public:
    virtual ~IByteLink() = default;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // Writes all n bytes or fails. Cancelled and Timeout mean nothing went;
    // stopped after part of the data went, the write fails as Error.
    virtual IoResult Write(const std::uint8_t* data, std::size_t n, Deadline deadline,
                           const CancelToken* cancel) = 0;
    // Reads exactly n bytes or fails; got (when given) says how many arrived.
    virtual IoResult Read(std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel,
                          std::size_t* got) = 0;
    // Drops what was received and not read yet, and what waits to be sent.
    virtual void Flush() = 0;
    // Drops only what was received and not read yet.
    virtual void FlushInput() { Flush(); }
    // Waits (within the deadline) until what was written has left the link.
    virtual void Drain(Deadline deadline) {}
};

[[nodiscard]] inline Deadline DeadlineAfter(std::chrono::milliseconds ms) { return Clock::now() + ms; }

} // namespace korveld::platform
