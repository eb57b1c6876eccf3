// The ladder view on a generated program of 65,536 code words (and of 1,024
// for scale), offscreen: one cursor move with its repaint, and one cell-kind
// edit with its repaint, each as the key or command would run it (the edit
// through the view's command, with its undo step, undo on at the default
// limits). One frame at 60 Hz is the budget for either.
#include "editor/CDocLadder.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/UndoLimits.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"

#include "support/ProgramGenerator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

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
