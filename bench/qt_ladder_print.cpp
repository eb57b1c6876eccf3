// Printing a generated ladder program of 65,536 code words (and of 1,024 for
// scale) to a 600 dpi A4 PDF in one column, as File > Print runs it once the
// print dialog is closed: the layout for the printer, the program split into
// blocks, every page drawn and the file written. Budget: 10 s for the large
// program.
#include "editor/CDocLadder.h"
#include "editor/LadderPrintLayout.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"

#include "support/ProgramGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using korveld::editor::CDocLadder;
using korveld::editor::qt::CViewLadder;

// Prints a cached ladder window to PDF and records the line count and file size. A window is built
// once per program size and shared by later runs, so the print settings, which are global, are set
// before each run and put back after it. Within a window the view is built on the document and is
// declared after it, so it is destroyed first.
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

Window& WindowOf(std::size_t words)
{
    Fixture& f = TheFixture();
    if (!f.app) {
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "korveld_bench_qt_ladder_print";
        static char* argv[] = {name, nullptr};
        // Read when the application is constructed, so it has to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        f.app = std::make_unique<QApplication>(argc, argv);
        korveld::ladder::GlobalSymbolBitmaps().Load();
    }
    // A size not seen before gets a null entry here, which the next test fills.
    auto& w = f.windows[words];
    if (!w) {
        w = std::make_unique<Window>();
        korveld::bench::ProgramGenerator::Generate(*w->doc.GetProgram(), words);
        w->view = std::make_unique<CViewLadder>(w->doc);
        w->view->resize(1280, 800);
        w->view->show();
        QCoreApplication::processEvents();
    }
    return *w;
}

void PrintToPdf(benchmark::State& state)
{
    Window& w = WindowOf(static_cast<std::size_t>(state.range(0)));
    korveld::editor::GetLadderPrintSettings().columns = static_cast<int>(state.range(1));
    // The process id keeps two benches running at once from writing the same file.
    const QString path = QDir::tempPath() + QStringLiteral("/korveld_bench_ladder_print_%1.pdf").arg(::getpid());
    qint64 bytes = 0;
    for (auto _ : state) {
        QPdfWriter pdf(path);
        pdf.setResolution(600);
        // Without margins the page is the full A4 sheet, about 4960 by 7016 dots at 600 dpi.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (w.view->PrintTo(pdf) != 0) {
            state.SkipWithError("the layout was refused");
            // Leaves only the loop, so the file is still removed and the column count restored.
            break;
        }
        bytes = QFileInfo(path).size();
    }
    QFile::remove(path);
    state.counters["lines"] = static_cast<double>(w.doc.GetLineCount());
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    korveld::editor::GetLadderPrintSettings().columns = 1;
}
// Arguments are code words, then columns. Each repetition times one print; building the window
// falls outside the timed loop.
BENCHMARK(PrintToPdf)
    ->Args({1024, 1})
    ->Args({65536, 1})
    ->Args({65536, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be gone before the QApplication is destroyed.
    TheFixture().windows.clear();
    TheFixture().app.reset();
    return 0;
}
