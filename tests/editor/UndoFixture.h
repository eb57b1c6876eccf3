/*
 * Connects a document to a view core, so that an undo step can save and restore cursor and scroll
 * through the document's view interface. The bench installs its undo limits before it registers
 * the view. Its destructor unregisters the view, waits for records still being freed, and then
 * puts the global limits back.
 */
#pragma once
// A document with a view core that takes part in undo as the active view.

#include "EditorFixture.h"

#include "editor/UndoLimits.h"
#include "support/HangGuard.h"

namespace korveld::editor::test {

class CoreDocView final : public ILadderDocView {
public:
    explicit CoreDocView(CLadderViewCore& core) : core_(core) {}
    [[nodiscard]] std::uint64_t MessageTarget() const override { return 0; }
    void Redraw() override { ++redraws; }
    void ClearSelection() override { core_.ClearSelection(); }
    [[nodiscard]] bool HasState() const override { return true; }
    [[nodiscard]] UndoViewState SaveState() const override { return core_.SaveState(); }
    void RestoreState(const UndoViewState& s) override { core_.RestoreState(s); }
    void SetCursor(int column, int line) override { core_.SetCursor(column, line); }
    void EnsureCursorVisible() override { core_.EnsureCursorVisible(); }
    int redraws = 0;

private:
    CLadderViewCore& core_;
};

struct UndoBench : ViewBench {
    CoreDocView docView{view};
    // Member initialisers run before the constructor body, so this holds the old limits before
    // they are overwritten.
    UndoLimits saved = DocSettings().undo;

    explicit UndoBench(UndoLimits limits = {1, 10, 20, 5})
    {
        DocSettings().undo = limits;
        doc.AddView(&docView);
    }
    ~UndoBench()
    {
        doc.RemoveView(&docView);
        (void)doc.WaitForPendingFrees(testsupport::kHangGuard);
        DocSettings().undo = saved;
    }
    // One edit with its step: a new empty line before line 0.
    void InsertLineEdit()
    {
        const int step = doc.BeginUndoStep();
        doc.InsertLines(0, 1, false);
        doc.EndUndoStep(step);
    }
};

} // namespace korveld::editor::test
