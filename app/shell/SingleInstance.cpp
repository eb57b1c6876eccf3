/*
 * Passes file names from a second start to the running program over a Unix stream socket. The
 * sender writes open commands, each ended by a NUL, and the server splits the stream at those
 * NULs. Listen has to succeed first; AcceptPeers then gives each connection an id, ReadPeer
 * gathers its bytes and returns the finished commands, and DropExpiredPeers closes those that took
 * too long. Callers hold ids rather than pointers, because peers_ moves its elements as it grows
 * and shrinks.
 */
#include "app/shell/SingleInstance.h"

#include "app/shell/DdeCommand.h"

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

// Bounds a peer's buffer as measured before finished commands are split off, so several commands
// arriving in one ReadPeer count together.
constexpr std::size_t kMaxCommandBytes = 64 * 1024;

std::string ParentOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folder must be ours and closed to everyone else.
bool EnsurePrivateFolder(const std::string& dir)
{
    // Only the last level of the path is created. An entry that exists already passes here and is
    // judged by the checks below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // The mask picks the group and other bits: mode 0755 leaves 0055 and is tightened to 0700,
    // while 0700 leaves 0 and is not touched.
    if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

bool FillAddress(const std::string& path, sockaddr_un& a)
{
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    // The array must also hold the closing NUL, so a path exactly as long as sun_path is refused
    // rather than cut short.
    if (path.size() >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The caller owns the returned descriptor and must close it; -1 covers a path that is too long as
// well as a failed connection.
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
    // The kernel supplies these credentials, recorded when the connection was made, so they do not
    // depend on anything the peer sends.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        // MSG_NOSIGNAL turns a vanished reader into an error return instead of a SIGPIPE that
        // could end the process. A send may take only part of the bytes, hence the loop.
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
    for (const Peer& p : peers_)
        ::close(p.fd);
    // fd_ is set only once Listen has succeeded, so a server that was turned away leaves the
    // running program's socket file in place.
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
    // Non-blocking, so that AcceptPeers can empty the queue and stop at EAGAIN instead of waiting
    // for the next connection.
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

std::vector<std::uint64_t> SingleInstanceServer::AcceptPeers(std::chrono::steady_clock::time_point now)
{
    std::vector<std::uint64_t> ids;
    if (fd_ < 0)
        return ids;
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode; without
        // the flag here, recv in ReadPeer would wait on an idle peer.
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break; // EAGAIN: no one else waits
        }
        if (!PeerIsSameUser(c)) {
            ++refused_;
            ::close(c);
            continue;
        }
        Peer p;
        // Ids count up from 1 and are not handed out again when a peer goes, so a stale id finds
        // nothing rather than a newer peer.
        p.id = nextId_++;
        p.fd = c;
        p.deadline = now + kPeerDeadline;
        ids.push_back(p.id);
        peers_.push_back(std::move(p));
    }
    return ids;
}

// The pointer holds only until peers_ next changes.
SingleInstanceServer::Peer* SingleInstanceServer::Find(std::uint64_t id)
{
    for (Peer& p : peers_)
        if (p.id == id)
            return &p;
    return nullptr;
}

const SingleInstanceServer::Peer* SingleInstanceServer::Find(std::uint64_t id) const
{
    for (const Peer& p : peers_)
        if (p.id == id)
            return &p;
    return nullptr;
}

int SingleInstanceServer::PeerFd(std::uint64_t id) const
{
    const Peer* p = Find(id);
    return p != nullptr ? p->fd : -1;
}

std::optional<std::chrono::steady_clock::time_point> SingleInstanceServer::PeerDeadline(std::uint64_t id) const
{
    const Peer* p = Find(id);
    if (p == nullptr)
        return std::nullopt;
    return p->deadline;
}

SingleInstanceServer::PeerRead SingleInstanceServer::ReadPeer(std::uint64_t id)
{
    PeerRead r;
    Peer* p = Find(id);
    if (p == nullptr) {
        // An unknown id counts as done, so a late call for a dropped peer ends the same way as a
        // closed connection.
        r.done = true;
        return r;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(p->fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // 0 means the peer closed its sending end, a negative value a real error. Commands
        // completed before either are still returned below.
        if (n <= 0) {
            r.done = true;
            break;
        }
        p->data.append(buf, static_cast<std::size_t>(n));
        if (p->data.size() > kMaxCommandBytes) {
            r.done = true;
            break;
        }
    }
    // Complete commands go out at once; the rest waits for more bytes.
    std::size_t start = 0;
    // With ab, NUL, NUL, cd in the buffer, ab goes out, the empty piece between the NULs is
    // skipped and cd stays for the next read.
    for (std::size_t i = 0; i < p->data.size(); ++i) {
        if (p->data[i] == '\0') {
            if (i > start)
                r.commands.emplace_back(p->data.substr(start, i - start));
            start = i + 1;
        }
    }
    p->data.erase(0, start);
    // This comes last because it erases the element p points to.
    if (r.done)
        DropPeer(id);
    return r;
}

std::vector<std::uint64_t> SingleInstanceServer::DropExpiredPeers(std::chrono::steady_clock::time_point now)
{
    std::vector<std::uint64_t> ids;
    for (const Peer& p : peers_)
        if (p.deadline <= now)
            ids.push_back(p.id);
    // Dropping erases from peers_, so the ids are collected first and the loop above never walks a
    // changing vector.
    for (std::uint64_t id : ids)
        DropPeer(id);
    return ids;
}

void SingleInstanceServer::DropPeer(std::uint64_t id)
{
    for (auto it = peers_.begin(); it != peers_.end(); ++it)
        if (it->id == id) {
            ::close(it->fd);
            peers_.erase(it);
            return;
        }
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
    // With a null buffer getcwd allocates the text itself, hence the free. If it fails, cwd stays
    // empty and relative names are sent as they are.
    if (char* d = ::getcwd(nullptr, 0)) {
        cwd = d;
        std::free(d);
    }
    std::string data;
    for (const auto& f : files) {
        // The running program may have another current folder: a.ksq started from /home/u is sent
        // as /home/u/a.ksq.
        std::string path = (!f.empty() && f[0] == '/') || cwd.empty() ? f : cwd + "/" + f;
        data += MakeOpenCommand(path);
        data.push_back('\0');
    }
    // The shutdown that follows shows the reader an end of stream, on which ReadPeer closes its
    // side, and that close wakes the poll. The result says only that the bytes were sent, not that
    // they were read.
    bool ok = WriteAll(fd, data.data(), data.size());
    ::shutdown(fd, SHUT_WR);
    // Wait (bounded) until the running program has read everything.
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 2000);
    ::close(fd);
    return ok;
}

} // namespace korveld::app
