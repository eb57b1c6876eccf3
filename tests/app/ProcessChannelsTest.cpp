/*
 * Checks the two ways the program talks to other processes: a Unix socket over which a second
 * start hands its files to the running one, and a descriptor on which a controlling program
 * receives fixed-size messages. In the socket tests a server listens in a fresh folder, a client
 * connects from a child process, a thread or the test itself, and Serve plays the event loop that
 * accepts, reads and drops peers. The server does nothing between calls, so a test has to run
 * Serve for a hand-over to be taken. The channel tests write into pipes and compare the bytes that
 * come out.
 */
#include "app/shell/ControllingChannel.h"
#include "app/shell/SingleInstance.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korveld::app {
namespace {

// Each call makes a new folder, so no two tests meet on one socket path. The caller removes it.
std::string TempRuntimeDir()
{
    // A writable array, since mkdtemp puts the chosen name over the X's in place.
    char tmpl[] = "/tmp/korveld_rt_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return d != nullptr ? d : "";
}

using Clock = std::chrono::steady_clock;

// The event loop's part: waits for the listening socket or a peer to be
// readable, as the program's notifiers do, until `enough` holds (or the hang
// guard passes). The server is told the time `clock` gives: a clock that
// stands still keeps every peer's deadline away.
std::vector<std::string> Serve(SingleInstanceServer& server,
                               const std::function<bool(const std::vector<std::string>&)>& enough,
                               const std::function<Clock::time_point()>& clock = [] { return Clock::now(); })
{
    std::vector<std::string> cmds;
    std::vector<std::uint64_t> peers;
    // The guard runs on the real clock, not on `clock`; with a clock that stands still the loop
    // would otherwise have no end.
    const auto end = Clock::now() + testsupport::kHangGuard;
    while (!enough(cmds) && Clock::now() < end) {
        // Rebuilt each round: slot 0 is the listening socket and slot i belongs to peers[i - 1].
        std::vector<pollfd> fds{{server.Fd(), POLLIN, 0}};
        for (auto id : peers)
            fds.push_back({server.PeerFd(id), POLLIN, 0});
        // The 20 ms limit lets `enough` and the deadlines be looked at again even when no
        // descriptor stirs.
        if (::poll(fds.data(), fds.size(), 20) < 0)
            break;
        const auto now = clock();
        // Known peers are read before new ones are accepted. AcceptPeers makes `peers` longer, and
        // the erase below shifts it, so both must come after this loop, which relies on the
        // positions in `fds`.
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents != 0) {
                auto r = server.ReadPeer(peers[i - 1]);
                cmds.insert(cmds.end(), r.commands.begin(), r.commands.end());
            }
        // Comes after the reading, so a command that is already there when the deadline falls is
        // still taken.
        server.DropExpiredPeers(now);
        if (fds[0].revents != 0)
            for (auto id : server.AcceptPeers(now))
                peers.push_back(id);
        // A negative descriptor means the server has let the peer go, after its command or at its
        // deadline.
        std::erase_if(peers, [&](std::uint64_t id) { return server.PeerFd(id) < 0; });
    }
    return cmds;
}

// The program closed its end: the end of the stream (or a reset), never
// "nothing yet".
bool ClosedByThePeer(int fd)
{
    char c = 0;
    // Without MSG_DONTWAIT a connection that is open but silent would block here; with it recv
    // fails with EAGAIN and the answer is false.
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// A client that connects and says nothing. Returns a descriptor the caller must close, or -1. The
// connection can stand before the server accepts it, as the kernel queues it on the listening
// socket.
int ConnectRaw(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The relative name must arrive as a full path, built from the second start's own folder, because
// the running program may stand in another one.
TEST(SingleInstance, PlainSecondStartHandsItsFilesOver)
{
    const std::string dir = TempRuntimeDir();
    const std::string sock = dir + "/korveld/instance.sock";
    SingleInstanceServer server;
    ASSERT_TRUE(server.Listen(sock));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/korveld").c_str(), &st), 0);
    // Listen made this folder itself, open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    SingleInstanceServer second;
    // The refused Listen must also leave the first server's socket in place, as the hand-over
    // below still goes through it.
    EXPECT_FALSE(second.Listen(sock)) << "one program listens";

    // A child process has a current folder of its own: after chdir to /tmp, rel.kdt has to become
    // /tmp/rel.kdt while the test stays where it is. _exit ends the child without running the test
    // program's own cleanup.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir("/tmp");
        ::_exit(HandOverToRunningInstance(sock, {"rel.kdt", "/abs/b.ksq"}) ? 0 : 1);
    }
    // The second server's probe sent nothing and is simply dropped.
    auto cmds = Serve(server, [](const auto& c) { return c.size() >= 2; });
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], "[open(\"/tmp/rel.kdt\")]");
    EXPECT_EQ(cmds[1], "[open(\"/abs/b.ksq\")]");
    std::filesystem::remove_all(dir);
}

TEST(SingleInstance, IdlePeersNeitherDelayAnotherNorStayPastTheirDeadline)
{
    const std::string dir = TempRuntimeDir();
    const std::string sock = dir + "/korveld/instance.sock";
    SingleInstanceServer server;
    ASSERT_TRUE(server.Listen(sock));
    // Eight peers that say nothing, and one that stops inside its command.
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(ConnectRaw(sock));
    const int partial = ConnectRaw(sock);
    ASSERT_GE(partial, 0);
    // The closing quote, bracket and square bracket are left out, so the command never becomes
    // complete.
    const std::string half = "[open(\"/x/half.ksq";
    ASSERT_EQ(::send(partial, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
    for (int fd : idle)
        ASSERT_GE(fd, 0);

    // The idle peers are taken first; then the real open comes. The server's
    // clock stands still meanwhile: no deadline of theirs comes, so an open
    // that waited for them would never be served.
    const Clock::time_point start = Clock::now();
    const auto stopped = [start] { return start; };
    (void)Serve(server, [&](const auto&) { return server.PeerCount() == 9; }, stopped);
    ASSERT_EQ(server.PeerCount(), 9u);
    bool handed = false;
    // The hand-over runs in its own thread while this one serves it. `handed` is read only after
    // the join.
    std::thread shell([&] { handed = HandOverToRunningInstance(sock, {"/x/real.ksq"}); });
    auto cmds = Serve(server, [](const auto& c) { return !c.empty(); }, stopped);
    // Nine silent peers, or ten if the one that handed its file over is still counted; hence the
    // "at least" below.
    const std::size_t waiting = server.PeerCount();
    shell.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(cmds, std::vector<std::string>{"[open(\"/x/real.ksq\")]"});
    EXPECT_GE(waiting, 9u) << "the idle peers wait for their deadline";

    // At their deadline they go; the half command is never run.
    const auto past = [start] { return start + SingleInstanceServer::kPeerDeadline + std::chrono::milliseconds(1); };
    // All nine were accepted at the time `start`, so one millisecond past the deadline counted
    // from there drops them together, with no real waiting.
    cmds = Serve(server, [&](const auto&) { return server.PeerCount() == 0; }, past);
    EXPECT_TRUE(cmds.empty());
    EXPECT_EQ(server.PeerCount(), 0u);
    EXPECT_TRUE(ClosedByThePeer(partial));
    for (int fd : idle) {
        EXPECT_TRUE(ClosedByThePeer(fd));
        ::close(fd);
    }
    ::close(partial);
    std::filesystem::remove_all(dir);
}

// The first argument says whether the start had options. Only a start without options and with at
// least one file may be handed over.
TEST(SingleInstance, StartWithOptionsIsNeverHandedOver)
{
    EXPECT_TRUE(MayHandOver(false, {"a.ksq"}));
    EXPECT_FALSE(MayHandOver(true, {"a.ksq"}));
    EXPECT_FALSE(MayHandOver(false, {}));
}

TEST(SingleInstance, NoServerMeansNoHandOver)
{
    const std::string dir = TempRuntimeDir();
    EXPECT_FALSE(HandOverToRunningInstance(dir + "/korveld/instance.sock", {"a.kdt"}));
    std::filesystem::remove_all(dir);
}

// Needs root, because the child has to become another user before it connects.
TEST(SingleInstance, PeerOfAnotherUserIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs to switch users";
    const std::string dir = TempRuntimeDir();
    const std::string sock = dir + "/korveld/instance.sock";
    SingleInstanceServer server;
    ASSERT_TRUE(server.Listen(sock));
    // Even with the folder opened up, the peer's user is checked.
    ::chmod((dir).c_str(), 0755);
    ::chmod((dir + "/korveld").c_str(), 0755);
    ::chmod(sock.c_str(), 0777);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group. Exit code 3 keeps a failed switch apart from the hand-over's own
        // result.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(HandOverToRunningInstance(sock, {"/x/a.kdt"}) ? 0 : 1);
    }
    const auto cmds = Serve(server, [&](const auto&) { return server.RefusedPeers() > 0; });
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(cmds.empty());
    EXPECT_EQ(server.RefusedPeers(), 1);
    // Only the switch of user is checked here; the refusal itself is proved by the server's
    // counter and the empty command list.
    EXPECT_NE(WEXITSTATUS(status), 3);
    std::filesystem::remove_all(dir);
}

// The folder's name is a symbolic link to /tmp. Listen has to refuse it, not follow it and put the
// socket there.
TEST(SingleInstance, UnsafeFolderIsRefused)
{
    const std::string dir = TempRuntimeDir();
    ASSERT_EQ(::symlink("/tmp", (dir + "/korveld").c_str()), 0);
    SingleInstanceServer server;
    EXPECT_FALSE(server.Listen(dir + "/korveld/instance.sock"));
    // remove_all deletes the link itself and does not follow it into /tmp.
    std::filesystem::remove_all(dir);
}

// Reads until read gives 0 or fails. The descriptor must be non-blocking or have its writing end
// closed, or the last read would wait.
std::vector<std::uint8_t> ReadAvailable(int fd)
{
    std::vector<std::uint8_t> out;
    std::uint8_t b[256];
    ssize_t n;
    while ((n = ::read(fd, b, sizeof b)) > 0)
        out.insert(out.end(), b, b + n);
    return out;
}

// A message is three 32-bit numbers, lowest byte first, with nothing between messages: 0x01020304
// goes out as 4, 3, 2, 1, and the first message's number, 0x140C, as 0x0C, 0x14, 0, 0.
TEST(ControllingChannel, TwelveLittleEndianBytesPerMessage)
{
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    ControllingChannel ch;
    ch.Open(p[1]);
    ASSERT_TRUE(ch.IsSet());
    EXPECT_TRUE(ch.Post(kMsgTransferWindow, 1, 0x01020304));
    EXPECT_TRUE(ch.Post(kMsgProgramEnds, 0, 0));
    const auto got = ReadAvailable(p[0]);
    const std::vector<std::uint8_t> expected = {0x0C, 0x14, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1,
                                                0x0F, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(got, expected);
    ::close(p[0]);
    ::close(p[1]);
}

TEST(ControllingChannel, FailedWritesAreDroppedWithoutStalling)
{
    // Must come before the first Post: by default a write to a pipe without a reader ends the
    // process with SIGPIPE.
    ControllingChannel::IgnoreSigPipe();
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ControllingChannel ch;
    ch.Open(p[1]);
    ::close(p[0]);
    EXPECT_FALSE(ch.Post(kMsgDrivenJobDone, 0, 0)) << "reader gone: EPIPE, no signal";

    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    ch.Open(p[1]);
    int posted = 0;
    const auto t0 = Clock::now();
    // 20000 messages of 12 bytes are 240000 bytes, more than the 65536 a Linux pipe holds by
    // default, and nobody reads meanwhile.
    for (int i = 0; i < 20000; ++i)
        posted += ch.Post(kMsgDrivenJobDone, 0, 0) ? 1 : 0;
    EXPECT_LT(posted, 20000) << "a full pipe drops";
    EXPECT_LT(Clock::now() - t0, testsupport::kHangGuard) << "a full pipe never blocks";
    // A pipe takes a write of at most PIPE_BUF bytes whole or not at all, so 12-byte writes leave
    // a multiple of 12.
    EXPECT_EQ(ReadAvailable(p[0]).size() % 12, 0u) << "never half a message";
    ::close(p[0]);
    ::close(p[1]);
}

// Open takes a pipe or a socket. After 0, a device or a number that is no open descriptor the
// channel stays unset, and Post then just returns false. The same object is opened again and
// again, so each Open has to decide anew.
TEST(ControllingChannel, NoProgramOrNotAPipe)
{
    ControllingChannel ch;
    ch.Open(0);
    EXPECT_FALSE(ch.IsSet());
    EXPECT_FALSE(ch.Post(kMsgProgramEnds, 0, 0));
    int fd = ::open("/dev/null", O_WRONLY);
    ch.Open(fd);
    EXPECT_FALSE(ch.IsSet());
    ::close(fd);
    ch.Open(987);
    EXPECT_FALSE(ch.IsSet());
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ch.Open(sv[0]);
    EXPECT_TRUE(ch.IsSet());
    ::close(sv[0]);
    ::close(sv[1]);
}

} // namespace
} // namespace korveld::app
