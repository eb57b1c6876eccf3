/*
 * Serves the controller over loopback TCP, with one accept thread and one thread per connection. A
 * request runs from Serve, which reads a whole frame with ReadAll and hands it to the FakePlc, to
 * SendPlan, which writes the planned reply with whatever cuts, gaps or leftover bytes the plan
 * asks for. The threads share stop_, which the socket loops look at between short polls, and the
 * connection list, guarded by connMutex_. Start must succeed before Port() means anything, and
 * Stop joins the threads before it closes the listening socket.
 */
#include "tools/fakeplc/TcpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace korveld::fakeplc {

namespace {

// Upper limit on one poll, in milliseconds, and so on how long an idle accept, read or write takes
// to notice stop_.
constexpr int kTickMs = 50;

// Reads exactly out.size() bytes; false when the peer closes, an error comes
// or the server stops. `started` tells whether any byte of it has arrived.
bool ReadAll(int fd, std::span<std::uint8_t> out, const std::atomic<bool>& stop) {
    // An empty span succeeds at once, without a look at the socket or at stop. Serve relies on
    // that for the prefix when requests carry no header and for frames without data.
    std::size_t got = 0;
    while (got < out.size()) {
        if (stop.load())
            return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, kTickMs);
        if (r < 0 && errno != EINTR)
            return false;
        // A timeout and an interrupted poll both come here and go round again, which is where stop
        // is tested.
        if (r <= 0)
            continue;
        const ssize_t n = ::recv(fd, out.data() + got, out.size() - got, 0);
        // Zero is the peer's orderly close, even halfway through a frame; the bytes read so far
        // are then dropped by the caller.
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Sends everything or returns false; on false an unknown part may already have left, so the caller
// can only end the connection.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::atomic<bool>& stop) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (stop.load())
            return false;
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, kTickMs);
        if (r < 0 && errno != EINTR)
            return false;
        if (r <= 0)
            continue;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // for the whole process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost")
        return true;
    in_addr a{};
    if (::inet_pton(AF_INET, host.c_str(), &a) != 1)
        return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

TcpServer::TcpServer(FakePlc& plc, TcpOptions options) : plc_(plc), options_(std::move(options)) {}

TcpServer::~TcpServer() { Stop(); }

bool TcpServer::Start(std::string& error) {
    if (!IsLoopbackHost(options_.host)) {
        error = "not a loopback address: " + options_.host;
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(options_.port);
    ::inet_pton(AF_INET, options_.host == "localhost" ? "127.0.0.1" : options_.host.c_str(), &addr.sin_addr);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0) {
        // The text is taken before close(), which may change errno.
        error = std::string("bind/listen: ") + std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    // With port 0 the system has picked the port, so it is read back from the socket. port_ is set
    // before the thread starts and not written afterwards.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

// The accept thread goes first, so no connection can be added once the list is swapped out. A
// second call, such as the destructor's after an explicit Stop, finds nothing left to do. stop_
// stays set, so a stopped server does not serve again.
void TcpServer::Stop() {
    stop_.store(true);
    if (acceptThread_.joinable())
        acceptThread_.join();
    std::vector<Conn> conns;
    {
        std::lock_guard lock(connMutex_);
        conns.swap(conns_);
    }
    for (auto& c : conns)
        c.thread.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void TcpServer::AcceptLoop() {
    while (!stop_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, kTickMs) <= 0)
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Small pieces of a split reply must leave as segments of their own.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(connMutex_);
        // Reap connections that have ended, so a long run does not pile them up.
        std::erase_if(conns_, [](Conn& c) {
            // Only finished threads are joined here, so the accept loop is not held up by a live
            // client; a thread must be joined before its Conn is destroyed. Reaping happens when a
            // new client arrives.
            if (!c.done->load())
                return false;
            c.thread.join();
            return true;
        });
        // Shared by the thread and its list entry, because the entry moves when the vector grows
        // or shrinks.
        auto done = std::make_shared<std::atomic<bool>>(false);
        conns_.push_back({std::thread([this, fd, done] {
                              Serve(fd);
                              done->store(true);
                          }),
                          done});
    }
}

// Leftover bytes of the earlier reply go out ahead of the header, so the client meets them where
// it expects the new reply to begin.
bool TcpServer::SendPlan(int fd, const ReplyPlan& plan, const Bytes& tail) {
    if (!tail.empty() && !WriteAll(fd, tail, stop_))
        return false;
    Bytes out;
    if (options_.header != TcpHeader::None) {
        const auto h = MakeTcpHeader(plan.frame.size());
        out.assign(h.begin(), h.end());
    }
    out.insert(out.end(), plan.frame.begin(), plan.frame.end());
    std::span<const std::uint8_t> bytes(out);
    // The cut counts the header too: of 17 bytes 8 leave, and at least one always does.
    if (plan.cutMidReply)
        bytes = bytes.first(std::max<std::size_t>(1, bytes.size() / 2));
    if (plan.splitPiece == 0)
        return WriteAll(fd, bytes, stop_);
    // Ten bytes in pieces of 4 leave as 4, 4 and 2, with the gap before the second and the third.
    for (std::size_t at = 0; at < bytes.size(); at += plan.splitPiece) {
        if (at > 0)
            std::this_thread::sleep_for(plan.splitGap);
        if (!WriteAll(fd, bytes.subspan(at, std::min(plan.splitPiece, bytes.size() - at)), stop_))
            return false;
    }
    return true;
}

void TcpServer::Serve(int fd) {
    const bool headerIn = options_.header == TcpHeader::Both;
    const std::uint64_t connection = plc_.NewConnection();
    Bytes tail;
    while (!stop_.load()) {
        Bytes prefix(headerIn ? kTcpHeader : 0);
        std::uint8_t head[kFrameHeader];
        if (!ReadAll(fd, prefix, stop_) || !ReadAll(fd, head, stop_))
            break;
        // The length field sits at offset 1 and counts only the data after the frame header.
        const std::size_t n = GetU16(head, 1);
        if (n > kMaxFrameData)
            break;  // a length no frame can have: the stream cannot be resynchronised
        Bytes frame(head, head + kFrameHeader);
        frame.resize(kFrameHeader + n);
        if (!ReadAll(fd, std::span(frame).subspan(kFrameHeader), stop_))
            break;
        const ReplyPlan plan = plc_.Serve(Transport::Tcp, prefix, frame, connection);
        // The link stays open without an answer, and a pending tail waits for the next reply that
        // is sent.
        if (plan.silent || plan.cardError)
            continue;
        const auto delay = options_.replyDelay + plc_.ExtraReplyDelay();
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        // A reply kept back holds the requests behind it too, as a controller
        // that stalls; a stop or a release ends the wait.
        const bool late = plan.lateBy.count() > 0;
        const auto due = std::chrono::steady_clock::now() + plan.lateBy;
        while (late && !stop_.load() && std::chrono::steady_clock::now() < due &&
               plc_.LateReleases() == plan.releasesAtArm)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(5)));
        const bool sent = SendPlan(fd, plan, tail);
        // Replaced even by an empty tail, so leftover bytes are sent only once.
        tail = plan.tail;
        // Counted also when the program has closed the connection meanwhile:
        // its time has come, and no later reply waits for it.
        if (late)
            plc_.CountLateReplySent();
        if (!sent)
            break;
        if (plan.cutMidReply && !plan.keepLinkAfterCut)
            break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace korveld::fakeplc
