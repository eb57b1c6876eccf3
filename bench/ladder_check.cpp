// The checks a program passes before it is sent (CheckProgram: structure,
// definitions, build resolution and an encoding into a scratch buffer), on
// generated programs of 1,024 and 65,536 code words.
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <memory>

namespace {

using korveld::ladder::CLadderProgram;
using korveld::ladder::CProgramChecks;

struct Generated {
    std::unique_ptr<CLadderProgram> program;
    korveld::bench::GeneratedProgram info;
};

Generated& ProgramOf(std::size_t words)
{
    static std::map<std::size_t, Generated> cache;
    auto it = cache.find(words);
    if (it == cache.end()) {
        Generated g;
        g.program = std::make_unique<CLadderProgram>();
        g.info = korveld::bench::ProgramGenerator::Generate(*g.program, words);
        it = cache.emplace(words, std::move(g)).first;
    }
    return it->second;
}

// The generator overshoots the size by up to one circuit; the limit only
// decides the result, never the work.
constexpr std::uint32_t kLimit = 0x20000;

void BM_CheckProgram(benchmark::State& state)
{
    Generated& g = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const auto first = CProgramChecks::CheckProgram(*g.program, kLimit);
    if (first.status != 0) {
        state.SkipWithError(("the generated program does not pass its checks: status " + std::to_string(first.status) + " at " + std::to_string(first.position.column) + "," + std::to_string(first.position.line)).c_str());
        return;
    }
    for (auto _ : state) {
        const auto r = CProgramChecks::CheckProgram(*g.program, kLimit);
        benchmark::DoNotOptimize(r.status);
    }
    state.counters["words"] = static_cast<double>(g.info.codeWords);
    state.counters["lines"] = static_cast<double>(g.info.lines);
}
BENCHMARK(BM_CheckProgram)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

// The build's own sequence (every check on, no address map), without the encoding.
void BM_BuildChecks(benchmark::State& state)
{
    Generated& g = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const korveld::ladder::BuildCheckOptions options;
    for (auto _ : state) {
        const auto r = CProgramChecks::RunBuildChecks(*g.program, {}, options);
        benchmark::DoNotOptimize(r.status);
    }
    state.counters["status"] = CProgramChecks::RunBuildChecks(*g.program, {}, options).status;
}
BENCHMARK(BM_BuildChecks)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
