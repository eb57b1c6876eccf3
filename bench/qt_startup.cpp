// Time from process start to an idle main window, offscreen: the benchmark
// starts itself again as a child that runs the program's start-up and reports
// the moment its event loop first goes idle.

#include "app/qt/CKorveldApp.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Child side: runs before benchmark's main when the parent asked for it.
[[maybe_unused]] const bool kChild = [] {
    const char* fd = std::getenv("KORVELD_BENCH_CHILD_FD");
    if (fd == nullptr)
        return false;
    const int out = std::atoi(fd);
    static int argc = 1;
    static char name[] = "korveld";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    korveld::platform::QtDispatcher dispatcher;
    korveld::platform::SetDispatcher(&dispatcher);
    {
        korveld::app::CKorveldApp application;
        if (!application.InitInstance({}))
            ::_exit(2);
        QTimer::singleShot(0, [out] {
            const char b = 1;
            (void)::write(out, &b, 1);
            ::_exit(0);
        });
        QApplication::exec();
    }
    ::_exit(3);
}();

void BM_StartToIdleMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        int p[2];
        if (::pipe(p) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        std::string fdVar = "KORVELD_BENCH_CHILD_FD=" + std::to_string(p[1]);
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.push_back(*e);
        env.push_back(fdVar.data());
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
        const bool ok = ::read(p[0], &b, 1) == 1;
        const auto t1 = std::chrono::steady_clock::now();
        ::close(p[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!ok) {
            state.SkipWithError("the child did not reach an idle window");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_StartToIdleMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
