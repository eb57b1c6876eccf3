/*
 * Turns a host and port into a connected, non-blocking socket owned by a TcpLink. Connect resolves
 * the host, then tries the addresses in list order under one shared deadline, closing each socket
 * that fails before moving on.
 */
#include "platform/TcpLink.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korveld::platform {

std::unique_ptr<TcpLink> TcpLink::Connect(const std::string& host, int port, std::chrono::milliseconds timeout)
{
    if (host.empty() || port <= 0 || port > 65535)
        return nullptr;
    // Taken before the name lookup, so time spent there reduces what is left for connecting.
    Deadline deadline = DeadlineAfter(timeout);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr)
        return nullptr;
    int connected = -1;
    for (addrinfo* ai = list; ai != nullptr && connected < 0; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        int r = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            for (;;) {
                // Recomputed on each turn, so a poll interrupted by a signal resumes with the
                // remaining time only. Fractions are cut off: 0.4 ms left counts as 0 and ends the
                // wait.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0)
                    break;
                pollfd p{fd, POLLOUT, 0};
                int k = poll(&p, 1, static_cast<int>(left));
                if (k < 0 && errno == EINTR)
                    continue;
                // Writable only means the attempt has finished; SO_ERROR tells whether it
                // succeeded. A refused connection also ends up here, with r still -1.
                if (k == 1) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                        r = 0;
                }
                break;
            }
        }
        if (r == 0) {
            int one = 1;
            // Request frames are small and each waits for its reply.
            (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            connected = fd;
        } else {
            ::close(fd);
        }
        // With a 5000 ms time-out, a first address that never answers uses it all and the second
        // is not tried.
        if (Clock::now() >= deadline)
            break;
    }
    freeaddrinfo(list);
    if (connected < 0)
        return nullptr;
    return std::make_unique<TcpLink>(connected);
}

} // namespace korveld::platform
