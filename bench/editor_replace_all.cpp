// Edit > Replace, Replace all, of the most used contact device on the
// 65,536-word program with undo on: the whole command as the ladder window
// runs it (its undo step, every find and replacement, the cursor moved to the
// last hit), the dialog answered at once. The next run turns the device back.
#include "editor/CDocLadder.h"
#include "editor/CLadderViewCore.h"
#include "editor/CMeasureCanvas.h"
#include "editor/LadderSearchCommands.h"
#include "editor/UndoLimits.h"
#include "ladder/CLadderProgram.h"
#include "ladder/LadderContext.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using namespace korveld::editor;

// Times the replace command on a real document and view core with no window. Two names are picked
// before the loop, the contact text used most and a relay the program lacks, and ReplaceAllAnswer
// hands them to the command in place of the dialog. The runs swap the two names, so no undo is
// needed between them and the undo list grows until it is full. QuietHost keeps the last status
// text for the label, and CoreView passes the document's calls on to the core.
class QuietHost final : public ILadderViewHost {
public:
    void Invalidate() override {}
    void SetStatusString(const std::string& t) override { status = t; }
    void SetStatusIdle() override {}
    void SetStatusText(std::uint32_t) override {}
    std::optional<std::string> InputContactAddress(int, const std::string&) override { return std::nullopt; }
    std::optional<korveld::ladder::CAddressTokenList> InputCoilAddress(int, int,
                                                                       const korveld::ladder::CAddressTokenList&,
                                                                       int, int) override
    {
        return std::nullopt;
    }
    std::optional<std::uint32_t> AskJumpCircuit(std::uint16_t, std::uint32_t) override { return std::nullopt; }
    std::string status;
};

class CoreView final : public ILadderDocView {
public:
    explicit CoreView(CLadderViewCore& core) : core_(core) {}
    [[nodiscard]] std::uint64_t MessageTarget() const override { return 0; }
    void Redraw() override {}
    void ClearSelection() override { core_.ClearSelection(); }
    [[nodiscard]] bool HasState() const override { return true; }
    [[nodiscard]] UndoViewState SaveState() const override { return core_.SaveState(); }
    void RestoreState(const UndoViewState& s) override { core_.RestoreState(s); }
    void SetCursor(int column, int line) override { core_.SetCursor(column, line); }
    void EnsureCursorVisible() override { core_.EnsureCursorVisible(); }

private:
    CLadderViewCore& core_;
};

// Stands in for the search dialogs: RunReplace copies the two names into the dialog data and
// returns the replace-all choice. Both names must be set before each command, as they are read
// when the dialog would open.
class ReplaceAllAnswer final : public ILadderSearchDialogs {
public:
    bool RunSearch(SearchDialogData&) override { return false; }
    bool RunSearchCompact(SearchDialogData&) override { return false; }
    int RunReplace(ReplaceDialogData& data) override
    {
        data.replaceText = from;
        data.replacementText = to;
        data.check = 0;
        return kReplaceAll;
    }
    std::string from;
    std::string to;
};

// Counts contact cells by operand text and returns the text with the highest count, or an empty
// string if there are no contacts. The map is sorted and the comparison strict, so a tie goes to
// the name that sorts first: with R001 and R002 both at 5, R001 wins.
std::string MostUsedContact(const korveld::ladder::CLadderProgram& p)
{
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
    return device;
}

std::string UnusedRelay(const CDocLadder& doc)
{
    for (int number = 0x77F; number > 0; --number) {
        // Skips numbers whose middle hex digit is above 7: after 0x700 come 0x6FF down to 0x680,
        // all passed over, and 0x67F is the next one tried.
        if ((number & 0xF0) > 0x70)
            continue;
        char text[8];
        std::snprintf(text, sizeof text, "R%03X", number);
        korveld::ladder::LadderPosition at{0, 0};
        const std::string normal = korveld::plcdef::PlcConfigList().NormalizeContactText(text, 0);
        // A name that does not normalize is dropped before the search. The search uses the text as
        // built, but the normalized form is returned.
        if (!normal.empty() && !doc.Find(at, text, 7, true, true, false))
            return normal;
    }
    return {};
}

void BM_ReplaceAllCommand(benchmark::State& state)
{
    DocSettings().undo = {1, 10, 20, 5};
    // The messages of the command are answered at once, as a user would.
    auto previous = korveld::platform::SetPrompt(std::make_unique<korveld::platform::ScriptedPrompt>());
    {
        CDocLadder doc;
        korveld::bench::ProgramGenerator::Generate(*doc.GetProgram(), 65536);
        CMeasureCanvas measure({8, 16});
        QuietHost host;
        CLadderViewCore core(doc, host, measure);
        CoreView view(core);
        doc.AddView(&view);
        core.SetActive(true);
        core.SetClientSize(1200, 800);
        ReplaceAllAnswer answer;
        // The second name must not occur in the program at the start. Otherwise the run that turns
        // the device back would also change contacts that had that name before.
        const std::string names[2] = {MostUsedContact(*doc.GetProgram()), UnusedRelay(doc)};
        if (names[0].empty() || names[1].empty()) {
            state.SkipWithError("no device");
        } else {
            int n = 0;
            for (auto _ : state) {
                // Even runs replace names[0] with names[1], odd runs the reverse: n = 0 gives from
                // 0 to 1, n = 1 gives from 1 to 0.
                answer.from = names[n & 1];
                answer.to = names[(n + 1) & 1];
                // Taken before the command so the growth can be checked: 3 steps must become 4,
                // while a list at 11 must stay at 11.
                const std::int32_t before = doc.UndoList().Count();
                LadderSearchCommands(doc, core, host, view, answer, 0).OnEditReplace();
                // One step each run, until the list is full.
                if (doc.UndoList().Count() != std::min<std::int32_t>(before + 1, 11))
                    state.SkipWithError("not one undo step");
                ++n;
            }
            state.SetLabel(names[0] + " <-> " + names[1] + ": " + host.status);
            state.counters["lines"] = static_cast<double>(doc.GetLineCount());
        }
        doc.RemoveView(&view);
        (void)doc.WaitForPendingFrees(std::chrono::seconds(30));
    }
    (void)korveld::platform::SetPrompt(std::move(previous));
}
BENCHMARK(BM_ReplaceAllCommand)->Unit(benchmark::kMillisecond);

} // namespace
