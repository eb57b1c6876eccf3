// Time from process start to an idle main window, offscreen: the benchmark
// starts itself again as a child that runs the program as its main() does
// (hand-over check, settings store, templates, single-instance socket,
// start-up) and reports the moment its event loop first goes idle. The child
// gets a home, configuration and runtime folder of its own, so that it never
// meets a running program or the user's settings.

#include "app/main/ProgramMain.h"

#include <benchmark/benchmark.h>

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
    const int code = korveld::app::RunProgram(1, argv, [out] {
        const char b = 1;
        (void)::write(out, &b, 1);
        ::_exit(0);
    });
    ::_exit(code == 0 ? 3 : 2);
}();

bool HasPrefix(const char* e, const char* prefix) { return std::strncmp(e, prefix, std::strlen(prefix)) == 0; }

void BM_StartToIdleMainWindow(benchmark::State& state)
{
    char dir[] = "/tmp/korveld-startup-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string home = dir;
    std::error_code ec;
    std::filesystem::create_directories(home + "/run", ec);
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all, ec);
    for (auto _ : state) {
        int p[2];
        if (::pipe(p) != 0) {
            state.SkipWithError("pipe");
            return;
        }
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
        char self[] = "/proc/self/exe";
        char* args[] = {self, nullptr};
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, env.data()) != 0) {
            state.SkipWithError("spawn");
            return;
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
        if (!ok) {
            std::filesystem::remove_all(home, ec);
            state.SkipWithError("the child did not reach an idle window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_StartToIdleMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
