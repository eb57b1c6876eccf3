/*
 * Sends one request frame over a loopback TCP socket and blocks until its reply is complete, the
 * time bound has passed or the exchange fails. An exchange sets the bound on the socket, sends the
 * whole frame, runs the caller's hook and then reads a reply whose first byte must equal the
 * frame's. These steps share one descriptor, opened at construction, and one reply buffer that a
 * later exchange overwrites. The frame builders at the end only lay out bytes and touch no socket.
 */
#include "support/RawTcpLink.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <cerrno>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korveld::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The length goes high byte first: 300 data bytes give 0x01, 0x2C. The field holds at most 65535.
std::vector<std::uint8_t> Frame(std::uint8_t command, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> f(3 + data.size());
    f[0] = command;
    f[1] = static_cast<std::uint8_t>(data.size() >> 8);
    f[2] = static_cast<std::uint8_t>(data.size() & 0xFF);
    std::copy(data.begin(), data.end(), f.begin() + 3);
    return f;
}

} // namespace

int ConnectLoopbackTcp(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // Port 0 is turned down before connect(). Either way out closes the descriptor here, because
    // the caller gets only -1.
    if (port == 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

RawTcpLink::RawTcpLink(std::uint16_t port) : fd_(ConnectLoopbackTcp(port)) {}

RawTcpLink::~RawTcpLink()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RawTcpLink::SetBound(std::chrono::milliseconds bound)
{
    // Repeated exchanges with the same bound skip both system calls, which would otherwise add to
    // each measured round.
    if (bound == bound_)
        return;
    bound_ = bound;
    timeval t{};
    t.tv_sec = static_cast<time_t>(bound.count() / 1000);
    t.tv_usec = static_cast<suseconds_t>((bound.count() % 1000) * 1000);
    (void)::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    (void)::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

bool RawTcpLink::ReadReply(std::uint8_t command)
{
    // As much as has come in each call, as the program's own link reads it:
    // the header and its data usually arrive together. Nothing there yet:
    // asleep in poll() until the reply comes (or the bound passes).
    reply_.resize(kFrameRoom);
    std::size_t done = 0;
    // Only the header's size is known at first. Once it is in, a length of 0x00, 0x1A raises this
    // to 3 + 26 = 29.
    std::size_t want = 3;
    const auto deadline = Clock::now() + bound_;
    while (done < want) {
        const ssize_t k = ::recv(fd_, reply_.data() + done, reply_.size() - done, MSG_DONTWAIT);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Rounded up, so a remainder of 0.4 ms still sleeps 1 ms instead of counting as past
            // the bound.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false; // past the bound
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR)
                return false;
            // Data, a poll timeout and a signal all lead back to recv(); the deadline above ends
            // the wait.
            continue;
        }
        if (k <= 0)
            return false; // closed or failed
        done += static_cast<std::size_t>(k);
        if (done >= 3) {
            if (reply_[0] != command)
                return false;
            want = 3 + (static_cast<std::size_t>(reply_[1]) << 8 | reply_[2]);
            if (want > reply_.size())
                return false;
        }
    }
    // Only one request is ever on its way: nothing follows the reply.
    reply_.resize(done);
    // Bytes beyond the length the header names fail the exchange too.
    return done == want;
}

bool RawTcpLink::Exchange(std::span<const std::uint8_t> frame, std::chrono::milliseconds bound,
                          const std::function<void()>& sent)
{
    if (fd_ < 0 || frame.empty())
        return false;
    SetBound(bound);
    std::size_t done = 0;
    while (done < frame.size()) {
        // send() may take only part of the frame, hence the loop. With MSG_NOSIGNAL a closed peer
        // gives an error here instead of a SIGPIPE that would end the process.
        const ssize_t k = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
    }
    if (sent)
        sent();
    return ReadReply(frame[0]);
}

double RawTcpLink::TimeRounds(const std::vector<std::vector<std::uint8_t>>& frames, int rounds)
{
    const auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i)
        for (const auto& f : frames)
            if (!Exchange(f))
                return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

namespace rawframe {

std::vector<std::uint8_t> ReadStatus() { return Frame(0x09, {}); }

std::vector<std::uint8_t> ReadMemory(std::uint16_t address, std::uint16_t count, std::uint8_t area)
{
    // The low bit of address and count is cleared, so 0x1235 is requested as 0x1234.
    return Frame(0x01, {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFE),
                        static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count & 0xFE), area});
}

std::vector<std::uint8_t> ReadByteList(std::span<const std::uint16_t> addresses, std::uint8_t area)
{
    std::vector<std::uint8_t> data;
    data.reserve(2 * addresses.size() + 1);
    for (std::uint16_t a : addresses) {
        data.push_back(static_cast<std::uint8_t>(a >> 8));
        data.push_back(static_cast<std::uint8_t>(a & 0xFF));
    }
    // The area follows the addresses, so three addresses make 7 data bytes.
    data.push_back(area);
    return Frame(0x02, data);
}

} // namespace rawframe

} // namespace korveld::bench
