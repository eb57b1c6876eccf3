#include "platform/RegularFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::platform {

namespace {

// Opened without waiting (a FIFO with no writer would hold open() for ever)
// and checked on the descriptor, so the file checked is the one read.
int OpenRegular(const std::string& path)
{
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool IsReadableRegularFile(const std::string& path)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return bytes;
}

} // namespace korveld::platform
