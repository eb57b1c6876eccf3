// Time from process start to an idle main window, offscreen: the benchmark
// starts itself again as a child that runs the program as its main() does
// (hand-over check, settings store, templates, single-instance socket,
// start-up) and reports the moment its event loop first goes idle. The child
// gets a home, configuration and runtime folder of its own, so that it never
// meets a running program or the user's settings.
//
// The baseline is a minimal Qt Widgets program of its own (a main window
// with a menu bar of eight menus, two tool bars and a status bar with a text,
// bench/minimal), started the same way to its first idle moment. The two are
// started in turn, round after round; each round's ratio is the minimal
// program's time over the program's (1 would be as fast), and the rounds'
// lowest, median and highest are printed.

#include "app/main/ProgramMain.h"


#include "support/RatioRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Child side: runs before benchmark's main when the parent asked for it.
[[maybe_unused]] const bool kChild = [] {
    const char* fd = std::getenv("KORVELD_BENCH_CHILD_FD");
    if (fd == nullptr)
        return false;
    const int out = std::atoi(fd);
    static char name[] = "korveld";
    static char* argv[] = {name, nullptr};
    const auto idle = [out] {
        const char b = 1;
        (void)::write(out, &b, 1);
        ::_exit(0);
    };
    const int code = korveld::app::RunProgram(1, argv, idle);
    ::_exit(code == 0 ? 3 : 2);
}();

bool HasPrefix(const char* e, const char* prefix) { return std::strncmp(e, prefix, std::strlen(prefix)) == 0; }

// A folder of the child's own: home, configuration and runtime folder.
struct ChildHome {
    std::string home;
    ChildHome()
    {
        char dir[] = "/tmp/korveld-startup-XXXXXX";
        if (::mkdtemp(dir) == nullptr)
            return;
        home = dir;
        std::error_code ec;
        std::filesystem::create_directories(home + "/run", ec);
        std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all, ec);
    }
    ~ChildHome()
    {
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }
    ChildHome(const ChildHome&) = delete;
    ChildHome& operator=(const ChildHome&) = delete;
};

// Milliseconds from the spawn to the child's first idle moment; negative
// when it did not get there within a minute.
double StartOnce(const ChildHome& where, bool minimal)
{
    const std::string& home = where.home;
    int p[2];
    if (::pipe(p) != 0)
        return -1;
    std::string fdVar = "KORVELD_BENCH_CHILD_FD=" + std::to_string(p[1]);
    std::string homeVar = "HOME=" + home;
    std::string configVar = "XDG_CONFIG_HOME=" + home + "/config";
    std::string runtimeVar = "XDG_RUNTIME_DIR=" + home + "/run";
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (!HasPrefix(*e, "QT_QPA_PLATFORM=") && !HasPrefix(*e, "HOME=") && !HasPrefix(*e, "XDG_CONFIG_HOME=") &&
            !HasPrefix(*e, "XDG_RUNTIME_DIR="))
            env.push_back(*e);
    env.push_back(fdVar.data());
    env.push_back(homeVar.data());
    env.push_back(configVar.data());
    env.push_back(runtimeVar.data());
    static char platform[] = "QT_QPA_PLATFORM=offscreen";
    env.push_back(platform);
    env.push_back(nullptr);
    static char self[] = "/proc/self/exe";
    static char other[] = KORVELD_MINIMAL_WINDOW_PROGRAM;
    char* program = minimal ? other : self;
    char* args[] = {program, nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, args, env.data()) != 0) {
        ::close(p[0]);
        ::close(p[1]);
        return -1;
    }
    ::close(p[1]);
    char b = 0;
    pollfd w{p[0], POLLIN, 0};
    const bool ok = ::poll(&w, 1, 60000) == 1 && ::read(p[0], &b, 1) == 1;
    const auto t1 = std::chrono::steady_clock::now();
    ::close(p[0]);
    int status = 0;
    if (!ok)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return ok ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
}

void BM_StartToIdleMainWindow(benchmark::State& state)
{
    const ChildHome where;
    if (where.home.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    for (auto _ : state) {
        const double ms = StartOnce(where, false);
        if (ms < 0) {
            state.SkipWithError("the child did not reach an idle window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_StartToIdleMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The program against the minimal one, started in turn.
void BM_StartUpAgainstMinimalProgram(benchmark::State& state)
{
    const ChildHome where;
    if (where.home.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    korveld::bench::RatioRounds rounds;
    for (auto _ : state) {
        const double base = StartOnce(where, true);
        const double ours = StartOnce(where, false);
        if (base < 0 || ours < 0) {
            state.SkipWithError("a child did not reach an idle window");
            return;
        }
        rounds.Add(1, ours / 1000.0, 1, base / 1000.0);
        state.SetIterationTime(ours / 1000.0);
    }
    rounds.Report(state, "starts");
}
BENCHMARK(BM_StartUpAgainstMinimalProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
