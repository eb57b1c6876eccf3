// Edit > Paste of 100 copied lines into the middle of the 65,536-word
// program with undo on: the whole command as the ladder window runs it (its
// undo step with the copy of the program, the paste, the cursor moved and
// made visible). Each pasted step is undone outside the timing, so every run
// pastes into the same program.
#include "editor/CDocLadder.h"
#include "editor/CLadderViewCore.h"
#include "editor/CMeasureCanvas.h"
#include "editor/UndoLimits.h"
#include "ladder/CLadderClipboard.h"
#include "ladder/CLadderProgram.h"
#include "platform/Prompt.h"

#include "support/ProgramGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace korveld::editor;

// Drives the paste through a real document and view core with no window: QuietHost drops repaints
// and gives no address when asked for one, while CoreView passes the document's calls on to the
// core. One copy fills the clipboard before the loop. Each run then sets the cursor, pastes and
// checks the line count, and an undo puts the program back while the timer is stopped.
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

// Links the document back to the core, so cursor, selection and state calls made on the view reach
// it. Only a reference is kept, so the core must outlive this object.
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

void BM_PasteHundredLines(benchmark::State& state)
{
    DocSettings().undo = {1, 10, 20, 5};
    // The old prompt is kept to be put back at the end. The inner block destroys the document and
    // core first, while the scripted prompt is still installed.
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
        // A circuit's first line: nothing is pasted between pair coils.
        const std::int32_t middle = doc.GetFirstLineOfCircuit(doc.GetCircuitOfLine(doc.GetLineCount() / 2));
        core.SetSelection(middle, middle + 100);
        core.OnEditCopy();
        // Read from the clipboard rather than taken as 100, so the check in the loop compares with
        // what was really copied.
        const std::int32_t clip = korveld::ladder::CLadderClipboard::Global().GetSize();
        const std::int32_t lines = doc.GetLineCount();
        for (auto _ : state) {
            core.SetCursor(0, middle);
            // The paste runs first, and the count is compared only if it succeeded: with 9,000
            // lines and 100 copied, 9,100 must follow.
            if (!core.OnEditPaste() || doc.GetLineCount() != lines + clip) {
                state.SkipWithError(("paste refused: " + std::to_string(clip) + " " + host.status).c_str());
                break;
            }
            state.PauseTiming();
            doc.OnEditUndo();
            if (doc.GetLineCount() != lines)
                state.SkipWithError("not one undo step");
            state.ResumeTiming();
        }
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["pasted"] = static_cast<double>(clip);
        // The view is destroyed before the document, so it is taken off first.
        doc.RemoveView(&view);
        (void)doc.WaitForPendingFrees(std::chrono::seconds(30));
    }
    (void)korveld::platform::SetPrompt(std::move(previous));
}
BENCHMARK(BM_PasteHundredLines)->Unit(benchmark::kMillisecond);

} // namespace
