// Decoding and encoding the program image of generated programs of 1,024 and
// 65,536 code words: what every open, transfer, verify and build pays.
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using korveld::ladder::CLadderProgram;
using korveld::ladder::LadderPosition;

// The program stays beside its image because the encode benchmark writes from it again, while the
// decode benchmark reads only the image.
struct Generated {
    std::unique_ptr<CLadderProgram> program;
    korveld::bench::GeneratedProgram info;
    std::vector<std::uint8_t> image;
};

// Builds each size once and keeps it for the whole run, so repeated calls by the library and both
// benchmarks share one program. The returned reference stays valid when another size is added,
// since a std::map does not move its elements.
const Generated& ProgramOf(std::size_t words)
{
    static std::map<std::size_t, Generated> cache;
    auto it = cache.find(words);
    if (it == cache.end()) {
        Generated g;
        g.program = std::make_unique<CLadderProgram>();
        g.info = korveld::bench::ProgramGenerator::Generate(*g.program, words);
        // The build fields the encoder writes from.
        if (const auto at = korveld::ladder::CProgramChecks::ResolveForBuild(*g.program, {}); at.Found()) {
            std::fprintf(stderr, "generated program does not resolve at %d,%d\n", at.column, at.line);
            std::abort();
        }
        g.image.resize(g.program->GetMaxImageSize());
        LadderPosition failed;
        const int n = g.program->EncodeImage(g.image, failed);
        if (n < 0) {
            std::fprintf(stderr, "generated program does not encode at %d,%d\n", failed.column, failed.line);
            std::abort();
        }
        // The buffer was sized for the largest possible image. Cutting it to the n bytes written
        // keeps unused space away from the decoder and out of the word count in Counters.
        g.image.resize(static_cast<std::size_t>(n));
        it = cache.emplace(words, std::move(g)).first;
    }
    return it->second;
}

void Counters(benchmark::State& state, const Generated& g)
{
    // Two bytes after the header count as one word, so 2,048 such bytes give 1,024.
    state.counters["words"] = static_cast<double>((g.image.size() - g.program->GetHeaderSize()) / 2);
    state.counters["lines"] = static_cast<double>(g.info.lines);
}

void BM_DecodeImage(benchmark::State& state)
{
    const Generated& g = ProgramOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<CLadderProgram>();
        state.ResumeTiming();
        if (program->DecodeImage(g.image) != 1)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(program.get());
        state.PauseTiming();
        // Freed while the clock is stopped; left to the end of the scope, the destructor would run
        // after ResumeTiming and be counted as decoding.
        program.reset();
        state.ResumeTiming();
    }
    Counters(state, g);
}
BENCHMARK(BM_DecodeImage)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_EncodeImage(benchmark::State& state)
{
    const Generated& g = ProgramOf(static_cast<std::size_t>(state.range(0)));
    // Allocated once at the maximum size, so the loop times encoding without allocation.
    std::vector<std::uint8_t> buffer(g.program->GetMaxImageSize());
    for (auto _ : state) {
        LadderPosition failed;
        const int n = g.program->EncodeImage(buffer, failed);
        if (n < 0)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    Counters(state, g);
}
BENCHMARK(BM_EncodeImage)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
