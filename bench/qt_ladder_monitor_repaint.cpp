// The ladder view in monitor mode on a generated program of 65,536 code words
// (and of 1,024 for scale), offscreen: one cycle's replies stored the way the
// read cycle stores them (the reply bytes into the register image at the bit
// list's addresses and into the two status images, then the document's three
// apply passes over the visible lines), followed by the view's repaint. The
// budget for the repaint is half a frame at 60 Hz (8 ms).
#include "editor/CDocLadder.h"
#include "editor/CLadderMonitor.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "plcdef/CPlcConfigList.h"
#include "tables/RegisterImage.h"

#include "support/ProgramGenerator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using korveld::editor::CDocLadder;
using korveld::editor::qt::CViewLadder;

struct Window {
    CDocLadder doc;
    std::unique_ptr<CViewLadder> view;
};

struct Fixture {
    std::unique_ptr<QApplication> app;
    std::map<std::size_t, std::unique_ptr<Window>> windows;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

QApplication& App()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_ladder_monitor_repaint";
    static char* argv[] = {name, nullptr};
    Fixture& f = TheFixture();
    if (!f.app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        f.app = std::make_unique<QApplication>(argc, argv);
        korveld::ladder::GlobalSymbolBitmaps().Load();
        // The connected controller's tables, as a monitored window has them.
        (void)korveld::plcdef::PlcConfigList().SelectConnectedConfig("");
    }
    return *f.app;
}

Window& WindowOf(std::size_t words)
{
    auto& w = TheFixture().windows[words];
    if (!w) {
        App();
        w = std::make_unique<Window>();
        korveld::bench::ProgramGenerator::Generate(*w->doc.GetProgram(), words);
        w->view = std::make_unique<CViewLadder>(w->doc);
        // Tall enough for the 40 lines of the cycle bench's screen.
        w->view->resize(1280, 1760);
        w->view->show();
        QCoreApplication::processEvents();
        w->view->Core().SetCursor(3, w->doc.GetLineCount() / 2);
        w->view->Core().EnsureCursorVisible();
        // The document in monitor mode; no dispatcher runs in this process,
        // so the view's own cycle is not started and the bench feeds it.
        w->doc.SetMonitorMode(1);
        w->view->viewport()->repaint();
    }
    return *w;
}

void RepaintAfterCycle(benchmark::State& state)
{
    Window& w = WindowOf(static_cast<std::size_t>(state.range(0)));
    auto& core = w.view->Core();
    const int first = std::max(0, core.FirstVisibleLine());
    const int last = std::min(first + core.LinesThatFit(), w.doc.GetLineCount() - 1);
    std::vector<std::uint16_t> bits, words, values;
    w.doc.CollectMonitorBitAddresses(bits, first, last);
    w.doc.CollectMonitorWordAddresses(words, first, last);
    w.doc.CollectMonitorValueAddresses(values, first, last);
    auto& image = korveld::tables::GlobalRegisterImage();
    auto& status1 = korveld::editor::StatusImage1();
    auto& status2 = korveld::editor::StatusImage2();

    std::vector<double> repaints;
    std::uint8_t v = 0;
    for (auto _ : state) {
        // Every bit and value changes from one cycle to the next, so that
        // every cell is drawn in its other state.
        v = static_cast<std::uint8_t>(v ^ 0xFF);
        for (std::uint16_t a : bits)
            if (a < image.size())
                image[a] = v;
        w.doc.ApplyMonitorBits(image, first, last);
        for (std::uint16_t a : words)
            status1[a] = v;
        w.doc.ApplyMonitorWords(status1, first, last);
        for (std::uint16_t a : values)
            status2[a] = v;
        w.doc.ApplyMonitorValues(status2, first, last);
        const auto t0 = Clock::now();
        w.view->viewport()->repaint();
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(repaints.begin(), repaints.end());
    state.counters["repaint_median_ms"] = repaints.empty() ? 0 : repaints[repaints.size() / 2];
    state.counters["repaint_max_ms"] = repaints.empty() ? 0 : repaints.back();
    state.counters["first_line"] = first;
    state.counters["visible_lines"] = last - first + 1;
    state.counters["lines"] = static_cast<double>(w.doc.GetLineCount());
    state.counters["bit_bytes"] = static_cast<double>(bits.size());
    state.counters["status_bytes"] = static_cast<double>(words.size() + values.size());
}
BENCHMARK(RepaintAfterCycle)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = TheFixture();
    f.windows.clear();
    f.app.reset();
    return 0;
}
