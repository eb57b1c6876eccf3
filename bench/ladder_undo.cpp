// One edit with its undo step on the 65,536-word program (and 1,024 for
// scale): the whole-program copy of the step, the edit, and the hand-over of
// the record that falls out of the list, with the default undo limits. The
// peak resident size of the run is reported as a counter (MB).
//
// Back to back: 400 such edits one after the other on the program opened from
// a .ksq file, each timed, with the slow tail (the 99th and 95th percentile and
// the slowest) beside the mean; and, measured before any program has been
// freed, the memory of that opened program next to the memory of the same
// program generated in memory.
#include "editor/CDocLadder.h"
#include "editor/UndoLimits.h"
#include "base/BlockPool.h"
#include "ladder/CProgramChecks.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using korveld::editor::CDocLadder;

double PeakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}


// Bytes taken from the heap, large blocks (the model's slabs) included.
double HeapMegabytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_BackToBackEdits(benchmark::State& state)
{
    constexpr int kEdits = 400;
    korveld::editor::DocSettings().undo = {1, 10, 20, 5};
    const auto words = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The program as generated, kept while the file is opened so that
        // nothing freed is reused by the open. Only a process's first
        // programs are all new memory (this benchmark runs first).
        const bool firstPrograms = korveld::base::BlockPool::SlabBytes() == 0;
        const double beforeGenerated = HeapMegabytes();
        CDocLadder generated;
        korveld::bench::ProgramGenerator::Generate(*generated.GetProgram(), words);
        const double generatedMB = HeapMegabytes() - beforeGenerated;
        std::vector<std::uint8_t> image;
        {
            korveld::ladder::CLadderProgram& p = *generated.GetProgram();
            if (korveld::ladder::CProgramChecks::ResolveForBuild(p, {}).Found()) {
                state.SkipWithError("generated program does not resolve");
                break;
            }
            image.resize(p.GetMaxImageSize());
            korveld::ladder::LadderPosition failed;
            const int n = p.EncodeImage(image, failed);
            if (n < 0) {
                state.SkipWithError("generated program does not encode");
                break;
            }
            image.resize(static_cast<std::size_t>(n));
        }
        const std::string path = "/tmp/korveld_bench_undo_" + std::to_string(getpid()) + ".ksq";
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
            if (!out) {
                state.SkipWithError("cannot write the .ksq file");
                break;
            }
        }
        image = {};
        const double beforeOpened = HeapMegabytes();
        CDocLadder doc;
        const bool opened = doc.OnOpenDocument(path);
        const double openedMB = HeapMegabytes() - beforeOpened;
        std::remove(path.c_str());
        if (!opened) {
            state.SkipWithError("the .ksq file does not open");
            break;
        }
        state.ResumeTiming();

        const std::int32_t line = doc.GetLineCount() / 2;
        std::vector<double> ms;
        ms.reserve(kEdits);
        for (int i = 0; i < kEdits; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const int step = doc.BeginUndoStep();
            if (i % 2 == 0)
                doc.InsertLines(line, 1, false);
            else
                doc.DeleteLines(line, 1);
            doc.EndUndoStep(step);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }

        state.PauseTiming();
        (void)doc.WaitForPendingFrees(std::chrono::seconds(30));
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
        };
        state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
        state.counters["p50_ms"] = at(0.50);
        state.counters["p95_ms"] = at(0.95);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = sorted.back();
        if (firstPrograms) {
            state.counters["generated_MB"] = generatedMB;
            state.counters["opened_MB"] = openedMB;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackToBackEdits)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);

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
