// The file register view's repaint of one screen of the 32,768-row table,
// offscreen, at the first bank and at the last: a window as large as it grows
// (66 characters, 1,200 pixels of rows), every word changed between repaints
// so that every lamp and value is drawn in its other state. The budget is
// half a frame at 60 Hz (8 ms), the same at either end of the table.
#include "tables/FileRegisterImage.h"
#include "tables/FileRegisterLayout.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using korveld::tables::qt::CDocFileRegisterEditor;
using korveld::tables::qt::CViewFileRegisterEditor;

struct Fixture {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CDocFileRegisterEditor> doc;
    std::unique_ptr<CViewFileRegisterEditor> view;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

CViewFileRegisterEditor& View()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_file_register_repaint";
    static char* argv[] = {name, nullptr};
    Fixture& f = TheFixture();
    if (!f.app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        f.app = std::make_unique<QApplication>(argc, argv);
        f.doc = std::make_unique<CDocFileRegisterEditor>();
        f.view = std::make_unique<CViewFileRegisterEditor>(*f.doc, nullptr);
        f.view->resize(400, 400);
        f.view->show();
        QCoreApplication::processEvents();
        // The viewport the size the window grows to.
        const QSize client = f.view->viewport()->size();
        f.view->resize(f.view->width() - client.width() + 66 * f.view->CharWidth(),
                       f.view->height() - client.height() + 1200);
        QCoreApplication::processEvents();
        f.view->RecalcLayout();
    }
    return *f.view;
}

// Arg 0: the first bank, 1: the last.
void BM_RepaintOneScreen(benchmark::State& state)
{
    CViewFileRegisterEditor& view = View();
    const bool last = state.range(0) != 0;
    const int first = last ? korveld::tables::kFileRegisterWords - view.RowsPerPage() : 0;
    view.ScrollToRow(first);
    view.SetCursor(5, first + 3);
    view.viewport()->repaint();
    auto& image = TheFixture().doc->Image();
    std::vector<double> repaints;
    std::uint8_t v = 0x5A;
    for (auto _ : state) {
        v = static_cast<std::uint8_t>(v ^ 0xFF);
        for (int row = first; row < first + view.RowsPerPage() + 1 && row < korveld::tables::kFileRegisterWords; ++row) {
            image[2 * static_cast<std::size_t>(row)] = v;
            image[2 * static_cast<std::size_t>(row) + 1] = static_cast<std::uint8_t>(v + row);
        }
        const auto t0 = Clock::now();
        view.viewport()->repaint();
        repaints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(repaints.begin(), repaints.end());
    state.counters["repaint_median_ms"] = repaints.empty() ? 0 : repaints[repaints.size() / 2];
    state.counters["repaint_max_ms"] = repaints.empty() ? 0 : repaints.back();
    state.counters["first_row"] = view.FirstRow();
    state.counters["rows"] = view.RowsPerPage();
}
BENCHMARK(BM_RepaintOneScreen)->ArgName("last_bank")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = TheFixture();
    f.view.reset();
    f.doc.reset();
    f.app.reset();
    return 0;
}
