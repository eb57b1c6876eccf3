// The ladder view on a generated program of 65,536 code words (and of 1,024
// for scale), offscreen: one cursor move with its repaint, and one cell-kind
// edit with its repaint, each as the key or command would run it (the edit
// through the view's command, with its undo step, undo on at the default
// limits). One frame at 60 Hz is the budget for either.
//
// Back to back: 400 edits by key in the window of the program opened from its
// image, each timed from the key to the repainted frame with its undo step,
// the slow tail beside the mean; the same edits with undo off are the
// baseline. The memory after ten steps is set against the opened program.
#include "editor/CDocLadder.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/UndoLimits.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"

#include "support/ProgramGenerator.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "ladder/CProgramChecks.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using korveld::editor::CDocLadder;
using korveld::editor::LadderKey;
using korveld::editor::qt::CViewLadder;

struct Window {
    CDocLadder doc;
    std::unique_ptr<CViewLadder> view;
};

// The application and the windows made for the benchmarks; main ends the
// windows before the application, while Qt is still whole.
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
    static char name[] = "korveld_bench_qt_ladder_view";
    static char* argv[] = {name, nullptr};
    Fixture& f = TheFixture();
    if (!f.app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        f.app = std::make_unique<QApplication>(argc, argv);
        korveld::ladder::GlobalSymbolBitmaps().Load();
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
        w->view->resize(1280, 800);
        w->view->show();
        QCoreApplication::processEvents();
        // The cursor in the middle of the program, the view scrolled to it.
        w->view->Core().SetCursor(3, w->doc.GetLineCount() / 2);
        w->view->Core().EnsureCursorVisible();
    }
    return *w;
}

void CursorMoveWithRepaint(benchmark::State& state)
{
    Window& w = WindowOf(static_cast<std::size_t>(state.range(0)));
    bool down = true;
    for (auto _ : state) {
        w.view->Core().OnKeyDown({down ? LadderKey::Down : LadderKey::Up, false, false});
        w.view->viewport()->repaint();
        down = !down;
    }
    if (w.view->Core().CursorLine() == 0)
        state.SkipWithError("the cursor did not move");
    state.counters["lines"] = static_cast<double>(w.doc.GetLineCount());
}
BENCHMARK(CursorMoveWithRepaint)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

void CellKindEditWithRepaint(benchmark::State& state)
{
    Window& w = WindowOf(static_cast<std::size_t>(state.range(0)));
    korveld::editor::DocSettings().undo = {1, 10, 20, 5};
    // Overwrite mode: the kind replaces the cell without shifting the row.
    korveld::editor::EditorGlobals().insertMode = 0;
    auto& core = w.view->Core();
    const int line = w.doc.GetLineCount() / 2;
    const int column = std::max(0, w.doc.GetCellCount(line) - 1);
    bool line5 = true;
    for (auto _ : state) {
        // Each command moves the cursor on; the next one starts at the cell again.
        core.SetCursor(column, line);
        const std::uint32_t id = line5 ? korveld::editor::cmd::kInsertLineAnd : korveld::editor::cmd::kInsertCell;
        if (!core.RunViewCommand(id)) {
            state.SkipWithError("the command was not run");
            break;
        }
        w.view->viewport()->repaint();
        line5 = !line5;
    }
    if (!w.doc.CanEditUndo())
        state.SkipWithError("the commands took no undo step");
    (void)w.doc.WaitForPendingFrees(std::chrono::seconds(30));
    korveld::editor::EditorGlobals().insertMode = 1;
}
BENCHMARK(CellKindEditWithRepaint)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

// Bytes taken from the heap, large blocks (the model's slabs) included.
double HeapMegabytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The image of the generated program, as a .ksq file holds it.
const std::vector<std::uint8_t>& ImageOf(std::size_t words)
{
    // The generated programs stay, so that nothing they used is reused by
    // the programs opened from their images.
    static std::map<std::size_t, std::vector<std::uint8_t>> images;
    static std::vector<std::unique_ptr<korveld::ladder::CLadderProgram>> generated;
    auto& image = images[words];
    if (image.empty()) {
        generated.push_back(std::make_unique<korveld::ladder::CLadderProgram>());
        korveld::ladder::CLadderProgram& p = *generated.back();
        korveld::bench::ProgramGenerator::Generate(p, words);
        if (korveld::ladder::CProgramChecks::ResolveForBuild(p, {}).Found())
            return image;
        image.resize(p.GetMaxImageSize());
        korveld::ladder::LadderPosition failed;
        const int n = p.EncodeImage(image, failed);
        image.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    }
    return image;
}

struct EditRun {
    std::vector<double> ms;
    double openedMB = 0;
    double tenStepsMB = 0;
    bool ok = false;
};

// 400 edits by key, each with its repaint: the cursor's cell made a line
// (Shift+Space) and an empty cell inserted there (Space), in turn.
EditRun BackToBackEdits(std::size_t words, bool undo)
{
    constexpr int kEdits = 400;
    EditRun run;
    App();
    const auto& image = ImageOf(words);
    if (image.empty())
        return run;
    korveld::editor::DocSettings().undo = {undo ? 1 : 0, 10, 20, 5};
    korveld::editor::EditorGlobals().insertMode = 0;
    const double beforeOpen = HeapMegabytes();
    CDocLadder doc;
    doc.SetFileKind(korveld::editor::kFileKsq);
    if (!doc.LoadBytes(image))
        return run;
    run.openedMB = HeapMegabytes() - beforeOpen;
    CViewLadder view(doc);
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    auto& core = view.Core();
    const int line = doc.GetLineCount() / 2;
    const int column = 3;
    core.SetCursor(column, line);
    core.EnsureCursorVisible();
    view.viewport()->repaint();
    const double beforeEdits = HeapMegabytes();
    run.ms.reserve(kEdits);
    for (int i = 0; i < kEdits; ++i) {
        core.SetCursor(column, line);
        const bool shift = i % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, shift ? Qt::ShiftModifier : Qt::NoModifier,
                        QStringLiteral(" "));
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::sendEvent(&view, &press);
        view.viewport()->repaint();
        run.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (i == 9)
            run.tenStepsMB = run.openedMB + HeapMegabytes() - beforeEdits;
    }
    run.ok = !undo || doc.UndoList().Count() == 11;
    (void)doc.WaitForPendingFrees(std::chrono::seconds(30));
    korveld::editor::EditorGlobals().insertMode = 1;
    return run;
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }

void BackToBackEditsWithRepaint(benchmark::State& state)
{
    const auto words = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // With undo first: the process's first program is all new memory.
        const EditRun withUndo = BackToBackEdits(words, true);
        const EditRun baseline = BackToBackEdits(words, false);
        if (!withUndo.ok || !baseline.ok || withUndo.ms.empty() || baseline.ms.empty()) {
            state.SkipWithError("the edits did not run with their undo steps");
            break;
        }
        state.counters["mean_ms"] = Mean(withUndo.ms);
        state.counters["p99_ms"] = Quantile(withUndo.ms, 0.99);
        state.counters["max_ms"] = Quantile(withUndo.ms, 1.0);
        state.counters["base_mean_ms"] = Mean(baseline.ms);
        state.counters["base_p99_ms"] = Quantile(baseline.ms, 0.99);
        state.counters["p99_ratio"] = Quantile(withUndo.ms, 0.99) / Quantile(baseline.ms, 0.99);
        state.counters["opened_MB"] = withUndo.openedMB;
        state.counters["ten_steps_MB"] = withUndo.tenStepsMB;
        state.counters["memory_ratio"] = withUndo.tenStepsMB / withUndo.openedMB;
    }
}
BENCHMARK(BackToBackEditsWithRepaint)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Views go before the application, and both before Qt's own statics.
    Fixture& f = TheFixture();
    f.windows.clear();
    f.app.reset();
    return 0;
}
