// The built program as its own process, offscreen, driven by the tests' input
// plugin: it must end, with code 0 and its settings written, when its main
// window is closed as a window manager closes it and on File > Exit, in every
// run mode, also while a controller is connected and polled, and while
// communication error boxes are up; a read cycle that keeps failing shows one
// box, and a controller that went away is found again when it is back.
#include "support/HangGuard.h"
#include "ladder/GoldenImage.h"
#include "tools/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ProcessRun {
    std::vector<std::string> lines; // what the driver reported
    std::optional<int> exitCode;    // none: still running at the bound (then killed)
    Clock::duration afterLastStep{};
};

std::string MakeDir(const char* tag)
{
    std::string t = "/tmp/korveld_" + std::string(tag) + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    return d != nullptr ? d : "";
}

// Starts the program in workDir with the steps; waits at most startBound for
// the steps and endBound after the last one for the process to end. onLine
// sees each line the driver reports as it comes.
// Runs the program with the driver's steps; `onLine` gets each line it says,
// `tick` runs every 50 ms meanwhile (a test that watches the controller and
// lets an untilfile step go on).
ProcessRun RunProgram(const std::vector<std::string>& args, const std::string& steps, const std::string& home,
               std::size_t stepCount, const std::function<void(const std::string&)>& onLine = {},
               const std::vector<std::pair<std::string, std::string>>& env = {},
               const std::function<void()>& tick = {})
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir((home + "/work").c_str()) != 0)
            ::_exit(120);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_PLUGIN_PATH", KORVELD_TEST_PLUGINS, 1);
        ::setenv("QT_QPA_GENERIC_PLUGINS", "korveld-driver", 1);
        ::setenv("KORVELD_DRIVE", steps.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> all{KORVELD_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(KORVELD_PROGRAM, argv.data());
        ::_exit(121);
    }
    ::close(out[1]);
    ProcessRun r;
    std::string pending;
    const auto start = Clock::now();
    std::optional<Clock::time_point> lastStep;
    int status = 0;
    bool ended = false;
    for (;;) {
        const auto now = Clock::now();
        // Only a program that hangs is this late.
        const bool late = now - (lastStep ? *lastStep : start) > testsupport::kHangGuard;
        if (late)
            break;
        if (tick)
            tick();
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buf[512];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n > 0)
                pending.append(buf, static_cast<std::size_t>(n));
            for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
                r.lines.push_back(pending.substr(0, nl));
                pending.erase(0, nl + 1);
                if (onLine)
                    onLine(r.lines.back());
                std::size_t steps = 0;
                for (const auto& l : r.lines)
                    steps += l.rfind("STEP ", 0) == 0 ? 1 : 0;
                if (steps == stepCount && !lastStep)
                    lastStep = Clock::now();
            }
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    } else {
        r.exitCode = 128 + WTERMSIG(status);
    }
    if (lastStep)
        r.afterLastStep = Clock::now() - *lastStep;
    ::close(out[0]);
    return r;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// Lets the driver's untilfile:NAME step go on.
void Release(const std::string& home, const char* name) { std::ofstream(home + "/work/" + name) << "go"; }

// The driver's step waiting for the controller's answers: identified, the
// run state is shown.
const std::string kIdentified = "until:5!----";

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = MakeDir("end");
        ASSERT_FALSE(home_.empty());
        fs::create_directories(home_ + "/cfg");
        fs::create_directories(home_ + "/work");
        fs::create_directories(home_ + "/run");
        fs::permissions(home_ + "/run", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(home_); }
    [[nodiscard]] std::string SettingsText() const
    {
        std::ifstream in(home_ + "/cfg/korveld/korveld.ini");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string home_;
};

TEST_F(ProgramEnd, EndsOnCloseAndOnExitInEveryRunMode)
{
    fakeplc::FakePlc plc;
    const auto port = plc.StartTcp();
    ASSERT_NE(port, 0);
    const std::string ip = "/IP:127.0.0.1";
    const std::string pt = "/PT:" + std::to_string(port);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* steps;
    };
    const Case cases[] = {
        {"run mode 0, closed by the window manager", {}, "wmclose"},
        {"run mode 0, File > Exit", {}, "command:57665"},
        {"run mode 1, connected, closed by the window manager", {"/MD:1", ip, pt}, "wmclose"},
        {"run mode 1 with its caption, connected, File > Exit", {"/MD:1", "/CP:1", ip, pt}, "command:57665"},
        {"run mode 2, connected, File > Exit", {"/MD:2", ip, pt}, "command:57665"},
        {"run mode 2, connected, closed by the window manager", {"/MD:2", ip, pt}, "wmclose"},
        {"an undefined run mode, closed by the window manager", {"/MD:5"}, "wmclose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ + "/cfg/korveld");
        const std::size_t before = plc.RequestCount();
        const bool connected = c.args.size() > 1;
        const ProcessRun r = RunProgram(c.args, connected ? kIdentified + "," + c.steps : c.steps, home_,
                                        connected ? 2 : 1);
        ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << Joined(r.lines);
        EXPECT_EQ(*r.exitCode, 0) << Joined(r.lines);
        EXPECT_EQ(Joined(r.lines).find("BOX "), std::string::npos) << Joined(r.lines);
        const std::string ini = SettingsText();
        EXPECT_NE(ini.find("[Settings]"), std::string::npos);
        EXPECT_NE(ini.find("CheckRunStop="), std::string::npos) << "the settings are written as it ends";
        if (connected) {
            EXPECT_EQ(Joined(r.lines).find("UNTIL timed out"), std::string::npos) << Joined(r.lines);
            EXPECT_GT(plc.RequestCount(), before) << "the driven run was connected and polling";
        }
    }
}

std::size_t CountLines(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; }));
}

// The settings file is a link into a folder that is not there: the one
// write as the program ends fails, one box says so, and the program ends as
// it should.
TEST_F(ProgramEnd, SettingsThatCannotBeWrittenAreReportedOnceAndTheProgramStillEnds)
{
    fs::create_directories(home_ + "/cfg/korveld");
    fs::create_symlink(home_ + "/gone/korveld.ini", home_ + "/cfg/korveld/korveld.ini");
    const ProcessRun r = RunProgram({}, "command:57665", home_, 1);
    const std::string said = Joined(r.lines);
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after File > Exit; it said:\n" << said;
    EXPECT_EQ(*r.exitCode, 0) << said;
    EXPECT_EQ(CountLines(r.lines, "BOX Saving of setting failed."), 1u) << said;
    EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(), [](const std::string& l) { return l.rfind("BOX ", 0) == 0; }),
              1)
        << said;
}

const std::string kCommErrorBox = "BOX Communication error.|| Confirm cable connection and comm. port setting.";

// The controller answers the online window's reads badly while its status
// polls succeed. Each good poll re-arms the box and restarts the read cycle,
// which fails at once again: one box for the run of failures, answered as
// Enter answers it. Once a read has succeeded, the next failure shows the box
// again; left open, as a user away from the screen leaves it, it keeps no
// second one from opening over it, and the main window's close ends the
// program.
TEST_F(ProgramEnd, AReadCycleThatKeepsFailingShowsOneBoxAndTheCloseStillEnds)
{
    struct Case {
        const char* name;
        const char* command; // the window's Tool menu command
        std::uint8_t area;   // the memory area it reads
        fakeplc::Fault fault;
    };
    const Case cases[] = {
        {"register window, wrong echo", "32785", 0, fakeplc::Fault::WrongEcho},
        {"file register window, extra data", "32851", 4, fakeplc::Fault::WrongLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ + "/cfg/korveld");
        fakeplc::FakePlc plc;
        const auto port = plc.StartTcp();
        ASSERT_NE(port, 0);
        const auto failing = [&] {
            plc.TargetFaults({.command = 0x01, .area = c.area});
            plc.InjectFault(c.fault, -1);
        };
        std::optional<std::size_t> armedAt;
        std::optional<std::size_t> goodAt;
        // Armed once the start-up's own reads (the online ladder and its set values) are done.
        const std::string open = std::string("command:") + c.command;
        const auto act = [&](const std::string& line) {
            if (line == "STEP " + open) {
                armedAt = plc.RequestCount();
                failing();
            } else if (line == "STEP mark:good") {
                goodAt = plc.RequestCount();
                plc.ClearFaults();
            } else if (line == "STEP mark:bad") {
                failing();
            }
        };
        // The window's reads of its area since `from`: failed ones, good ones.
        const auto reads = [&](std::size_t from, bool faulted) {
            std::size_t n = 0;
            const auto trace = plc.Trace();
            for (std::size_t i = from; i < trace.size(); ++i)
                n += trace[i].frame.size() == 8 && trace[i].frame[0] == 0x01 && trace[i].frame[7] == c.area &&
                             trace[i].answered && trace[i].faulted == faulted
                         ? 1
                         : 0;
            return n;
        };
        // While the first box is answered the cycle is started again, and
        // fails again: the driver goes on once it has failed three times;
        // then once a read has succeeded.
        bool failedReleased = false;
        bool goodReleased = false;
        const auto watch = [&] {
            if (armedAt && !failedReleased && reads(*armedAt, true) >= 3) {
                failedReleased = true;
                Release(home_, "failed");
            }
            if (goodAt && !goodReleased && reads(*goodAt, false) >= 1) {
                goodReleased = true;
                Release(home_, "good");
            }
        };
        const std::string steps = "until:0~Transfer finished.," + open +
                                  ",untilfile:failed,mark:good,untilfile:good,keepboxes,mark:bad,untilbox,wmclose";
        const ProcessRun r =
            RunProgram({"/MD:1", "/IP:127.0.0.1", "/PT:" + std::to_string(port)}, steps, home_, 9, act, {}, watch);
        const std::string said = Joined(r.lines);
        ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
        EXPECT_EQ(*r.exitCode, 0) << said;
        EXPECT_EQ(said.find("UNTIL timed out"), std::string::npos) << said;
        EXPECT_EQ(CountLines(r.lines, kCommErrorBox), 2u) << said;
        EXPECT_EQ(CountLines(r.lines, "OPEN BOXES 1"), 1u) << said;
        EXPECT_EQ(said.find("DISABLED"), std::string::npos) << said;
    }
}

// The controller goes away, with an online window reading or with only the
// status poll asking, and comes back on the same port: one box, the status bar
// tells what is so while the box is up, and the poll, which goes on after
// failures, finds the controller again. Without the window the poll's own
// failure opens the box.
TEST_F(ProgramEnd, AControllerThatGoesAwayShowsOneBoxAndIsFoundAgain)
{
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "a window reads" : "only the poll");
        auto plc = std::make_unique<fakeplc::FakePlc>();
        const auto port = plc->StartTcp();
        ASSERT_NE(port, 0);
        std::unique_ptr<fakeplc::FakePlc> back;
        // Away: the box, the status bar says so and shows no run state; back:
        // a run state again.
        const std::string steps = std::string("keepboxes,until:0~Transfer finished.,") +
                                  (reading ? "command:32785,untilfile:reading," : kIdentified + ",") +
                                  "mark:away,untilbox,until:0~Communication error,until:5~----,panes,mark:back," +
                                  kIdentified + ",panes,wmclose";
        std::size_t opened = 0;
        bool released = false;
        const auto watch = [&] {
            // The window's read cycle runs.
            if (opened != 0 && !released && plc && plc->RequestCount() > opened + 3) {
                released = true;
                Release(home_, "reading");
            }
        };
        const ProcessRun r = RunProgram({"/MD:1", "/IP:127.0.0.1", "/PT:" + std::to_string(port)}, steps, home_, 14,
                                        [&](const std::string& line) {
                                            if (line == "STEP command:32785") {
                                                opened = plc->RequestCount();
                                            } else if (line == "STEP mark:away") {
                                                plc.reset();
                                            } else if (line == "STEP mark:back") {
                                                back = std::make_unique<fakeplc::FakePlc>();
                                                (void)back->StartTcp({.port = port});
                                            }
                                        },
                                        {}, watch);
        const std::string said = Joined(r.lines);
        ASSERT_TRUE(r.exitCode.has_value()) << said;
        EXPECT_EQ(*r.exitCode, 0) << said;
        EXPECT_EQ(said.find("UNTIL timed out"), std::string::npos) << said;
        EXPECT_EQ(CountLines(r.lines, kCommErrorBox), 1u) << said;
        ASSERT_TRUE(back);
        EXPECT_GT(back->RequestCount(), 0u) << "the poll reached the controller on its old port:\n" << said;
        std::vector<std::string> panes;
        for (const auto& l : r.lines)
            if (l.rfind("PANES ", 0) == 0)
                panes.push_back(l);
        ASSERT_EQ(panes.size(), 2u) << said;
        EXPECT_NE(panes[0].find("Communication error"), std::string::npos) << panes[0];
        EXPECT_NE(panes[0].find(" ---- "), std::string::npos) << "no run state while it is away: " << panes[0];
        EXPECT_EQ(panes[1].find(" ---- "), std::string::npos) << "a run state again: " << panes[1];
        EXPECT_NE(panes[1].find("CONNECT"), std::string::npos) << panes[1];
    }
}

// An X server of the test's own, when the machine has Xvfb.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const std::string xvfb = "/usr/bin/Xvfb";
        if (::access(xvfb.c_str(), X_OK) != 0)
            return;
        const int n = 300 + static_cast<int>(::getpid() % 500);
        const std::string name = ":" + std::to_string(n);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(xvfb.c_str(), "Xvfb", name.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(121);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // The server makes its socket once it listens, however late.
        const auto end = Clock::now() + testsupport::kHangGuard;
        while (!fs::exists(socket) && Clock::now() < end && ::waitpid(pid_, nullptr, WNOHANG) == 0)
            ::usleep(50'000);
        if (fs::exists(socket))
            name_ = name;
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    [[nodiscard]] const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A window manager on the display, as a desktop has one: it frames each
// window as it is mapped and places it.
class WindowManager {
public:
    WindowManager(const std::string& display, const std::string& readyFile)
    {
        const std::string wm = "/usr/bin/openbox";
        if (display.empty() || ::access(wm.c_str(), X_OK) != 0)
            return;
        const std::string ready = "touch " + readyFile;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::execl(wm.c_str(), "openbox", "--startup", ready.c_str(), static_cast<char*>(nullptr));
            ::_exit(121);
        }
        // It runs its start-up command once it manages the screen.
        const auto end = Clock::now() + testsupport::kHangGuard;
        while (!fs::exists(readyFile) && Clock::now() < end && ::waitpid(pid_, nullptr, WNOHANG) == 0)
            ::usleep(50'000);
        ready_ = fs::exists(readyFile);
    }
    ~WindowManager()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    [[nodiscard]] bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The same through a real X server, closed as a window manager closes it:
// Qt itself drops a close request for a window that a modal box blocks.
TEST_F(ProgramEnd, TheWindowManagersCloseEndsTheProgramOverAnOpenBox)
{
    VirtualDisplay display;
    if (display.Name().empty())
        FAIL() << "no Xvfb on this machine (scripts/install-deps.sh installs it)";
    fakeplc::FakePlc plc;
    const auto port = plc.StartTcp();
    ASSERT_NE(port, 0);
    const auto arm = [&](const std::string& line) {
        if (line == "STEP command:32785") {
            plc.TargetFaults({.command = 0x01, .area = 0});
            plc.InjectFault(fakeplc::Fault::EmptyReply, -1);
        }
    };
    // The X platform's session bus library leaves a block at exit that is not ours.
    const ProcessRun r =
        RunProgram({"/MD:1", "/IP:127.0.0.1", "/PT:" + std::to_string(port)},
                   "keepboxes,until:0~Transfer finished.,command:32785,untilbox,xclose", home_, 5, arm,
                   {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    const std::string said = Joined(r.lines);
    if (CountLines(r.lines, "XCLOSE unavailable") != 0)
        FAIL() << "built without the X11 client library";
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
    EXPECT_EQ(*r.exitCode, 0) << said;
    EXPECT_EQ(said.find("UNTIL timed out"), std::string::npos) << said;
    EXPECT_EQ(CountLines(r.lines, "XCLOSE sent"), 1u) << said;
    EXPECT_EQ(CountLines(r.lines, "OPEN BOXES 1"), 1u) << said;
    EXPECT_EQ(CountLines(r.lines, kCommErrorBox), 1u) << said;
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The window manager's close while a question of a document's own save is up:
// that box ends as its close button ends it, the save returns, and only then
// the main window closes with its own questions. Under the sanitizers a
// document freed under its running save is a report and a failed exit.
class CloseDuringAQuestion : public ProgramEnd {
protected:
    ProcessRun RunOnDisplay(const std::vector<std::string>& args, const std::vector<std::string>& steps)
    {
        std::string joined;
        for (const auto& s : steps)
            joined += (joined.empty() ? "" : ",") + s;
        // The X platform's session bus library leaves a block at exit that is not ours.
        return RunProgram(args, joined, home_, steps.size(), {},
                          {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display_.Name()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    VirtualDisplay display_;
};

TEST_F(CloseDuringAQuestion, TheLadderSaveEndsItsBuildBoxBeforeTheWindowsClose)
{
    if (display_.Name().empty())
        FAIL() << "no Xvfb on this machine (scripts/install-deps.sh installs it)";
    // X000 --( Y010 ), END.
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8000, 0xC010, 0xFFFF});
    const std::vector<std::uint8_t> old = img.Finish();
    const std::string file = home_ + "/work/x000-y010.ksq";
    PutFile(file, old);

    // A second document, back to the first, its circuit deleted, File > Save:
    // the build fails and its box stays up when the close comes.
    const ProcessRun r =
        RunOnDisplay({"x000-y010.ksq"}, {"key:Ctrl+N", "key:Return", "window:1", "key:Shift+Del", "keepboxes",
                                         "key:Ctrl+S", "xclose", "untilbox", "answer:No"});
    const std::string said = Joined(r.lines);
    if (CountLines(r.lines, "XCLOSE unavailable") != 0)
        FAIL() << "built without the X11 client library";
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
    EXPECT_EQ(*r.exitCode, 0) << said;
    EXPECT_EQ(CountLines(r.lines, "OPEN BOXES 1"), 1u) << said;
    EXPECT_NE(said.find("BOX Build failed."), std::string::npos) << said;
    // The close's own question comes once the save has returned, alone.
    const auto question = std::find_if(r.lines.begin(), r.lines.end(), [](const std::string& l) {
        return l.rfind("BOX ", 0) == 0 && l.find("Save change") != std::string::npos;
    });
    ASSERT_NE(question, r.lines.end()) << said;
    EXPECT_EQ(FileBytes(file), old) << "nothing was saved: the old file is whole";
}

// The main window closed again while its close asks about the first of two
// changed programs: that close is the same close. Both are asked, both are
// saved as answered, the settings are written, and only then the program ends.
TEST_F(CloseDuringAQuestion, ASecondCloseWaitsForTheQuestionsOfTheFirst)
{
    if (display_.Name().empty())
        FAIL() << "no Xvfb on this machine (scripts/install-deps.sh installs it)";
    // X000 --( Y010 ), X001 --( Y011 ), END; and, saved, what is left once
    // the first circuit is deleted, the file's title in the second text.
    const auto image = [](const std::vector<std::uint16_t>& code, const std::string& title) {
        ladder::test::GoldenImage img;
        img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
        img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
        if (!title.empty())
            img.HeaderText(ladder::test::kText2, title);
        img.Code(code);
        return img.Finish();
    };
    const std::vector<std::uint16_t> two{0x8000, 0xC010, 0x8001, 0xC011, 0xFFFF};
    PutFile(home_ + "/work/first.ksq", image(two, ""));
    PutFile(home_ + "/work/second.ksq", image(two, ""));

    // The dropped program is the active window; then the first again.
    const ProcessRun r = RunOnDisplay({"first.ksq"}, {"drop:second.ksq", "key:Ctrl+Shift+Del", "window:1",
                                                      "key:Ctrl+Shift+Del", "keepboxes", "xclose", "untilbox",
                                                      "xclose", "answer:Yes"});
    const std::string said = Joined(r.lines);
    if (CountLines(r.lines, "XCLOSE unavailable") != 0)
        FAIL() << "built without the X11 client library";
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
    EXPECT_EQ(*r.exitCode, 0) << said;
    EXPECT_EQ(CountLines(r.lines, "XCLOSE sent"), 2u) << said;
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const std::string path = home_ + "/work/" + name + ".ksq";
        EXPECT_NE(said.find("BOX " + path + "  Save change in ...?"), std::string::npos) << said;
        EXPECT_TRUE(FileBytes(path) == image({0x8001, 0xC011, 0xFFFF}, name)) << "saved as answered:\n" << said;
    }
    EXPECT_NE(SettingsText().find("CheckRunStop="), std::string::npos) << "the settings are written as it ends";
}

// Project file with three members whose files are not there, written by hand.
std::vector<std::uint8_t> ProjectWithMissingMembers()
{
    std::vector<std::uint8_t> b{0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00};
    const auto ascii = [&b](const std::string& s) { b.insert(b.end(), s.begin(), s.end()); };
    ascii("CDataProject");
    for (const char* name : {"A.ksq", "B.ksq", "C.ksq"}) {
        if (b.size() > 20)
            b.insert(b.end(), {0x01, 0x80});
        b.insert(b.end(), {0x01, 0x00, 0x00, 0x00, 0x05});
        ascii(name);
        b.push_back(0x00);
    }
    return b;
}

TEST_F(CloseDuringAQuestion, TheProjectsMissingMemberQuestionsEndBeforeTheWindowsClose)
{
    if (display_.Name().empty())
        FAIL() << "no Xvfb on this machine (scripts/install-deps.sh installs it)";
    struct Case {
        const char* name;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        // The first question closed by its window button, the main window
        // closed while the second is up.
        {"File > Save's walk over the members",
         {"keepboxes", "key:Ctrl+S", "xclosebox", "untilbox", "xclose", "untilbox", "answer:No"}},
        // Root, folder, first member.
        {"the question of the member selected in the tree",
         {"keepboxes", "key:Down", "key:Down", "xclose", "untilbox", "answer:No"}},
    };
    const std::vector<std::uint8_t> old = ProjectWithMissingMembers();
    const std::string file = home_ + "/work/lost.kpj";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(file, old);
        const ProcessRun r = RunOnDisplay({"lost.kpj"}, c.steps);
        const std::string said = Joined(r.lines);
        if (CountLines(r.lines, "XCLOSE unavailable") != 0)
            FAIL() << "built without the X11 client library";
        ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
        EXPECT_EQ(*r.exitCode, 0) << said;
        EXPECT_EQ(CountLines(r.lines, "OPEN BOXES 1"), 1u) << said;
        EXPECT_NE(said.find("Cannot find the file."), std::string::npos) << said;
        // No member was taken out (each box ended as No): old and new are one.
        EXPECT_EQ(FileBytes(file), old) << said;
    }
}

// A file of the command line that cannot be read: its box comes before the
// main window is shown, and the main window's close sent then ends the box
// as its close button does, and with it the start-up.
TEST_F(CloseDuringAQuestion, TheStartUpsReadFailureEndsWhenTheMainWindowIsClosed)
{
    if (display_.Name().empty())
        FAIL() << "no Xvfb on this machine (scripts/install-deps.sh installs it)";
    PutFile(home_ + "/work/empty.ksq", {});
    const ProcessRun r = RunOnDisplay({"empty.ksq"}, {"xcloseearly"});
    const std::string said = Joined(r.lines);
    if (CountLines(r.lines, "XCLOSE unavailable") != 0)
        FAIL() << "built without the X11 client library";
    EXPECT_NE(said.find("BOX Reading of file failed."), std::string::npos) << said;
    EXPECT_EQ(CountLines(r.lines, "XCLOSE sent"), 1u) << said;
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
    EXPECT_EQ(*r.exitCode, 0) << said;
}

// The contact and coil address dialogs of a new program, opened one after
// the other on a desktop whose window manager frames them: each comes up
// where the one before it was closed, never a caption's height higher.
TEST_F(CloseDuringAQuestion, TheAddressDialogsOpenWhereTheLastOneWasClosed)
{
    if (display_.Name().empty())
        FAIL() << "no Xvfb on this machine (scripts/install-deps.sh installs it)";
    WindowManager wm(display_.Name(), home_ + "/wm-ready");
    if (!wm.Ready())
        FAIL() << "no window manager on this machine (scripts/install-deps.sh installs openbox)";
    // A contact (its dialog), its address again twice, then a coil; each
    // key once the program window has the keyboard back.
    const ProcessRun r = RunOnDisplay(
        {}, {"key:Ctrl+N", "untilfocus", "key:Return", "untilfocus", "key:1", "dialog", "untilfocus", "key:Left",
             "key:Return", "dialog", "untilfocus", "key:Left", "key:Return", "dialog", "untilfocus", "key:5", "dialog",
             "untilfocus", "answer:No", "xclose"});
    const std::string said = Joined(r.lines);
    if (CountLines(r.lines, "XCLOSE unavailable") != 0)
        FAIL() << "built without the X11 client library";
    struct Place {
        std::string title;
        int frameX, frameY, insideX, insideY;
    };
    std::vector<Place> places;
    for (const auto& l : r.lines) {
        if (l.rfind("DIALOG ", 0) != 0)
            continue;
        const auto at = l.rfind(" frame ");
        Place p{l.substr(7, at - 7), 0, 0, 0, 0};
        ASSERT_EQ(std::sscanf(l.c_str() + at, " frame %d,%d inside %d,%d", &p.frameX, &p.frameY, &p.insideX, &p.insideY), 4)
            << l;
        places.push_back(p);
    }
    ASSERT_EQ(places.size(), 4u) << said;
    EXPECT_EQ(places[0].title, "Input contact address");
    EXPECT_EQ(places[3].title, "Input coil address");
    EXPECT_LT(places[0].frameY, places[0].insideY) << "framed by the window manager";
    for (std::size_t i = 1; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(places[i].frameX, places[i - 1].frameX);
        EXPECT_EQ(places[i].frameY, places[i - 1].frameY);
        EXPECT_EQ(places[i].insideX, places[i - 1].insideX);
        EXPECT_EQ(places[i].insideY, places[i - 1].insideY);
    }
    ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
    EXPECT_EQ(*r.exitCode, 0) << said;
}

// KORVELD.INI as the start-up finds it in the current folder: one naming
// more configuration files than a list holds (300), or of more lines than a
// list can have (1.6 million), is refused whole with its box before any file
// is read, and the default configuration serves; one at the limits (64 files
// of the largest size) is read. Either way the program starts and its main
// window's close ends it.
TEST_F(ProgramEnd, TheStartUpReadsABoundedModelListAndItsWindowStillCloses)
{
    const std::string work = home_ + "/work/";
    const std::string box =
        "BOX Cannot find valid configration data.|Start with default.|Confirm before next start as configration "
        "file may be illegal.";
    const struct {
        const char* name;
        std::size_t files;       // configuration files named
        std::size_t padding;     // of each file, in comment lines
        std::size_t blankLines;  // of KORVELD.INI after its names
        bool refused;
    } cases[] = {
        {"300 files named", 300, 0, 0, true},
        {"1.6 million lines", 1, 0, 1'600'000, true},
        {"64 files of the largest size", 64, 4095, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream ini(work + "KORVELD.INI", std::ios::binary);
        for (std::size_t i = 0; i < c.files; ++i) {
            const std::string name = "model" + std::to_string(i) + ".cfg";
            std::ofstream cfg(work + name, std::ios::binary);
            for (std::size_t k = 0; k < c.padding; ++k)
                cfg << "REM " << std::string(59, '-') << "\n"; // 64 bytes a line
            cfg << "TARGET = \"RQX40\"\n";
            ini << name << "\n";
        }
        ini << std::string(c.blankLines, '\n');
        ini.close();
        const ProcessRun r = RunProgram({}, "wmclose", home_, 1);
        const std::string said = Joined(r.lines);
        ASSERT_TRUE(r.exitCode.has_value()) << "still running at the hang guard after the close; it said:\n" << said;
        EXPECT_EQ(*r.exitCode, 0) << said;
        EXPECT_EQ(CountLines(r.lines, box), c.refused ? 1u : 0u) << said;
        EXPECT_EQ(said.find("BOX "), c.refused ? said.find(box) : std::string::npos) << said;
        for (std::size_t i = 0; i < c.files; ++i)
            fs::remove(work + "model" + std::to_string(i) + ".cfg");
    }
    fs::remove(work + "KORVELD.INI");
}

TEST_F(ProgramEnd, ViewHelpOpensThePageBesideTheProgram)
{
    const fs::path page = fs::path(KORVELD_PROGRAM).parent_path() / "index.html";
    ASSERT_TRUE(fs::is_regular_file(page)) << "the build puts the help page beside the program";
    std::ifstream in(page);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("KORVELD"), std::string::npos);

    // Started from another folder, as make run starts it.
    const ProcessRun r = RunProgram({}, "openurl,command:57667,command:57665", home_, 3);
    ASSERT_TRUE(r.exitCode.has_value()) << Joined(r.lines);
    EXPECT_EQ(*r.exitCode, 0);
    const std::string said = Joined(r.lines);
    EXPECT_NE(said.find("OPENURL file://" + fs::weakly_canonical(page).string()), std::string::npos) << said;
    EXPECT_EQ(said.find("BOX "), std::string::npos) << said;
}

} // namespace
} // namespace korveld::app
