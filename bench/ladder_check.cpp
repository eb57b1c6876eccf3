// The checks a program passes before it is sent (CheckProgram: structure,
// definitions, build resolution and an encoding into a scratch buffer), on
// generated programs of 1,024 and 65,536 code words.
#include "ladder/CLadderCircuit.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CLadderRow.h"
#include "ladder/COperandList.h"
#include "ladder/COutputBox.h"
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

// Two things of the generated programs would stop them at the checks, which
// a program that is sent has passed: function numbers are drawn at random,
// whatever their arguments and class, so boxes jump to labels that are never
// defined or have more operands than their function takes (every function
// box becomes MOV for two operands and BIN + for three), and the lower parts
// of C/CR and SD/SS/SR do not carry the top part's operand (SD gets a step
// number, and the lower parts copy the top's operands). Neither changes the
// program's size.
void MakeDefinitionsConsistent(CLadderProgram& program)
{
    for (int i = 0; i < program.GetCircuitCount(); ++i) {
        const korveld::ladder::CLadderCircuit& c = *program.GetCircuit(i);
        for (std::size_t r = 0; r < c.GetRowCount(); ++r) {
            korveld::ladder::COutputBox& box = *c.GetRow(r)->Box();
            if (box.CoilCode() == 7 && box.Operands().OperandsInUse() == 0) {
                korveld::ladder::COperand& step = *box.Operands().Operand(0);
                step.SetConstantValue(static_cast<std::uint16_t>(i % 16), false, true);
                step.SetKind(5);
                box.Operands().SetOperandsInUse(1);
                continue;
            }
            if ((box.PairPosition() == 1 || box.PairPosition() == 2) && box.Above() != nullptr) {
                box.Operands().CopyFrom(box.Above()->Operands());
                continue;
            }
            if (box.IsEmpty() || box.CoilCode() != 24 || box.Words().Empty())
                continue;
            const std::uint16_t number = box.Operands().OperandsInUse() == 3 ? 20 : 0;
            box.Words().Set(0, number);
            box.SetMnemonic(number == 20 ? "FL020" : "FL000");
        }
    }
}

Generated& ProgramOf(std::size_t words)
{
    static std::map<std::size_t, Generated> cache;
    auto it = cache.find(words);
    if (it == cache.end()) {
        Generated g;
        g.program = std::make_unique<CLadderProgram>();
        g.info = korveld::bench::ProgramGenerator::Generate(*g.program, words);
        MakeDefinitionsConsistent(*g.program);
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
