// The deep copy every edit pays for its undo record, on generated programs of
// 1,024 and 65,536 code words; also the memory one large program takes.
#include "ladder/CLadderProgram.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>

namespace {

using korveld::ladder::CLadderProgram;

struct Generated {
    std::unique_ptr<CLadderProgram> program;
    korveld::bench::GeneratedProgram info;
    std::size_t bytes = 0;
};

// Bytes taken from the heap, large blocks (the model's slabs) included.
std::size_t HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

const Generated& ProgramOf(std::size_t words)
{
    static std::map<std::size_t, Generated> cache;
    auto it = cache.find(words);
    if (it == cache.end()) {
        Generated g;
        const std::size_t before = HeapBytes();
        g.program = std::make_unique<CLadderProgram>();
        g.info = korveld::bench::ProgramGenerator::Generate(*g.program, words);
        g.bytes = HeapBytes() - before;
        it = cache.emplace(words, std::move(g)).first;
    }
    return it->second;
}

// The memory of one program, measured first (before any other program has
// been made and freed, so no freed blocks are reused and the figure is all of
// it). Reported as a counter; the time is that of a lookup.
void BM_ProgramMemory(benchmark::State& state)
{
    const Generated& g = ProgramOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(g.program.get());
    state.counters["MB"] = static_cast<double>(g.bytes) / (1024.0 * 1024.0);
    state.counters["lines"] = static_cast<double>(g.info.lines);
    state.counters["bytes/line"] = static_cast<double>(g.bytes) / static_cast<double>(g.info.lines);
}
BENCHMARK(BM_ProgramMemory)->Arg(65536)->Arg(1024)->Iterations(1);

void BM_DeepCopy(benchmark::State& state)
{
    const Generated& g = ProgramOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto copy = std::make_unique<CLadderProgram>();
        copy->CopyForUndo(*g.program);
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset(); // discarded records are freed on a thread of their own
        state.ResumeTiming();
    }
    state.counters["words"] = static_cast<double>(g.info.codeWords);
    state.counters["lines"] = static_cast<double>(g.info.lines);
}
BENCHMARK(BM_DeepCopy)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
