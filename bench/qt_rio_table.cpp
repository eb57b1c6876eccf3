// The duplicate check of a full remote I/O table (all 32 channels with an
// IN and an OUT range, 64 ranges of 2 words, none shared: every range is
// counted and every unit looked at), as Tool > Dual address info runs it in
// the window and the grid repainted after it; beside it the repaint alone
// and the check without a window. The check must stay under 1 ms.
#include "platform/Prompt.h"
#include "tables/RioTable.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CViewRioTableEditor.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using korveld::tables::qt::CDocRioTableEditor;
using korveld::tables::qt::CViewRioTableEditor;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_rio_table";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = new QApplication(argc, argv);
    }
}

// Channel n: IN X/Y words 2n, 2n + 1; OUT I/O words 2n, 2n + 1 (low byte first).
const std::string& FullFile()
{
    static std::string path;
    if (path.empty()) {
        unsigned char t[256] = {};
        for (int ch = 0; ch < 32; ++ch) {
            const int in = 0x3000 + 4 * ch, out = 0x3600 + 4 * ch;
            unsigned char* r = t + 8 * ch;
            r[0] = static_cast<unsigned char>(in & 0xFF), r[1] = static_cast<unsigned char>(in >> 8), r[2] = 2;
            r[4] = static_cast<unsigned char>(out & 0xFF), r[5] = static_cast<unsigned char>(out >> 8), r[6] = 2;
        }
        path = (std::filesystem::temp_directory_path() / ("bench-" + std::to_string(::getpid()) + ".rio")).string();
        std::atexit([] { std::filesystem::remove(path); });
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(t), sizeof t);
    }
    return path;
}

struct Window {
    CDocRioTableEditor doc;
    std::unique_ptr<QWidget> view;
    Window()
    {
        EnsureApplication();
        korveld::platform::SetPrompt(std::make_unique<korveld::platform::ScriptedPrompt>());
        (void)doc.OnOpenDocument(FullFile());
        view.reset(doc.CreateView(nullptr));
        view->resize(900, 500);
        view->show();
        QApplication::processEvents();
    }
    CViewRioTableEditor& View() { return *doc.View(); }
};

void BM_DualAddressInfoWithRepaint(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        w.View().OnToolDualAddressInfo();
        w.View().Grid().viewport()->repaint();
    }
    if (!w.View().Duplicates().Passed())
        state.SkipWithError("the table has duplicates");
}
BENCHMARK(BM_DualAddressInfoWithRepaint)->Unit(benchmark::kMicrosecond);

void BM_DualAddressInfoCommand(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
        w.View().OnToolDualAddressInfo();
}
BENCHMARK(BM_DualAddressInfoCommand)->Unit(benchmark::kMicrosecond);

void BM_RepaintOnly(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
        w.View().Grid().viewport()->repaint();
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond);

void BM_CheckWithoutWindow(benchmark::State& state)
{
    Window w;
    const korveld::platform::GridCells& cells = w.View().Grid().Cells();
    for (auto _ : state)
        benchmark::DoNotOptimize(korveld::tables::CheckRioDuplicates(cells));
}
BENCHMARK(BM_CheckWithoutWindow)->Unit(benchmark::kMicrosecond);

} // namespace
