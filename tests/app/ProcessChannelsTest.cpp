#include "app/ControllingChannel.h"
#include "app/SingleInstance.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korveld::app {
namespace {

std::string TempRuntimeDir()
{
    char tmpl[] = "/tmp/korveld_rt_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return d != nullptr ? d : "";
}

TEST(SingleInstance, PlainSecondStartHandsItsFilesOver)
{
    const std::string dir = TempRuntimeDir();
    const std::string sock = dir + "/korveld/instance.sock";
    SingleInstanceServer server;
    ASSERT_TRUE(server.Listen(sock));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/korveld").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    SingleInstanceServer second;
    EXPECT_FALSE(second.Listen(sock)) << "one program listens";

    pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir("/tmp");
        ::_exit(HandOverToRunningInstance(sock, {"rel.kdt", "/abs/b.ksq"}) ? 0 : 1);
    }
    // The first peer is the second server's probe, which sends nothing.
    auto cmds = server.AcceptCommands(std::chrono::milliseconds(3000));
    if (cmds.empty())
        cmds = server.AcceptCommands(std::chrono::milliseconds(3000));
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], "[open(\"/tmp/rel.kdt\")]");
    EXPECT_EQ(cmds[1], "[open(\"/abs/b.ksq\")]");
    std::filesystem::remove_all(dir);
}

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
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(HandOverToRunningInstance(sock, {"/x/a.kdt"}) ? 0 : 1);
    }
    const auto cmds = server.AcceptCommands(std::chrono::milliseconds(3000));
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(cmds.empty());
    EXPECT_EQ(server.RefusedPeers(), 1);
    EXPECT_NE(WEXITSTATUS(status), 3);
    std::filesystem::remove_all(dir);
}

TEST(SingleInstance, UnsafeFolderIsRefused)
{
    const std::string dir = TempRuntimeDir();
    ASSERT_EQ(::symlink("/tmp", (dir + "/korveld").c_str()), 0);
    SingleInstanceServer server;
    EXPECT_FALSE(server.Listen(dir + "/korveld/instance.sock"));
    std::filesystem::remove_all(dir);
}

std::vector<std::uint8_t> ReadAvailable(int fd)
{
    std::vector<std::uint8_t> out;
    std::uint8_t b[256];
    ssize_t n;
    while ((n = ::read(fd, b, sizeof b)) > 0)
        out.insert(out.end(), b, b + n);
    return out;
}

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
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i)
        posted += ch.Post(kMsgDrivenJobDone, 0, 0) ? 1 : 0;
    EXPECT_LT(posted, 20000) << "a full pipe drops";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(ReadAvailable(p[0]).size() % 12, 0u) << "never half a message";
    ::close(p[0]);
    ::close(p[1]);
}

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
