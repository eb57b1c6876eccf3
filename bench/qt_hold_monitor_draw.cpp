// The hold monitor window offscreen, on a generated controller program of
// 65,536 code words (and of 1,024 for scale), holding as many of its circuits
// as fit (eight, eleven lines at most): the end of a capture run as the user
// sees it (every held half taken from its reply into the circuits, then the
// window's repaint), beside the repaint of the same window without held
// states as the baseline. The budget is one frame at 60 Hz (16 ms).
#include "ladder/CSymbolBitmaps.h"
#include "monitors/CDocHoldMonitor.h"
#include "monitors/qt/CViewHoldMonitor.h"
#include "plcdef/CPlcConfigList.h"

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
using korveld::monitors::CDocHoldMonitor;
using korveld::monitors::qt::CViewHoldMonitor;

struct Window {
    CDocHoldMonitor doc;
    std::unique_ptr<CViewHoldMonitor> view;
    std::vector<std::uint8_t> half; // one reply's held words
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
    static char name[] = "korveld_bench_qt_hold_monitor_draw";
    static char* argv[] = {name, nullptr};
    Fixture& f = TheFixture();
    if (!f.app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        f.app = std::make_unique<QApplication>(argc, argv);
        korveld::ladder::GlobalSymbolBitmaps().Load();
        (void)korveld::plcdef::PlcConfigList().SelectConnectedConfig("");
    }
    return *f.app;
}

// The program end alone: what the controller's image decodes to before the
// generated program takes its place.
std::vector<std::uint8_t> EmptyImage()
{
    std::vector<std::uint8_t> image(5376, 0);
    for (std::size_t i = 2048; i < 2080; ++i)
        image[i] = ' ';
    image.push_back(0xFF);
    image.push_back(0xFF);
    return image;
}

Window& WindowOf(std::size_t words)
{
    auto& w = TheFixture().windows[words];
    if (!w) {
        App();
        w = std::make_unique<Window>();
        (void)w->doc.LoadProgramImage(EmptyImage(), 0xFFFF);
        korveld::bench::ProgramGenerator::Generate(w->doc.Controller(), words);
        w->view = std::make_unique<CViewHoldMonitor>(w->doc);
        w->view->resize(1280, 900);
        w->view->show();
        QCoreApplication::processEvents();
        w->view->OnUpdate();
        // The widest circuits from the middle of the program that fit.
        auto& c = w->doc.Controller();
        const int n = c.GetCircuitCount() - 1;
        int lines = 0;
        for (int i = n / 2; i < n && w->doc.GetHeldCount() < 8; ++i) {
            const int rows = c.GetCircuitRowCount(i);
            if (lines + rows > korveld::monitors::kHoldMaxLines)
                continue;
            lines += rows;
            w->doc.SetCircuit(i, w->doc.GetHeldCount());
        }
        // Eight held leave no empty slot.
        if (w->doc.GetHeldCount() >= 8)
            w->doc.DeleteCircuit(8);
        w->half.assign(6 + 128, 0);
        w->view->viewport()->repaint();
    }
    return *w;
}

void CaptureEndAndRepaint(benchmark::State& state)
{
    Window& w = WindowOf(static_cast<std::size_t>(state.range(0)));
    korveld::ladder::CLadderProgram& shown = *w.doc.Display();
    std::vector<double> repaints;
    std::uint8_t v = 0;
    for (auto _ : state) {
        // Every held state turns over from one run to the next.
        v = static_cast<std::uint8_t>(v ^ 1);
        for (std::size_t i = 6; i < w.half.size(); i += 2)
            w.half[i + 1] = v;
        const auto t0 = Clock::now();
        for (int block = 0; block < 2 * w.doc.GetHeldCount(); ++block) {
            std::size_t offset = 0;
            shown.MonitorCircuit(block / 2, std::span(w.half).subspan(6), offset, block % 2);
        }
        w.view->viewport()->repaint();
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(repaints.begin(), repaints.end());
    state.counters["draw_median_ms"] = repaints.empty() ? 0 : repaints[repaints.size() / 2];
    state.counters["draw_max_ms"] = repaints.empty() ? 0 : repaints.back();
    state.counters["held"] = w.doc.GetHeldCount();
    state.counters["lines"] = w.doc.LineCount();
}
BENCHMARK(CaptureEndAndRepaint)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

// Baseline: the same window repainted with nothing held shown.
void RepaintWithoutHeldStates(benchmark::State& state)
{
    Window& w = WindowOf(static_cast<std::size_t>(state.range(0)));
    w.doc.Display()->ClearMonitorState();
    std::vector<double> repaints;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.view->viewport()->repaint();
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(repaints.begin(), repaints.end());
    state.counters["draw_median_ms"] = repaints.empty() ? 0 : repaints[repaints.size() / 2];
    state.counters["draw_max_ms"] = repaints.empty() ? 0 : repaints.back();
}
BENCHMARK(RepaintWithoutHeldStates)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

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
