// An address entry (a contact text, an instruction) and a replace-all of one
// device over a generated program of 65,536 code words.
#include "ladder/CLadderFacade.h"
#include "ladder/CLadderProgram.h"
#include "plcdef/CPlcConfigList.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using korveld::ladder::CAddressToken;
using korveld::ladder::CAddressTokenList;
using korveld::ladder::CLadderFacade;
using korveld::ladder::CLadderProgram;
using korveld::ladder::LadderPosition;

CLadderProgram& Program()
{
    static std::unique_ptr<CLadderProgram> program = [] {
        auto p = std::make_unique<CLadderProgram>();
        korveld::bench::ProgramGenerator::Generate(*p, 65536);
        return p;
    }();
    return *program;
}

// The first line from the middle of the program whose first cell is a
// contact and whose box holds a plain coil.
std::int32_t MiddleCoilLine(const CLadderProgram& p)
{
    for (std::int32_t line = p.GetLineCount() / 2; line < p.GetLineCount(); ++line) {
        const auto* row = p.GetRowAtLine(line);
        if (row->GetCell(0)->IsContact() && !row->Box()->IsEmpty() && row->Box()->CoilCode() == 1 &&
            row->Box()->PairPosition() == 3)
            return line;
    }
    return -1;
}

CAddressTokenList Tokens(const std::string& text)
{
    CAddressTokenList t;
    AppendToken(t, text, CAddressToken::kInstruction);
    return t;
}

void BM_AddressEntry(benchmark::State& state)
{
    CLadderProgram& p = Program();
    CLadderFacade f;
    f.Attach(&p);
    const std::int32_t line = MiddleCoilLine(p);
    if (line < 0) {
        state.SkipWithError("no coil line");
        return;
    }
    const bool box = state.range(0) != 0;
    const std::int32_t col = box ? f.GetCellCount(line) : 0;
    const CAddressTokenList texts[2] = {Tokens(box ? "R0170" : "X0170"), Tokens(box ? "R0171" : "X0171")};
    int n = 0;
    for (auto _ : state) {
        int index = 0;
        if (f.SetAddressAt(col, line, texts[n & 1], index, 0) != 0) {
            state.SkipWithError("entry refused");
            break;
        }
        ++n;
    }
    state.SetLabel(box ? "instruction" : "contact");
    state.counters["lines"] = static_cast<double>(p.GetLineCount());
}
BENCHMARK(BM_AddressEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every hit of the device found and replaced, from the top of the program,
// as Replace all does it; the next run turns the device back.
void BM_ReplaceAll(benchmark::State& state)
{
    CLadderProgram& p = Program();
    CLadderFacade f;
    f.Attach(&p);
    // The most used contact device goes to a number the program does not
    // use, and back.
    std::map<std::string, int> uses;
    for (std::int32_t l = 0; l < p.GetLineCount(); ++l) {
        const auto* row = p.GetRowAtLine(l);
        for (std::size_t i = 0; i < row->GetCellCount(); ++i)
            if (row->GetCell(i)->IsContact())
                ++uses[row->GetCell(i)->OperandText()];
    }
    std::string device;
    for (const auto& [text, count] : uses)
        if (device.empty() || count > uses[device])
            device = text;
    std::string unused;
    // Relay numbers: two octal digits and a hexadecimal one, from the top.
    for (int number = 0x77F; number > 0 && unused.empty(); --number) {
        if ((number & 0xF0) > 0x70)
            continue;
        char text[8];
        std::snprintf(text, sizeof text, "R%03X", number);
        LadderPosition at{0, 0};
        if (!korveld::plcdef::PlcConfigList().NormalizeContactText(text, 0).empty() &&
            !f.Find(at, text, 7, true, true, false))
            unused = korveld::plcdef::PlcConfigList().NormalizeContactText(text, 0);
    }
    if (device.empty() || unused.empty()) {
        state.SkipWithError("no device");
        return;
    }
    const std::string names[2] = {device, unused};
    int n = 0;
    int replaced = 0;
    for (auto _ : state) {
        const std::string& from = names[n & 1];
        const std::string& to = names[(n + 1) & 1];
        LadderPosition at{0, 0};
        replaced = 0;
        bool include = true;
        while (f.Find(at, from, 7, true, include, false)) {
            if (f.Replace(at.column, at.line, to, false, 0) == 0)
                ++replaced;
            include = false;
        }
        ++n;
    }
    state.SetLabel(device + " -> " + unused);
    state.counters["replaced"] = replaced;
    state.counters["lines"] = static_cast<double>(p.GetLineCount());
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

} // namespace
