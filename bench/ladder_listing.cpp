// The cross reference and the text listing of generated programs of 1,024
// and 65,536 code words. Before timing, the cross reference is checked
// against the plain algorithm: for each contact a forward search for
// instructions from line 0, starting again at the next circuit after each
// hit, and for each instruction the same for contacts.
#include "ladder/CLadderProgram.h"

#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"
#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using korveld::ladder::CLadderProgram;
using korveld::ladder::LadderPosition;

CLadderProgram& ProgramOf(std::size_t words, korveld::bench::Devices devices = korveld::bench::Devices::Wrapped)
{
    static std::map<std::pair<std::size_t, korveld::bench::Devices>, std::unique_ptr<CLadderProgram>> cache;
    auto& p = cache[{words, devices}];
    if (!p) {
        p = std::make_unique<CLadderProgram>();
        korveld::bench::ProgramGenerator::Generate(*p, words, 1, devices);
    }
    return *p;
}

std::vector<std::uint16_t> PlainSearch(const CLadderProgram& p, const std::string& text, int kinds)
{
    std::vector<std::uint16_t> list;
    LadderPosition pos{0, 0};
    while (p.Find(pos, text, kinds, true, true, false) != 0) {
        const std::int32_t c = p.GetCircuitOfLine(pos.line);
        list.push_back(static_cast<std::uint16_t>(c));
        if (c + 1 >= p.GetCircuitCount())
            break;
        pos = {0, p.GetFirstLineOfCircuit(c + 1)};
    }
    return list;
}

// Every list of the program against the plain algorithm (its results depend
// on the text alone, so each text is searched once).
bool SameAsPlainAlgorithm(CLadderProgram& p, std::size_t& lists)
{
    p.MakeCrossReference();
    std::unordered_map<std::string, std::vector<std::uint16_t>> coils;
    std::unordered_map<std::string, std::vector<std::uint16_t>> contacts;
    const auto& config = korveld::plcdef::PlcConfigList();
    for (std::int32_t line = 0; line < p.GetLineCount(); ++line) {
        const auto& row = *p.GetRowAtLine(line);
        for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
            const auto& cell = *row.GetCell(k);
            std::vector<std::uint16_t> want;
            if (!cell.OperandText().empty()) {
                auto [it, fresh] = coils.try_emplace(cell.OperandText());
                if (fresh)
                    it->second = PlainSearch(p, cell.OperandText(), 2);
                want = it->second;
            }
            if (cell.References() != want)
                return false;
            lists += want.empty() ? 0 : 1;
        }
        const auto& box = *row.Box();
        std::string text = box.Mnemonic();
        const auto* entry = config.FindCoilKind(static_cast<std::int32_t>(box.CoilCode()),
                                                static_cast<std::int32_t>(box.Selector()));
        if (entry != nullptr && (entry->HeaderDetect == 1 || entry->HeaderDetect == 5 || entry->HeaderDetect == 6))
            text.clear();
        std::vector<std::uint16_t> want;
        if (!text.empty()) {
            auto [it, fresh] = contacts.try_emplace(text);
            if (fresh)
                it->second = PlainSearch(p, text, 4);
            want = it->second;
        }
        if (box.References() != want)
            return false;
        lists += want.empty() ? 0 : 1;
    }
    return true;
}

void BM_CrossReference(benchmark::State& state)
{
    CLadderProgram& p = ProgramOf(static_cast<std::size_t>(state.range(0)));
    std::size_t lists = 0;
    if (!SameAsPlainAlgorithm(p, lists)) {
        state.SkipWithError("cross reference differs from the plain algorithm");
        return;
    }
    for (auto _ : state)
        p.MakeCrossReference();
    state.counters["lines"] = static_cast<double>(p.GetLineCount());
    state.counters["lists"] = static_cast<double>(lists);
}
BENCHMARK(BM_CrossReference)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_TextListing(benchmark::State& state)
{
    CLadderProgram& p = ProgramOf(static_cast<std::size_t>(state.range(0)));
    const bool references = state.range(1) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        p.OutputText(out, references, 0);
        bytes = static_cast<std::size_t>(out.tellp());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TextListing)->Args({1024, 0})->Args({65536, 0})->Args({1024, 1})->Args({65536, 1})->Unit(benchmark::kMillisecond);

// The listing with cross reference per code word at 65,536 words against the
// same at 1,024 (the baseline), timed in turn in one run; the fastest of
// several listings of each size, so that a busy machine does not tip it. The
// cost per output byte is given as well: with the devices taken in turn from
// the whole ranges, the larger program uses each device more often, so its
// instructions have more references and its listing more bytes per word.
// The second form takes the devices from ranges in proportion to the
// program's size, so that the bytes per word stay about the same.
void TextListingGrowth(benchmark::State& state, korveld::bench::Devices devices)
{
    constexpr std::size_t kSmall = 1024;
    constexpr std::size_t kLarge = 65536;
    CLadderProgram& small = ProgramOf(kSmall, devices);
    CLadderProgram& large = ProgramOf(kLarge, devices);
    std::size_t bytesSmall = 0;
    std::size_t bytesLarge = 0;
    const auto time = [](const CLadderProgram& p, std::size_t& bytes) {
        std::ostringstream out;
        const auto t0 = std::chrono::steady_clock::now();
        p.OutputText(out, true, 0);
        const auto t1 = std::chrono::steady_clock::now();
        bytes = static_cast<std::size_t>(out.tellp());
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    };
    double bestSmall = 1e300;
    double bestLarge = 1e300;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i)
            bestSmall = std::min(bestSmall, time(small, bytesSmall));
        bestLarge = std::min(bestLarge, time(large, bytesLarge));
    }
    const double perWordSmall = bestSmall / static_cast<double>(kSmall);
    const double perWordLarge = bestLarge / static_cast<double>(kLarge);
    const double perByteSmall = bestSmall / static_cast<double>(bytesSmall);
    const double perByteLarge = bestLarge / static_cast<double>(bytesLarge);
    state.counters["base_1024_ms"] = bestSmall;
    state.counters["at_65536_ms"] = bestLarge;
    state.counters["per_word_ratio"] = perWordLarge / perWordSmall;
    state.counters["bytes_per_word_ratio"] =
        (static_cast<double>(bytesLarge) / kLarge) / (static_cast<double>(bytesSmall) / kSmall);
    state.counters["per_byte_ratio"] = perByteLarge / perByteSmall;
    state.counters["MB_1024"] = static_cast<double>(bytesSmall) / (1024.0 * 1024.0);
    state.counters["MB_65536"] = static_cast<double>(bytesLarge) / (1024.0 * 1024.0);
}
void BM_TextListingGrowth(benchmark::State& state) { TextListingGrowth(state, korveld::bench::Devices::Wrapped); }
BENCHMARK(BM_TextListingGrowth)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_TextListingGrowthScaledDevices(benchmark::State& state)
{
    TextListingGrowth(state, korveld::bench::Devices::Scaled);
}
BENCHMARK(BM_TextListingGrowthScaledDevices)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
