/*
 * Open vets an inherited descriptor and stores it in fd_ only after its type and flags are
 * settled; Post writes through that field, and Controller gives its callers one shared channel.
 */
#include "app/shell/ControllingChannel.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::app {

void ControllingChannel::Open(int fd)
{
    // Cleared first, so a refused descriptor leaves the channel unset even after an earlier Open
    // that worked.
    fd_ = -1;
    if (fd <= 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
        return;
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    fd_ = fd;
}

bool ControllingChannel::Post(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) const
{
    if (fd_ < 0)
        return false;
    unsigned char b[12];
    const std::uint32_t v[3] = {msg, wParam, lParam};
    // The low byte goes first whatever the host's byte order: 0x140C is sent as 0C 14 00 00.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            b[i * 4 + k] = static_cast<unsigned char>((v[i] >> (8 * k)) & 0xFF);
    return ::write(fd_, b, sizeof b) == static_cast<ssize_t>(sizeof b);
}

void ControllingChannel::IgnoreSigPipe() { std::signal(SIGPIPE, SIG_IGN); }

ControllingChannel& Controller()
{
    static ControllingChannel channel;
    return channel;
}

} // namespace korveld::app
