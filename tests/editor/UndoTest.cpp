// Undo and redo: the limits of the list, what an undo brings back (program,
// cursor, scroll) and what it never touches (the file the document is bound to).
#include "UndoFixture.h"

#include "editor/LadderEditorGlobals.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

using test::UndoBench;

TEST(LadderUndo, FifteenEditsKeepElevenRecordsAndTenUndos)
{
    UndoBench b;
    std::vector<int> linesBefore;
    std::vector<std::pair<int, int>> cursorBefore;
    // Edit i starts from 3 + i lines with the cursor at column i % 5, line i. Both are noted
    // before the step, since that is the state its undo must bring back.
    for (int i = 0; i < 15; ++i) {
        b.view.SetCursor(i % 5, i);
        linesBefore.push_back(b.doc.GetLineCount());
        cursorBefore.emplace_back(b.view.CursorColumn(), b.view.CursorLine());
        b.InsertLineEdit();
        b.view.SetCursor(0, 0); // the cursor moves on after the edit
    }
    EXPECT_EQ(b.doc.UndoList().Count(), 11);
    EXPECT_EQ(b.doc.GetLineCount(), 3 + 15);
    int undos = 0;
    while (b.doc.CanEditUndo()) {
        b.doc.OnEditUndo();
        ++undos;
        // The first undo takes back edit 14 and leaves 17 lines. The tenth takes back edit 5 and
        // leaves 8, and the older edits are out of reach.
        const std::size_t k = 15 - static_cast<std::size_t>(undos);
        EXPECT_EQ(b.doc.GetLineCount(), linesBefore[k]) << undos;
        EXPECT_EQ(std::make_pair(b.view.CursorColumn(), b.view.CursorLine()), cursorBefore[k]) << undos;
        // The document must work on the list's own record, not on a copy that could drift away
        // from it.
        EXPECT_EQ(b.doc.GetProgram(), &b.doc.UndoList().CurrentProgram());
    }
    EXPECT_EQ(undos, 10);
    EXPECT_TRUE(b.doc.CanEditRedo());
    b.doc.OnEditRedo();
    // After ten undos the document stands before edit 5, so one redo gives the state before edit
    // 6: 9 lines.
    EXPECT_EQ(b.doc.GetLineCount(), linesBefore[6]);
}

TEST(LadderUndo, ScrollComesBackWithTheUndo)
{
    UndoBench b;
    // Inserted outside a step: these lines just make the program long enough to scroll.
    for (int i = 0; i < 60; ++i)
        b.doc.InsertLines(0, 1, false);
    b.view.SetClientSize(1200, 200);
    b.view.ScrollToLine(40, true);
    const int first = b.view.FirstVisibleLine();
    ASSERT_GT(first, 0);
    b.InsertLineEdit();
    b.view.ScrollToLine(0, true);
    b.doc.OnEditUndo();
    EXPECT_EQ(b.view.FirstVisibleLine(), first);
}

TEST(LadderUndo, AnEditAfterUndosDropsTheRedoTail)
{
    UndoBench b;
    for (int i = 0; i < 5; ++i)
        b.InsertLineEdit();
    // Five edits give six records with the index at 5, and three undos bring it to 2. The next
    // edit drops records 3 to 5 and adds its own, which makes four.
    for (int i = 0; i < 3; ++i)
        b.doc.OnEditUndo();
    EXPECT_TRUE(b.doc.CanEditRedo());
    b.InsertLineEdit();
    EXPECT_FALSE(b.doc.CanEditRedo());
    EXPECT_EQ(b.doc.UndoList().Count(), 4);
}

TEST(LadderUndo, ARefusedEditLeavesProgramAndListAsTheyWere)
{
    UndoBench b;
    b.InsertLineEdit();
    const int count = b.doc.UndoList().Count();
    const int index = b.doc.UndoList().Index();
    // Kept as a pointer, so the check below demands the same program object and not merely an
    // equal one.
    ladder::CLadderProgram* before = b.doc.GetProgram();
    const int lines = b.doc.GetLineCount();

    const int step = b.doc.BeginUndoStep();
    ASSERT_EQ(step, 1);
    // An inner command joins the step, is refused, and cancels; the outer
    // one is refused too and cancels again: only the step's own copy goes.
    EXPECT_EQ(b.doc.BeginUndoStep(), 0);
    b.doc.CancelUndoStep();
    b.doc.CancelUndoStep();
    // The step was opened with 1 and is still closed with that value after the cancel. This must
    // neither add a record nor take one away.
    b.doc.EndUndoStep(step);

    EXPECT_EQ(b.doc.UndoList().Count(), count);
    EXPECT_EQ(b.doc.UndoList().Index(), index);
    EXPECT_EQ(b.doc.GetProgram(), before);
    EXPECT_EQ(b.doc.GetLineCount(), lines);
    EXPECT_TRUE(b.doc.CanEditUndo());
}

TEST(LadderUndo, OffInMonitorModeAndRunModesAndWhenDisabled)
{
    {
        UndoBench b;
        b.InsertLineEdit();
        b.doc.SetMonitorFlag(true);
        EXPECT_EQ(b.doc.BeginUndoStep(), 0);
        EXPECT_FALSE(b.doc.CanEditUndo());
        EXPECT_FALSE(b.doc.CanEditRedo());
    }
    for (int mode : {1, 2}) {
        UndoBench b;
        // The run mode is global, so it goes back to 0 before the next pass and before later
        // tests.
        EditorGlobals().runMode = mode;
        EXPECT_EQ(b.doc.BeginUndoStep(), 0);
        EXPECT_FALSE(b.doc.CanEditUndo());
        EXPECT_FALSE(b.doc.CanEditEnableUndo());
        EditorGlobals().runMode = 0;
    }
    {
        UndoBench b;
        for (int i = 0; i < 4; ++i)
            b.InsertLineEdit();
        b.doc.OnEditUndo();
        b.doc.OnEditUndo();
        // Switches undo off while records lie on both sides of the current one. After the next
        // edit a single record is left, so there is nothing to undo or redo.
        b.doc.OnEditEnableUndo();
        EXPECT_FALSE(b.doc.IsUndoEnabledChecked());
        const int lines = b.doc.GetLineCount();
        b.InsertLineEdit();
        // The edit itself must still work; only its record is missing.
        EXPECT_EQ(b.doc.GetLineCount(), lines + 1);
        EXPECT_EQ(b.doc.UndoList().Count(), 1);
        EXPECT_FALSE(b.doc.CanEditUndo());
        EXPECT_FALSE(b.doc.CanEditRedo());
    }
}

TEST(LadderUndo, UndoAfterSaveAsKeepsTheNewFileAndItsKind)
{
    platform::ScopedScriptedPrompt prompt;
    UndoBench b;
    // The document is bound to this file by path and kind alone and never loads it, so it can be
    // empty.
    const std::string kld = test::WriteFile("undo_first.kld", {});
    b.doc.SetFileKind(kFileKld);
    b.doc.SetPathName(kld);
    b.InsertLineEdit();
    b.InsertLineEdit();
    const std::string ksq = (test::ScratchDir() / "undo_second.ksq").string();
    b.doc.saveHost.chooseSaveFile = [&](const SaveFileRequest&) { return std::optional<std::string>(ksq); };
    ASSERT_EQ(b.doc.OnFileSaveAs(), 1);
    ASSERT_EQ(b.doc.GetFileKind(), kFileKsq);
    EXPECT_FALSE(b.doc.IsModified());

    // The record undone to dates from when the document was a .kld file. Path, title and kind
    // belong to the document and must not come back with it.
    b.doc.OnEditUndo();
    EXPECT_EQ(b.doc.GetFileKind(), kFileKsq);
    EXPECT_EQ(b.doc.GetPathName(), ksq);
    EXPECT_EQ(b.doc.GetFileTitle(), "undo_second");
    EXPECT_TRUE(b.doc.IsModified());
    b.doc.OnEditRedo();
    EXPECT_EQ(b.doc.GetPathName(), ksq);
    // The flag stays set even though the redo leads back to the record that was current when the
    // file was written.
    EXPECT_TRUE(b.doc.IsModified());
}

} // namespace
} // namespace korveld::editor
