#include "platform/FdLink.h"

#include "platform/CancelToken.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace korveld::platform {

FdLink::FdLink(int fd) : fd_(fd)
{
    if (fd >= 0) {
        int fl = fcntl(fd, F_GETFL);
        if (fl >= 0)
            (void)fcntl(fd, F_SETFL, fl | O_NONBLOCK);
        (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
        tty_ = isatty(fd) != 0;
    }
}

FdLink::~FdLink() { FdLink::Close(); }

void FdLink::Close()
{
    int fd = fd_.exchange(-1);
    if (fd >= 0) {
        OnClose(fd);
        ::close(fd);
    }
}

IoResult FdLink::Wait(short events, Deadline deadline, const CancelToken* cancel)
{
    int fd = fd_.load();
    if (fd < 0)
        return IoResult::Error;
    for (;;) {
        if (cancel != nullptr && cancel->IsSignalled())
            return IoResult::Cancelled;
        auto now = Clock::now();
        if (now >= deadline)
            return IoResult::Timeout;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        pollfd p{fd, events, 0};
        int r = CancelToken::Poll(cancel, &p, 1, static_cast<int>(left > 60000 ? 60000 : left));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return IoResult::Error;
        }
        if (cancel != nullptr && cancel->IsSignalled())
            return IoResult::Cancelled;
        if (p.revents & POLLNVAL)
            return IoResult::Error;
        // Hang-up and error are reported by the read or write that follows.
        if (p.revents != 0)
            return IoResult::Ok;
    }
}

IoResult FdLink::Ready(Deadline deadline, const CancelToken* cancel) const
{
    if (fd_.load() < 0)
        return IoResult::Error;
    if (cancel != nullptr && cancel->IsSignalled())
        return IoResult::Cancelled;
    if (Clock::now() >= deadline)
        return IoResult::Timeout;
    return IoResult::Ok;
}

IoResult FdLink::WaitReadable(Deadline deadline, const CancelToken* cancel) { return Wait(POLLIN, deadline, cancel); }

IoResult FdLink::Write(const std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel)
{
    std::size_t done = 0;
    // A socket is tried at once and polled only when it is full. A terminal
    // is always polled first: with VMIN and VTIME 0 its read of nothing
    // returns 0, which on a socket would mean the peer had gone.
    bool mustWait = tty_;
    while (done < n) {
        IoResult w = mustWait ? Wait(POLLOUT, deadline, cancel) : Ready(deadline, cancel);
        // Stopped after part of the data went, the link is left in the middle
        // of it: no cancel or time-out to try again after, but a failure.
        if (w != IoResult::Ok)
            return done > 0 && (w == IoResult::Cancelled || w == IoResult::Timeout) ? IoResult::Error : w;
        mustWait = tty_;
        ssize_t k = ::send(fd_.load(), data + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k < 0 && errno == ENOTSOCK)
            k = ::write(fd_.load(), data + done, n - done);
        if (k < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                mustWait = true;
                continue;
            }
            if (errno == EINTR)
                continue;
            return (errno == EPIPE || errno == ECONNRESET || errno == EIO) ? IoResult::Closed : IoResult::Error;
        }
        if (k == 0)
            return IoResult::Closed;
        done += static_cast<std::size_t>(k);
    }
    afterWrite_.store(true, std::memory_order_relaxed);
    return IoResult::Ok;
}

IoResult FdLink::Read(std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel,
                      std::size_t* got)
{
    std::size_t done = 0;
    IoResult result = IoResult::Ok;
    // On a socket bytes already there are taken without a poll (see Write);
    // right after a request went out its answer is waited for at once, as a
    // read would only find nothing yet.
    bool mustWait = tty_ || afterWrite_.exchange(false, std::memory_order_relaxed);
    while (done < n) {
        IoResult w = mustWait ? Wait(POLLIN, deadline, cancel) : Ready(deadline, cancel);
        if (w != IoResult::Ok) {
            result = w;
            break;
        }
        mustWait = tty_;
        ssize_t k = ::read(fd_.load(), data + done, n - done);
        if (k < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                mustWait = true;
                continue;
            }
            if (errno == EINTR)
                continue;
            // A pty whose other end closed reads EIO.
            result = (errno == EIO || errno == ECONNRESET) ? IoResult::Closed : IoResult::Error;
            break;
        }
        if (k == 0) {
            result = IoResult::Closed;
            break;
        }
        done += static_cast<std::size_t>(k);
    }
    if (got != nullptr)
        *got = done;
    return result;
}

void FdLink::Flush()
{
    int fd = fd_.load();
    if (fd < 0)
        return;
    if (tty_) {
        (void)tcflush(fd, TCIOFLUSH);
        return;
    }
    std::uint8_t sink[512];
    for (;;) {
        ssize_t k = ::read(fd, sink, sizeof sink);
        if (k <= 0)
            break;
    }
}

} // namespace korveld::platform

namespace korveld::platform {

void FdLink::FlushInput()
{
    int fd = fd_.load();
    if (fd >= 0 && tty_)
        (void)tcflush(fd, TCIFLUSH);
    else
        Flush();
}

void FdLink::Drain(Deadline deadline)
{
    int fd = fd_.load();
    if (fd < 0 || !tty_)
        return;
    for (;;) {
        int queued = 0;
        if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0 || Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace korveld::platform
