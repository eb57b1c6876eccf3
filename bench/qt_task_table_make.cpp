// Make ladder program of three tasks, each taken from a program file of
// 65,536 program words whose task sits near its end (so the scan walks
// nearly the whole file), as the user runs it: the command on the window,
// the sizes shown and the grid repainted. Baseline: the join alone. The
// target is under 200 ms.
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "tables/TaskProgramJoin.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CViewTaskTableEditor.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korveld::tables::JoinTask;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_task_table_make";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
}

const fs::path& Dir()
{
    static fs::path dir;
    if (dir.empty()) {
        dir = fs::temp_directory_path() / ("bench-tasks-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::atexit([] { fs::remove_all(dir); });
    }
    return dir;
}

// 65,536 program words: contacts and timer boxes, then task n of 9,000
// words near the end, then the end word. Its size word counts words (the
// program bytes pass 64 KiB).
std::string ProgramFile(int file, std::uint16_t task)
{
    constexpr std::size_t kWords = 65536;
    std::vector<std::uint16_t> w;
    w.reserve(kWords);
    auto circuit = [&w](std::uint16_t n) { w.insert(w.end(), {0x8801, static_cast<std::uint16_t>(0xF000 | (n & 0x1FF))}); };
    while (w.size() < kWords - 9000 - 8)
        circuit(static_cast<std::uint16_t>(w.size()));
    w.insert(w.end(), {0xFF4B, 0x1005, task});
    while (w.size() < kWords - 4 - 1)
        circuit(static_cast<std::uint16_t>(w.size()));
    w.insert(w.end(), {0xFF50, 0x1005, task});
    while (w.size() < kWords - 1)
        w.push_back(0x8802);
    w.push_back(0xFFFF);
    std::vector<std::uint8_t> b(0x1500, 0);
    for (std::size_t i = 0; i < 1024; ++i)
        b[2 * i] = static_cast<std::uint8_t>(i);
    const std::uint16_t size = static_cast<std::uint16_t>(kWords - 1);
    b[0x113E] = static_cast<std::uint8_t>(size & 0xFF);
    b[0x113F] = static_cast<std::uint8_t>(size >> 8);
    for (std::uint16_t v : w) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    const std::string path = (Dir() / ("p" + std::to_string(file) + ".ksq")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

const std::vector<JoinTask>& Tasks()
{
    static std::vector<JoinTask> tasks;
    if (tasks.empty())
        for (int k = 0; k < 3; ++k)
            tasks.push_back({std::to_string(k + 1), ProgramFile(k, static_cast<std::uint16_t>(10 + k)),
                             std::to_string(10 + k)});
    return tasks;
}

void BM_JoinOnly(benchmark::State& state)
{
    const auto& tasks = Tasks();
    const std::string out = (Dir() / "joined-only.ksq").string();
    for (auto _ : state) {
        const auto r = korveld::tables::JoinTaskPrograms(tasks, out);
        if (r.status != korveld::tables::JoinResult::kDone)
            state.SkipWithError("join failed");
        benchmark::DoNotOptimize(r.totalWords);
    }
}
BENCHMARK(BM_JoinOnly)->Unit(benchmark::kMillisecond);

void BM_MakeLadderProgramInTheWindow(benchmark::State& state)
{
    EnsureApplication();
    const auto& tasks = Tasks();
    korveld::tables::qt::CDocTaskTableEditor doc;
    std::unique_ptr<QWidget> widget(doc.CreateView(nullptr));
    auto* view = static_cast<korveld::tables::qt::CViewTaskTableEditor*>(widget.get());
    widget->resize(700, 500);
    widget->show();
    for (std::size_t k = 0; k < tasks.size(); ++k)
        doc.SetTask(k, tasks[k].newNumber, tasks[k].path, tasks[k].previousNumber);
    doc.UpdateAllViews();
    const std::string out = (Dir() / "joined.ksq").string();
    view->chooseOutputFile = [out] { return std::optional<std::string>(out); };
    korveld::platform::ScopedScriptedPrompt prompt;
    for (auto _ : state) {
        view->MakeLadderProgram();
        view->Grid()->repaint();
        QCoreApplication::processEvents();
    }
    if (prompt->Shown().empty() || prompt->Shown().back().text.find("Created") != 0)
        state.SkipWithError("the run did not end with its result");
}
BENCHMARK(BM_MakeLadderProgramInTheWindow)->Unit(benchmark::kMillisecond);

} // namespace
