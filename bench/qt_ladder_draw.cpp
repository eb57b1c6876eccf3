// One screen of ladder (40 lines) painted onto a QImage, for a small and a
// large generated program: the cost must not grow with the program.
#include "ladder/CLadderProgram.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/qt/CQtLadderCanvas.h"

#include "support/ProgramGenerator.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using korveld::ladder::CLadderProgram;
using korveld::ladder::LadderDrawArgs;
using korveld::ladder::qt::CQtLadderCanvas;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_ladder_draw";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: tearing it down among the static
    // destructors of the exit crashes the platform plugin.
    static QGuiApplication* app = nullptr;
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = new QGuiApplication(argc, argv);
        korveld::ladder::GlobalSymbolBitmaps().Load();
    }
}

CLadderProgram& ProgramOf(std::size_t words)
{
    static std::map<std::size_t, std::unique_ptr<CLadderProgram>> cache;
    auto& p = cache[words];
    if (!p) {
        p = std::make_unique<CLadderProgram>();
        korveld::bench::ProgramGenerator::Generate(*p, words);
    }
    return *p;
}

// Args: program words, comment lines code.
void BM_DrawScreen(benchmark::State& state)
{
    EnsureApplication();
    CLadderProgram& program = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const int commentCode = static_cast<int>(state.range(1));
    QImage image(1600, 10, QImage::Format_RGB32);
    QFont font = CQtLadderCanvas::LadderFont(14);
    int lineHeight = 0;
    {
        QPainter painter(&image);
        painter.setFont(font);
        CQtLadderCanvas canvas(painter);
        lineHeight = program.GetNewLineExtent(canvas, {3, commentCode}).height;
    }
    image = QImage(1600, 40 * lineHeight, QImage::Format_RGB32);
    LadderDrawArgs args;
    args.codes = {3, commentCode};
    args.height = 40 * lineHeight;
    args.firstLine = program.GetLineCount() / 2; // mid-program: nothing may scan from the start
    args.cursorColumn = 2;
    args.cursorLine = args.firstLine + 3;
    args.addressMode = 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        CQtLadderCanvas canvas(painter);
        auto r = program.Draw(canvas, args);
        benchmark::DoNotOptimize(r);
    }
    state.counters["lines"] = static_cast<double>(program.GetLineCount());
    state.counters["comments"] = static_cast<double>(program.GetCommentCount());
}

BENCHMARK(BM_DrawScreen)->Args({1024, 0})->Args({65536, 0})->Args({1024, 1})->Args({65536, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
