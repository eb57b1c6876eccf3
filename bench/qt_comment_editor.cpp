// View > Sort of a comment list of 20,000 entries in the comment editor's
// window, as the user runs it: the grid sorted twice, the list taken back
// from it, the grid filled again and the window painted; and a repaint of
// the same window alone. 2,000 entries beside them as the baseline. Each
// must stay under 100 ms.
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CViewCommentEditor.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using korveld::tables::qt::CDocCommentEditor;
using korveld::tables::qt::CViewCommentEditor;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_comment_editor";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
}

// Device texts of five letters, each with a comment, in a shuffled order.
std::vector<std::string> List(int entries)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const char letters[] = {'X', 'Y', 'R', 'M', 'D'};
    char text[16];
    for (int i = 0; i < entries; ++i) {
        std::snprintf(text, sizeof text, "%c%03X", letters[i % 5], (i / 5) % 0x1000);
        pairs.emplace_back(text, "Comment of entry " + std::to_string(i));
    }
    std::mt19937 rng(7);
    std::shuffle(pairs.begin(), pairs.end(), rng);
    std::vector<std::string> flat;
    for (auto& [d, c] : pairs) {
        flat.push_back(std::move(d));
        flat.push_back(std::move(c));
    }
    return flat;
}

struct Window {
    explicit Window(int entries) : list(List(entries))
    {
        EnsureApplication();
        doc.Model().straryComment = list;
        view = std::unique_ptr<CViewCommentEditor>(static_cast<CViewCommentEditor*>(doc.CreateView(nullptr)));
        view->resize(640, 480);
        view->show();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> list;
    CDocCommentEditor doc;
    std::unique_ptr<CViewCommentEditor> view;
};

void BM_SortAndPaint(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.doc.Model().straryComment = w.list;
        state.ResumeTiming();
        w.view->OnViewSort();
        benchmark::DoNotOptimize(w.view->grab());
    }
    if (w.doc.Model().EntryCount() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("entries lost");
}
BENCHMARK(BM_SortAndPaint)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RepaintAndPaint(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.view->Repaint();
        benchmark::DoNotOptimize(w.view->grab());
    }
}
BENCHMARK(BM_RepaintAndPaint)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
