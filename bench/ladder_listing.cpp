// The cross reference and the text listing of generated programs of 1,024
// and 65,536 code words, and their cost per word from 1,024 to 65,536 words.
// Before timing, the cross reference is checked against the plain
// algorithm: for each contact a forward search for instructions from line 0,
// starting again at the next circuit after each hit, and for each
// instruction the same for contacts.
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
        // The text the document writes to the file.
        std::string out;
        p.OutputText(out, references, 0);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TextListing)->Args({1024, 0})->Args({65536, 0})->Args({1024, 1})->Args({65536, 1})->Unit(benchmark::kMillisecond);

// The cost per code word of the cross reference and of the listing with its
// reference lists at 1,024, 8,192 and 65,536 words, and the growth from the
// smallest to the largest (the baseline: the same work on the 1,024-word
// program in the same run). The sizes take turns, one run each, over many
// rounds, and each keeps its fastest run: run back to back, a small program
// would stay in the processor's caches between its runs and a large one
// could not, which would measure the caches and not the work. Devices 0
// hands the devices out in turn from the whole ranges (a larger program uses
// each more often: more references and more bytes a word, so the per-byte
// growth is given as well); devices 1 from ranges in proportion to the
// program, so that the references a word stay about the same.
void BM_PerWordGrowth(benchmark::State& state)
{
    const auto devices = state.range(0) != 0 ? korveld::bench::Devices::Scaled : korveld::bench::Devices::Wrapped;
    const std::size_t sizes[] = {1024, 8192, 65536};
    double xref[3] = {1e300, 1e300, 1e300};
    double listing[3] = {1e300, 1e300, 1e300};
    std::size_t bytes[3] = {0, 0, 0};
    const auto ms = [](const auto& work) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 3; ++i) {
                CLadderProgram& p = ProgramOf(sizes[i], devices);
                xref[i] = std::min(xref[i], ms([&] { p.MakeCrossReference(); }));
                std::string out;
                listing[i] = std::min(listing[i], ms([&] { p.OutputText(out, true, 0); }));
                bytes[i] = out.size();
            }
        }
    }
    const char* names[] = {"1k", "8k", "64k"};
    for (int i = 0; i < 3; ++i) {
        state.counters[std::string("xref_us_per_word_") + names[i]] = 1000.0 * xref[i] / sizes[i];
        state.counters[std::string("listing_us_per_word_") + names[i]] = 1000.0 * listing[i] / sizes[i];
    }
    state.counters["xref_growth"] = (xref[2] / sizes[2]) / (xref[0] / sizes[0]);
    state.counters["listing_growth"] = (listing[2] / sizes[2]) / (listing[0] / sizes[0]);
    state.counters["listing_growth_per_byte"] =
        (listing[2] / static_cast<double>(bytes[2])) / (listing[0] / static_cast<double>(bytes[0]));
    state.counters["bytes_per_word_growth"] =
        (static_cast<double>(bytes[2]) / sizes[2]) / (static_cast<double>(bytes[0]) / sizes[0]);
}
BENCHMARK(BM_PerWordGrowth)->ArgName("scaled_devices")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
