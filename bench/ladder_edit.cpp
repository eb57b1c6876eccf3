// One edit on a generated program of 65,536 code words (and of 1,024 for
// scale): a cell kind change that merges a circuit into the one before it
// and splits it off again, a new circuit inserted and deleted, rows inserted
// inside a circuit and deleted; and a full usage-marking pass.
#include "ladder/CLadderProgram.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using korveld::ladder::CLadderProgram;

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

// Row 0 of a circuit in the middle of the program that has a row below it.
std::int32_t MiddleCircuitLine(const CLadderProgram& p)
{
    for (std::int32_t c = p.GetCircuitCount() / 2; c < p.GetCircuitCount(); ++c)
        if (p.GetCircuitRowCount(c) >= 2)
            return p.GetFirstLineOfCircuit(c);
    return p.GetLineCount() / 2;
}

// Each iteration is one edit; odd ones draw a line joined upwards into row 0
// of a circuit (merging it into the circuit above), even ones a plain line
// (splitting it off again).
void BM_SetCellKind(benchmark::State& state)
{
    CLadderProgram& p = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const std::int32_t line = MiddleCircuitLine(p);
    const std::int32_t circuits = p.GetCircuitCount();
    bool join = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.SetCellKind(10, line, join ? 6 : 5));
        join = !join;
    }
    if (!join)
        p.SetCellKind(10, line, 5);
    if (p.GetCircuitCount() != circuits)
        state.SkipWithError("the program did not come back to its circuits");
    state.counters["lines"] = static_cast<double>(p.GetLineCount());
}
BENCHMARK(BM_SetCellKind)->Arg(1024)->Arg(65536)->Unit(benchmark::kMicrosecond);

// Each iteration is two edits: a new circuit before a circuit in the middle,
// then that line deleted.
void BM_InsertAndDeleteCircuitLine(benchmark::State& state)
{
    CLadderProgram& p = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const std::int32_t line = MiddleCircuitLine(p);
    for (auto _ : state) {
        p.InsertLines(line, 1, false);
        p.DeleteLines(line, 1);
    }
    state.counters["edits"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InsertAndDeleteCircuitLine)->Arg(1024)->Arg(65536)->Unit(benchmark::kMicrosecond);

// Each iteration is two edits: two rows inserted inside a circuit carrying
// its vertical lines through, then deleted again.
void BM_InsertAndDeleteRows(benchmark::State& state)
{
    CLadderProgram& p = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const std::int32_t line = MiddleCircuitLine(p) + 1;
    for (auto _ : state) {
        p.InsertLines(line, 2, true);
        p.DeleteLines(line, 2);
    }
    state.counters["edits"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InsertAndDeleteRows)->Arg(1024)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_MarkUsedDevices(benchmark::State& state)
{
    const CLadderProgram& p = ProgramOf(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint16_t> areas;
    for (int a = 0; a < 20; ++a) {
        areas.push_back(static_cast<std::uint16_t>(a * 2048));
        areas.push_back(2048);
    }
    std::vector<std::uint8_t> marks(20 * 2048);
    for (auto _ : state) {
        std::fill(marks.begin(), marks.end(), 0);
        p.MarkUsedDevices(marks, areas);
        p.MarkFunctionDevicesA(marks, areas);
        p.MarkFunctionDevicesB(marks, areas);
        benchmark::DoNotOptimize(marks.data());
    }
}
BENCHMARK(BM_MarkUsedDevices)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
