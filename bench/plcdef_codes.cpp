// Text to code words, code words to descriptor and text to monitor address
// over every built-in descriptor (editors call these for every drawn cell and
// every keystroke).
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandCodeWords.h"

#include <benchmark/benchmark.h>

using namespace korveld::plcdef;

namespace {

// One operand in both forms, text and code words, so each benchmark can start from the form it
// needs. The access field is filled for the Value table alone and stays 0 for the other kinds.
struct Sample {
    TableKind kind;
    std::string text;
    OpcodeWords words;
    std::int32_t access = 0;
};

// One text per descriptor (its highest location) and the code words it encodes to.
std::vector<Sample> Samples(const CPlcModelConfig& c)
{
    std::vector<Sample> out;
    // Adds at most one sample per descriptor of a table. The accessor comes in as a parameter so
    // that the same body serves all five tables.
    auto add = [&](const COperandTable& t, TableKind kind, auto getAt) {
        for (std::int32_t i = 0; i < t.GetCount(); ++i) {
            const COperandDescriptor* d = getAt(i);
            std::string header = d->strHeader.substr(0, 1);
            std::string loc;
            // The order matters, because the first location the table accepts ends the search.
            // With header "X" the loop tries "X77F", then "X37F", and so on; the closing empty
            // string covers operands that consist of a header alone.
            for (const char* cand : {"77F", "37F", "07F", "F7F", "7FW", "77W", "37W", "07W", "16F", "16W", "127",
                                     "007", "000", ""}) {
                // Function coils take a two-letter header in place of the single first character.
                // The change outlasts the loop, so the final text is built with it too.
                if (kind == TableKind::Coil && d->HeaderDetect == COIL_HEADER_FUNCTION)
                    header = "FL";
                std::string s = header + cand;
                if (!t.NormalizeText(s).empty()) {
                    loc = cand;
                    break;
                }
            }
            // An empty location can mean that the bare header matched or that no candidate did.
            // The check below tells the two apart and drops the descriptor in the second case, so
            // there can be fewer samples than descriptors.
            const std::string text = header + loc;
            LocationValues v;
            if (t.NormalizeText(text).empty())
                continue;
            (void)t.LocationToValues(i, loc, v);
            Sample s{kind, text, BuildOpcodeWords(kind, *d, v)};
            if (kind == TableKind::Value)
                s.access = static_cast<const CValueArgument*>(d)->AccessMethod;
            out.push_back(std::move(s));
        }
    };
    add(c.contacts, TableKind::Contact, [&](std::int32_t i) { return c.contacts.GetAt(i); });
    add(c.coils, TableKind::Coil, [&](std::int32_t i) { return c.coils.GetAt(i); });
    add(c.values, TableKind::Value, [&](std::int32_t i) { return c.values.GetAt(i); });
    add(c.bits, TableKind::Bit, [&](std::int32_t i) { return c.bits.GetAt(i); });
    add(c.ports, TableKind::Port, [&](std::int32_t i) { return c.ports.GetAt(i); });
    return out;
}

const CPlcModelConfig& Config()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid for both benchmarks that use it.
    static auto c = CPlcConfigList::CreateDefaultConfig();
    return *c;
}

void BM_TextToCodeWords(benchmark::State& state)
{
    const auto& c = Config();
    // Prepared before the timed loop, so the search for usable locations does not count.
    const auto samples = Samples(c);
    LocationValues v;
    OpcodeWords w;
    for (auto _ : state) {
        for (const Sample& s : samples) {
            const COperandDescriptor* d = nullptr;
            switch (s.kind) {
            case TableKind::Contact: d = c.contacts.TextToOpcode(s.text, v); break;
            case TableKind::Coil: d = c.coils.TextToOpcode(s.text, v); break;
            case TableKind::Value: d = c.values.TextToOpcode(s.text, v); break;
            case TableKind::Bit: d = c.bits.TextToOpcode(s.text, v); break;
            case TableKind::Port: d = c.ports.TextToOpcode(s.text, v); break;
            }
            // A text that finds no descriptor skips the encoding, and w keeps the words of the
            // sample before it.
            if (d)
                BuildOpcodeWords(s.kind, *d, v, w);
            benchmark::DoNotOptimize(w.data());
        }
    }
    // Counts operands instead of passes: 100 iterations over 50 samples report 5,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}

void BM_CodeWordsToDescriptor(benchmark::State& state)
{
    const auto& c = Config();
    const auto samples = Samples(c);
    for (auto _ : state) {
        for (const Sample& s : samples) {
            const COperandDescriptor* d = nullptr;
            switch (s.kind) {
            case TableKind::Contact: d = c.contacts.DetectByOpcode(s.words); break;
            case TableKind::Coil: d = c.coils.DetectByOpcode(s.words); break;
            // The Value lookup takes the access method beside the code words, which is why the
            // sample carries it.
            case TableKind::Value: d = c.values.DetectByOpcode(s.words, s.access); break;
            case TableKind::Bit: d = c.bits.DetectByOpcode(s.words); break;
            case TableKind::Port: d = c.ports.DetectByOpcode(s.words); break;
            }
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}

void BM_TextToMonitorAddress(benchmark::State& state)
{
    CPlcConfigList list;
    // The samples come from the same list and selection that the lookups below use, so texts and
    // tables belong together.
    const auto samples = Samples(list.GetConfig(kSelectDefault));
    for (auto _ : state) {
        for (const Sample& s : samples) {
            std::uint16_t a = 0;
            std::int32_t b = 0;
            benchmark::DoNotOptimize(list.TextToMonitorAddress(s.text, a, b, false, kSelectDefault));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}

} // namespace

BENCHMARK(BM_TextToCodeWords);
BENCHMARK(BM_CodeWordsToDescriptor);
BENCHMARK(BM_TextToMonitorAddress);
