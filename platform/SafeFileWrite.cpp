#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::platform {

namespace {

long g_diskFullAfter = -1;

// Links nested deeper than this are taken as a loop.
constexpr int kMaxLinkDepth = 40;

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

// `offset`: the bytes of the file written before these (a copy writes in pieces).
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, std::size_t offset = 0)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (g_diskFullAfter >= 0) {
            const auto full = static_cast<std::size_t>(g_diskFullAfter);
            if (offset + done >= full) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, full - offset - done);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary name is short and fixed for each target: a target whose
// name is as long as the file system allows must still be savable, and a
// temporary file left by a killed save must be found again at the next one.
std::string TemporaryBeside(const std::string& target)
{
    const auto slash = target.find_last_of('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(target)
                                                             : std::string_view(target).substr(slash + 1);
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4)
        tag[static_cast<std::size_t>(i)] = kHex[h & 0xF];
    return FolderOf(target) + ".~" + tag + ".tmp";
}

// After a rename the folder holds the new name only once the folder itself
// is on the disk; a failure here leaves the old or the new file, so it is
// not reported.
void SyncFolderOf(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// Fills a fresh temporary file at `temp` through `write` and flushes it;
// `mode` (when not 0) becomes its permission bits. The file is removed again
// on failure.
bool WriteTemporary(const std::string& temp, const std::function<bool(int fd)>& write, mode_t mode)
{
    // One left by a save that was killed; O_EXCL then never follows a link
    // someone put in its place.
    (void)::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    bool ok = write(fd);
    if (ok && mode != 0 && ::fchmod(fd, mode) != 0)
        ok = false;
    // A full disk may only show at the flush.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        (void)::unlink(temp.c_str());
    return ok;
}

bool WriteTemporary(const std::string& temp, std::span<const std::uint8_t> bytes, mode_t mode)
{
    return WriteTemporary(temp, [bytes](int fd) { return WriteAll(fd, bytes); }, mode);
}

// The finished temporary file takes the name only when nothing has it yet,
// a dangling link included; neither call follows a link at the name. The
// temporary file is gone afterwards either way.
bool TakeFreeName(const std::string& temp, const std::string& path)
{
    bool ok = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the rename flag: a hard link fails the same way.
        ok = ::link(temp.c_str(), path.c_str()) == 0;
        (void)::unlink(temp.c_str());
    } else if (!ok) {
        (void)::unlink(temp.c_str());
    }
    if (ok)
        SyncFolderOf(path);
    return ok;
}

// Copies the rest of an open file to another, a piece at a time.
bool CopyPieces(int from, int to)
{
    std::array<std::uint8_t, kCopyPieceBytes> piece;
    std::size_t written = 0;
    for (;;) {
        const ssize_t n = ::read(from, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(to, std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(n)), written))
            return false;
        written += static_cast<std::size_t>(n);
    }
}

// The file a copy reads: opened without waiting and checked on the
// descriptor, as every read of a file the user names, so that a FIFO or a
// device never holds the copy. -1 when it is no regular file.
int OpenCopySource(const std::string& from)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (source < 0)
        return -1;
    struct stat st {};
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(source);
        return -1;
    }
    return source;
}

} // namespace

void SimulateDiskFullAfter(long bytes)
{
    g_diskFullAfter = bytes;
}

void IgnoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_handler = SIG_IGN;
        sigemptyset(&sa.sa_mask);
        (void)::sigaction(SIGXFSZ, &sa, nullptr);
    });
}

std::string ResolveSaveTarget(const std::string& path)
{
    std::string p = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return p;
        link.resize(static_cast<std::size_t>(n));
        p = link.front() == '/' ? link : FolderOf(p) + link;
    }
    return p;
}

std::string SaveTemporaryPath(const std::string& path)
{
    return TemporaryBeside(ResolveSaveTarget(path));
}

bool WriteFileReplacing(const std::string& path, std::string_view text)
{
    return WriteFileReplacing(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        return false;
    IgnoreFileSizeSignal();
    const std::string target = ResolveSaveTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return false;
        // A read-only file stays as it is, also for a user the permission
        // check lets through.
        if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return false;
    }
    const std::string temp = TemporaryBeside(target);
    // A new file gets the umask's bits from open; an existing one keeps its own.
    if (!WriteTemporary(temp, bytes, exists ? (old.st_mode & 07777) : 0))
        return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        (void)::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        return false;
    IgnoreFileSizeSignal();
    const std::string temp = TemporaryBeside(path);
    if (!WriteTemporary(temp, bytes, 0))
        return false;
    return TakeFreeName(temp, path);
}

bool CopyToNewFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    IgnoreFileSizeSignal();
    const int source = OpenCopySource(from);
    if (source < 0)
        return false;
    const std::string temp = TemporaryBeside(to);
    const bool copied = WriteTemporary(temp, [source](int fd) { return CopyPieces(source, fd); }, 0);
    ::close(source);
    return copied && TakeFreeName(temp, to);
}

bool CopyReplacingFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return false;
    IgnoreFileSizeSignal();
    struct stat old {};
    const bool exists = ::lstat(to.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return false;
        if ((old.st_mode & 0222) == 0 || ::access(to.c_str(), W_OK) != 0)
            return false;
    }
    const int source = OpenCopySource(from);
    if (source < 0)
        return false;
    const std::string temp = TemporaryBeside(to);
    const bool copied = WriteTemporary(
        temp, [source](int fd) { return CopyPieces(source, fd); }, exists ? (old.st_mode & 07777) : 0);
    ::close(source);
    if (!copied)
        return false;
    // rename() replaces a link that took the name meanwhile; it never writes
    // through one.
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        (void)::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(to);
    return true;
}

} // namespace korveld::platform
