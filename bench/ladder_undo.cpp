// One edit with its undo step on the 65,536-word program (and 1,024 for
// scale): the whole-program copy of the step, the edit, and the hand-over of
// the record that falls out of the list, with the default undo limits. The
// peak resident size of the run is reported as a counter (MB).
#include "editor/CDocLadder.h"
#include "editor/UndoLimits.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {

using korveld::editor::CDocLadder;

double PeakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_EditWithUndoStep(benchmark::State& state)
{
    korveld::editor::DocSettings().undo = {1, 10, 20, 5};
    CDocLadder doc;
    korveld::bench::ProgramGenerator::Generate(*doc.GetProgram(), static_cast<std::size_t>(state.range(0)));
    const std::int32_t line = doc.GetLineCount() / 2;
    bool insert = true;
    for (auto _ : state) {
        const int step = doc.BeginUndoStep();
        if (insert)
            doc.InsertLines(line, 1, false);
        else
            doc.DeleteLines(line, 1);
        doc.EndUndoStep(step);
        insert = !insert;
    }
    state.counters["records"] = doc.UndoList().Count();
    state.counters["peak_MB"] = PeakMegabytes();
    (void)doc.WaitForPendingFrees(std::chrono::seconds(30));
}
BENCHMARK(BM_EditWithUndoStep)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
