#include "platform/RegularFileRead.h"

#include <algorithm>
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

// Reads at most maxBytes from an open regular file and closes it; room for
// `expected` bytes is made at once, so that a large file is not copied from
// buffer to ever larger buffer.
std::optional<std::vector<std::uint8_t>> ReadOpened(int fd, std::size_t maxBytes, std::size_t expected = 0)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min(expected, maxBytes));
    std::uint8_t buf[65536];
    while (bytes.size() < maxBytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - bytes.size()));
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

} // namespace

bool IsReadableRegularFile(const std::string& path)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    const std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return ReadOpened(fd, maxBytes, size);
}

std::optional<std::vector<std::uint8_t>> ReadWholeRegularFile(const std::string& path, std::size_t largest)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > largest) {
        ::close(fd);
        return std::nullopt;
    }
    const std::size_t limit = largest == SIZE_MAX ? largest : largest + 1;
    auto bytes = ReadOpened(fd, limit, static_cast<std::size_t>(st.st_size));
    if (bytes && bytes->size() > largest)
        return std::nullopt;
    return bytes;
}

} // namespace korveld::platform
