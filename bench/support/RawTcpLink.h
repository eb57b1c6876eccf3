#pragma once
// The baseline of the link benchmarks: a plain blocking client that sends a
// request frame and reads its reply, nothing between them (no worker thread,
// no port mutex, no posted reply, no poll timer). It waits for the reply as
// the program's link thread waits: it reads what has come, and when nothing
// has, blocks in poll() on the socket until the reply is there, without a
// moment of spinning. What a benchmark's path costs beyond the wire is its
// time and processor time against this one's, with the same frames and the
// same server in the same run.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace korveld::bench {

class RawTcpLink {
public:
    // Connects to 127.0.0.1:port with Nagle off.
    explicit RawTcpLink(std::uint16_t port);
    ~RawTcpLink();
    RawTcpLink(const RawTcpLink&) = delete;
    RawTcpLink& operator=(const RawTcpLink&) = delete;

    [[nodiscard]] bool Connected() const { return fd_ >= 0; }
    // One request and its whole reply (the 3-byte header, then the data
    // length it names), within the bound; false on a broken, wrong or late
    // exchange.
    // `sent`, when given, runs once the request is out and before its reply
    // is read (what the program does while its request is on its way).
    bool Exchange(std::span<const std::uint8_t> frame,
                  std::chrono::milliseconds bound = std::chrono::milliseconds(5000),
                  const std::function<void()>& sent = {});
    // The last reply, header included.
    [[nodiscard]] const std::vector<std::uint8_t>& Reply() const { return reply_; }
    // Each frame exchanged in turn, `rounds` times; the seconds it took, or a
    // negative value when an exchange failed.
    [[nodiscard]] double TimeRounds(const std::vector<std::vector<std::uint8_t>>& frames, int rounds);

private:
    // The reply to `command`, header and data, into reply_.
    bool ReadReply(std::uint8_t command);
    // The 3-byte header and the largest data a reply may carry.
    static constexpr std::size_t kFrameRoom = 3 + 520;
    void SetBound(std::chrono::milliseconds bound);

    int fd_ = -1;
    std::chrono::milliseconds bound_{0};
    std::vector<std::uint8_t> reply_;
};

// A TCP connection to 127.0.0.1:port with Nagle off; -1 when none.
[[nodiscard]] int ConnectLoopbackTcp(std::uint16_t port);

// Request frames written from the frame layout (command, data length high
// and low, data), independent of the product's request builder.
namespace rawframe {
// 0x09: the controller's status.
[[nodiscard]] std::vector<std::uint8_t> ReadStatus();
// 0x01: count bytes from address of an area (address and count even).
[[nodiscard]] std::vector<std::uint8_t> ReadMemory(std::uint16_t address, std::uint16_t count, std::uint8_t area);
// 0x02: one byte from each address of an area.
[[nodiscard]] std::vector<std::uint8_t> ReadByteList(std::span<const std::uint16_t> addresses, std::uint8_t area);
} // namespace rawframe

} // namespace korveld::bench
