/*
 * Passes file names from a second start of the program to the one already running, over a Unix
 * domain socket. The running side binds the socket in Listen and then serves at most one peer per
 * AcceptCommands call. The starting side connects in HandOverToRunningInstance, turns the files
 * into open commands, each ended by a NUL byte, and sends them. Each side compares the other's
 * user id with its own before commands are sent or read.
 */
#include "app/SingleInstance.h"

#include "app/DdeCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korveld::app {

namespace {

constexpr std::size_t kMaxCommandBytes = 64 * 1024;

std::string ParentOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder must be ours and closed to everyone else.
bool EnsurePrivateFolder(const std::string& dir)
{
    // An existing folder is accepted here and judged by the checks below. Only the last level is
    // made, so its parent must exist already.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow links, so a symbolic link in the folder's place fails the directory
    // test.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

bool FillAddress(const std::string& path, sockaddr_un& a)
{
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    // sun_path must hold the path and its closing NUL, so a path as long as the array is refused
    // rather than cut short.
    if (path.size() >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectTo(const std::string& path)
{
    sockaddr_un a{};
    if (!FillAddress(path, a))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PeerIsSameUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the user id the kernel recorded for the connection, not something the peer
    // sends.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default
        // ends the process. send may take only part of the bytes, hence the loop.
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

std::optional<std::string> DefaultInstanceSocketPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir == nullptr || *dir == '\0')
        return std::nullopt;
    return std::string(dir) + "/korveld/instance.sock";
}

SingleInstanceServer::~SingleInstanceServer()
{
    // fd_ is set only when Listen succeeds, so a server that never listened does not remove the
    // socket of another program.
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

bool SingleInstanceServer::Listen(const std::string& socketPath)
{
    if (!EnsurePrivateFolder(ParentOf(socketPath)))
        return false;
    sockaddr_un a{};
    if (!FillAddress(socketPath, a))
        return false;
    // Someone answers there: that program is the running one.
    if (int probe = ConnectTo(socketPath); probe >= 0) {
        ::close(probe);
        return false;
    }
    ::unlink(socketPath.c_str()); // a socket left by a program that died
    // Non-blocking, so accept4 returns at once if the waiting peer has gone between the poll and
    // the accept.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    ::chmod(socketPath.c_str(), 0600);
    fd_ = fd;
    path_ = socketPath;
    return true;
}

std::vector<std::string> SingleInstanceServer::AcceptCommands(std::chrono::milliseconds timeout)
{
    std::vector<std::string> commands;
    if (fd_ < 0)
        return commands;
    // One deadline covers both the wait for a peer and the reading: with a time-out of 100 ms, a
    // peer that arrives after 80 ms has about 20 ms left to send.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    {
        pollfd lp{fd_, POLLIN, 0};
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
        if (::poll(&lp, 1, static_cast<int>(ms)) <= 0)
            return commands;
    }
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0)
        return commands;
    if (!PeerIsSameUser(c)) {
        ++refused_;
        ::close(c);
        return commands;
    }
    std::string data;
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{c, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero means the peer has closed its sending side, which is the normal end of the data.
        if (n <= 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
        // Tested after the append, so data can pass 64 KiB by up to one buffer before reading
        // stops; the complete commands in it are still returned.
        if (data.size() > kMaxCommandBytes)
            break;
    }
    ::close(c);
    // Only complete commands count; a peer cut off mid-way leaves its rest.
    std::size_t start = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // For a NUL b NUL c this gives a and b: c has no ending byte and is dropped. Two NULs in a
        // row add no empty command.
        if (data[i] == '\0') {
            if (i > start)
                commands.emplace_back(data.substr(start, i - start));
            start = i + 1;
        }
    }
    return commands;
}

bool MayHandOver(bool hasOptions, const std::vector<std::string>& files) { return !hasOptions && !files.empty(); }

bool HandOverToRunningInstance(const std::string& socketPath, const std::vector<std::string>& files)
{
    int fd = ConnectTo(socketPath);
    if (fd < 0)
        return false;
    if (!PeerIsSameUser(fd)) {
        ::close(fd);
        return false;
    }
    std::string cwd;
    // Given a null buffer, getcwd allocates the string itself, so it is freed here after the copy.
    if (char* d = ::getcwd(nullptr, 0)) {
        cwd = d;
        std::free(d);
    }
    std::string data;
    for (const auto& f : files) {
        // The running program may have another current folder, so a.ksq started in /home/x is sent
        // as /home/x/a.ksq. When the current folder cannot be read, the name goes out unchanged.
        std::string path = (!f.empty() && f[0] == '/') || cwd.empty() ? f : cwd + "/" + f;
        data += MakeOpenCommand(path);
        data.push_back('\0');
    }
    // The result covers the sending only; the wait below does not change it. Shutting down the
    // sending side then gives the reader its end of data, without which it would read on until its
    // time-out.
    bool ok = WriteAll(fd, data.data(), data.size());
    ::shutdown(fd, SHUT_WR);
    // Wait (bounded) until the running program has read everything.
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 2000);
    ::close(fd);
    return ok;
}

} // namespace korveld::app
