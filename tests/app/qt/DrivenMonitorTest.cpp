// The built program in run mode 1, as a controlling program starts it, and
// the simulated controller, each as its own process: the program connects,
// reads the controller's ladder program into its online window and watches
// it in monitor mode, without a key pressed. What the controller receives is
// what it logs; the monitor's bit read is written out by hand from the
// command layout and the device addresses (X000 at 0x3001, Y010 at 0x3003).
#include "support/HangGuard.h"
#include "support/QtTestApp.h"
#include "ladder/GoldenImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process with its stdout on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string pending;
    std::vector<std::string> lines;

    // Reads what is there within ms; the complete lines go to `lines`.
    void Read(int ms)
    {
        pollfd p{out, POLLIN, 0};
        if (out < 0 || ::poll(&p, 1, ms) <= 0)
            return;
        char buf[4096];
        const ssize_t n = ::read(out, buf, sizeof buf);
        if (n > 0)
            pending.append(buf, static_cast<std::size_t>(n));
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    void End(int signal)
    {
        if (pid > 0) {
            ::kill(pid, signal);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (out >= 0)
            ::close(out);
        pid = -1;
        out = -1;
    }
};

Child Start(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& workDir)
{
    Child c;
    int out[2];
    if (::pipe(out) != 0)
        return c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0)
            ::_exit(120);
        for (const auto& [k, v] : env)
            ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<std::string> all = args;
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    ::close(out[1]);
    c.out = out[0];
    return c;
}

//   X000 ----( Y010 )
//   END
std::vector<std::uint8_t> ProgramFile()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY word 1 as Y
    img.Code({0x8000, 0xC010, 0xFFFF});
    return img.Finish();
}

// Command 0x02 (bit read), length 5, X000 and Y010, memory area 0.
constexpr const char* kBitRead = "request 02 00 05 30 01 30 03 00";

TEST(DrivenMonitor, RunModeOneWatchesTheControllersProgramWithoutAKeyPressed)
{
    const std::string home = korveld::testsupport::MakeTempDir("driven");
    ASSERT_FALSE(home.empty());
    for (const char* d : {"/cfg", "/work", "/run"})
        fs::create_directories(home + d);
    fs::permissions(home + "/run", fs::perms::owner_all);
    const std::string program = home + "/plc.ksq";
    {
        const auto bytes = ProgramFile();
        std::ofstream(program, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Child plc = Start({KORVELD_FAKEPLC, "--tcp", "127.0.0.1:0", "--program", program, "--log-requests"}, {}, {});
    ASSERT_GT(plc.pid, 0);
    std::string port;
    for (auto until = Clock::now() + testsupport::kHangGuard; port.empty() && Clock::now() < until;) {
        plc.Read(50);
        for (const auto& l : plc.lines)
            if (l.rfind("tcp 127.0.0.1:", 0) == 0)
                port = l.substr(14);
    }
    ASSERT_FALSE(port.empty()) << "fakeplc did not say where it listens";

    Child korveld = Start({KORVELD_PROGRAM, "/MD:1", "/IP:127.0.0.1", "/PT:" + port},
                          {{"QT_QPA_PLATFORM", "offscreen"},
                           {"QT_PLUGIN_PATH", KORVELD_TEST_PLUGINS},
                           {"QT_QPA_GENERIC_PLUGINS", "korveld-driver"},
                           {"KORVELD_DRIVE", ""},
                           {"XDG_CONFIG_HOME", home + "/cfg"},
                           {"XDG_RUNTIME_DIR", home + "/run"}},
                          home + "/work");
    ASSERT_GT(korveld.pid, 0);

    // The connection, the program read, then the monitor's cycle; only a
    // program that hangs meets the guard.
    const auto count = [&plc] {
        std::size_t n = 0;
        for (const auto& l : plc.lines)
            n += l == kBitRead ? 1 : 0;
        return n;
    };
    for (auto until = Clock::now() + testsupport::kHangGuard; count() < 3 && Clock::now() < until;) {
        plc.Read(20);
        korveld.Read(0);
    }
    korveld.Read(0);
    std::string said, received;
    for (const auto& l : korveld.lines)
        said += l + "\n";
    for (const auto& l : plc.lines)
        received += l + "\n";
    korveld.End(SIGKILL);
    plc.End(SIGTERM);

    EXPECT_GE(count(), 3u) << "no monitor cycle; the controller received:\n" << received << "it said:\n" << said;
    EXPECT_EQ(said.find("BOX "), std::string::npos) << said;
}

} // namespace
} // namespace korveld::app
