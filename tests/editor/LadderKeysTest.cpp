// The ladder view's keys: the decision table, the toggles and connection
// kinds, and the key cases carried out on a program (END line, Enter in
// insert mode, Shift selection, End cycling, insert on a full line, status
// text, jump).
#include "EditorFixture.h"

#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/JumpLogic.h"
#include "editor/LadderKeyTable.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

using K = LadderKey;
using A = LadderAction;
using S = SelectionRule;

// Tests the ladder view's keys from the bare rules up to their effect on a program. The first
// tests pass plain values to DecideLadderKey, ToggledKind and the functions beside them. Later
// ones press keys through ViewBench, which hands them to CLadderViewCore, and then look at the
// document, the cursor, the selection and what FakeViewHost was asked or told. Address dialogs are
// answered from queues that must be filled before the key is pressed; an empty queue means Cancel.
// Insert mode is a global outside the bench, so a test that switches to overwrite switches back.
TEST(LadderKeyTable, Decisions)
{
    struct Case {
        LadderKeyInput in;
        LadderKeyContext ctx;
        A action;
        S selection;
        // Compared with the kind when the action is SetKind, and with the step otherwise.
        int kindOrStep;
    };
    const LadderKeyContext edit{};
    LadderKeyContext last;
    last.onLastLine = true;
    LadderKeyContext mon;
    mon.monitoring = true;
    LadderKeyContext addr;
    addr.canInputAddress = true;
    LadderKeyContext sel;
    sel.hasSelection = true;
    // Digits 1, 5 and 8 give kinds 0, 4 and 7, one less than the digit, while 9 inserts a cell.
    // Ctrl widens a move from 1 to 4 lines, or from 1 to 2 columns. Ctrl+Shift with an arrow draws
    // a connection, but on the last line Ctrl+Shift+Up falls back to a move that extends the
    // selection. In monitor mode Shift no longer extends: the selection is kept as it is.
    const Case cases[] = {
        {{K::Enter}, addr, A::InputAddress, S::Clear, 0},
        {{K::Enter}, edit, A::LineFeed, S::Clear, 0},
        {{K::Enter}, [] { LadderKeyContext c; c.canInputAddress = true; c.onLastLine = true; return c; }(),
         A::LineFeed, S::Clear, 0},
        {{K::Enter, true, false}, addr, A::InsertLine, S::Clear, 0},
        {{K::Enter, true, true}, addr, A::InsertLine, S::Clear, 0},
        {{K::Enter, false, true}, addr, A::None, S::Clear, 0},
        {{K::Enter}, mon, A::LineFeed, S::Clear, 0},
        {{K::Escape}, edit, A::Redraw, S::Clear, 0},
        {{K::Space}, edit, A::InsertCell, S::Clear, 0},
        {{K::Space, true, false}, edit, A::SetKind, S::Clear, 5},
        {{K::Space, false, true}, edit, A::CellKindCycle, S::Clear, 0},
        {{K::Space, true, true}, edit, A::ConnectLineToggle, S::Clear, 0},
        {{K::Space}, last, A::None, S::Clear, 0},
        {{K::Space}, mon, A::None, S::Clear, 0},
        {{K::Backspace}, last, A::None, S::Clear, 0},
        {{K::Delete}, last, A::None, S::Clear, 0},
        {{K::Delete}, sel, A::DeleteSelectedLines, S::Keep, 0},
        {{K::Delete}, edit, A::DeleteCell, S::Clear, 0},
        {{K::Digit1}, edit, A::SetKind, S::Clear, 0},
        {{K::Digit5}, edit, A::SetKind, S::Clear, 4},
        {{K::Digit8}, edit, A::SetKind, S::Clear, 7},
        {{K::Digit9}, edit, A::InsertCell, S::Clear, 0},
        {{K::Digit3}, last, A::None, S::Clear, 0},
        {{K::Digit3}, mon, A::None, S::Clear, 0},
        {{K::LetterA}, edit, A::None, S::Clear, 0},
        {{K::LetterA, true, true}, edit, A::ToggleAContact, S::Clear, 0},
        {{K::LetterB, true, true}, edit, A::ToggleBContact, S::Clear, 0},
        {{K::LetterC, true, true}, edit, A::SetKind, S::Clear, 4},
        {{K::Up}, edit, A::MoveVertical, S::Clear, -1},
        {{K::Down, false, true}, edit, A::MoveVertical, S::Clear, 4},
        {{K::Down, true, false}, edit, A::MoveVertical, S::Extend, 1},
        {{K::Down, true, false}, mon, A::MoveVertical, S::Keep, 1},
        {{K::Up, true, true}, edit, A::DrawConnection, S::Clear, -4},
        {{K::Up, true, true}, last, A::MoveVertical, S::Extend, -4},
        {{K::Left}, edit, A::MoveHorizontal, S::Clear, -1},
        {{K::Left}, mon, A::MoveHorizontal, S::Clear, -1},
        {{K::Right, true, false}, edit, A::MoveHorizontal, S::Keep, 1},
        {{K::Right, false, true}, edit, A::MoveHorizontal, S::Clear, 2},
        {{K::Left, true, true}, edit, A::DrawConnection, S::Clear, -2},
        {{K::PageDown, true, false}, edit, A::PageDown, S::Extend, 0},
        {{K::Home}, edit, A::Home, S::Clear, 0},
        {{K::End, true, false}, mon, A::End, S::Keep, 0},
    };
    for (const Case& c : cases) {
        const LadderKeyDecision d = DecideLadderKey(c.in, c.ctx);
        // The key is printed as its number, to tell which row of the table failed.
        const auto label = ::testing::Message() << "key " << static_cast<int>(c.in.key) << " shift " << c.in.shift
                                                << " ctrl " << c.in.ctrl;
        EXPECT_EQ(d.action, c.action) << label;
        EXPECT_EQ(d.selection, c.selection) << label;
        EXPECT_EQ(d.action == A::SetKind ? d.kind : d.step, c.kindOrStep) << label;
    }
}

TEST(LadderKeyTable, TogglesConnectionsAndEnd)
{
    // Cell-kind cycle before the coil column, and at it.
    const int cycle[][2] = {{0, 2}, {2, 1}, {1, 3}, {3, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 0}};
    for (const auto& c : cycle)
        EXPECT_EQ(ToggledKind(LadderToggle::CellKindCycle, false, c[0]), c[1]) << c[0];
    // At the coil column only 4 and 8 change places. Other kinds give no value, meaning the cell
    // is left alone.
    EXPECT_EQ(ToggledKind(LadderToggle::CellKindCycle, true, 4), 8);
    EXPECT_EQ(ToggledKind(LadderToggle::CellKindCycle, true, 8), 4);
    EXPECT_EQ(ToggledKind(LadderToggle::CellKindCycle, true, 0), std::nullopt);
    EXPECT_EQ(ToggledKind(LadderToggle::AContact, true, 4), std::nullopt);
    // The result stays in the OR form (2, 3, 6, 7) or the plain form (0, 1, 5, 8) of the old cell:
    // 3 goes to 2, and 1 goes to 0. Only a cell that already is this contact changes its form, 0
    // to 2 and 2 to 0. The B contact below follows the same rule with 1 and 3.
    for (int k : {0, 3, 6, 7})
        EXPECT_EQ(ToggledKind(LadderToggle::AContact, false, k), 2) << k;
    for (int k : {2, 1, 5, 8})
        EXPECT_EQ(ToggledKind(LadderToggle::AContact, false, k), 0) << k;
    for (int k : {1, 2, 6, 7})
        EXPECT_EQ(ToggledKind(LadderToggle::BContact, false, k), 3) << k;
    for (int k : {3, 0, 5, 8})
        EXPECT_EQ(ToggledKind(LadderToggle::BContact, false, k), 1) << k;
    // The line does not flip back and forth like the contacts: 5 goes to 6, but 6 stays 6.
    for (int k : {2, 3, 5, 6})
        EXPECT_EQ(ToggledKind(LadderToggle::ConnectLine, false, k), 6) << k;
    EXPECT_EQ(ToggledKind(LadderToggle::ConnectLine, false, 7), 8);
    EXPECT_EQ(ToggledKind(LadderToggle::ConnectLine, false, 0), 5);

    // A kind that already has the OR form is returned as it is, so applying the function twice
    // does no harm.
    const int orForm[][2] = {{0, 2}, {1, 3}, {5, 6}, {8, 7}, {2, 2}, {7, 7}};
    for (const auto& c : orForm)
        EXPECT_EQ(OrFormOf(c[0]), c[1]) << c[0];
    // Differs from the toggle above: 7 gives 6 here and 8 there, and 6, which already is a line,
    // gives no value.
    EXPECT_EQ(ConnectLineOf(2), 6);
    EXPECT_EQ(ConnectLineOf(7), 6);
    EXPECT_EQ(ConnectLineOf(6), std::nullopt);
    EXPECT_EQ(ConnectLineOf(0), 5);

    // The arguments are the cursor column and the coil column. Before the coil End goes to the
    // coil, from the coil or an argument to the last argument at coil + 3, and from there back: 3
    // to 11, 11 and 12 to 14, 14 to 11.
    EXPECT_EQ(EndColumn(3, 11), 11);
    EXPECT_EQ(EndColumn(11, 11), 14);
    EXPECT_EQ(EndColumn(12, 11), 14);
    EXPECT_EQ(EndColumn(14, 11), 11);
}

// Takes a separate copy of the program that the caller owns, so later edits of the document do not
// reach it.
std::unique_ptr<ladder::CLadderProgram> Snapshot(const CDocLadder& doc)
{
    auto copy = std::make_unique<ladder::CLadderProgram>();
    copy->CopyForUndo(*doc.GetProgram());
    return copy;
}

bool Same(const CDocLadder& doc, const ladder::CLadderProgram& before)
{
    // Compare wants a position to fill in; only its result matters here.
    ladder::LadderPosition at{0, 0};
    return doc.GetProgram()->Compare(before, at) == ladder::CLadderProgram::kSame;
}

TEST(LadderViewKeys, OnTheEndLineEditKeysDoNothing)
{
    test::ViewBench b;
    b.view.SetCursor(0, 2); // END
    b.view.SetSelection(0, 1);
    const auto before = Snapshot(b.doc);
    for (K k : {K::Digit1, K::Digit4, K::Digit5, K::Digit9, K::Space, K::Delete, K::Backspace}) {
        // Delete with a selection deletes the selected lines, wherever the cursor is.
        if (k != K::Delete)
            b.view.SetSelection(0, 1);
        // For Delete no new selection was made and the key before it cleared the old one, so
        // Delete acts at the END line itself.
        b.Key(k);
        EXPECT_TRUE(Same(b.doc, *before)) << static_cast<int>(k);
        EXPECT_FALSE(b.view.HasSelection()) << static_cast<int>(k);
        EXPECT_EQ(b.view.CursorLine(), 2);
    }
    EXPECT_FALSE(b.doc.IsModified());
    // Digit5 sets a coil and would normally ask for its address; at END it is refused before the
    // question.
    EXPECT_EQ(b.host.coilAsked, 0);
}

TEST(LadderViewKeys, EnterInInsertModeOnTheEndLineInsertsALineBeforeIt)
{
    test::ViewBench b;
    b.view.SetCursor(3, 2);
    b.Key(K::Enter);
    EXPECT_EQ(b.doc.GetLineCount(), 4);
    // The line number stays the same but now means the new empty line, and the column goes back to
    // 0.
    EXPECT_EQ(b.view.CursorLine(), 2);
    EXPECT_EQ(b.view.CursorColumn(), 0);
    EXPECT_TRUE(b.doc.IsLineEmpty(2));
    EXPECT_FALSE(b.doc.IsLineEmpty(3)); // END moved down

    EditorGlobals().insertMode = 0;
    b.view.SetCursor(0, 3);
    b.Key(K::Enter); // overwrite: only the cursor moves
    // Set back before the check, so the mode is right again for the tests that follow.
    EditorGlobals().insertMode = 1;
    EXPECT_EQ(b.doc.GetLineCount(), 4);
}

TEST(LadderViewKeys, ShiftUpAndDownSelectFromTheCursorLine)
{
    test::ViewBench b;
    for (int i = 0; i < 6; ++i)
        b.doc.InsertLines(0, 1, false);
    ASSERT_GE(b.doc.GetLineCount(), 8);
    b.view.SetCursor(0, 5);
    b.Key(K::Down, true);
    EXPECT_EQ(b.view.SelectedLines(), (std::pair<int, int>{5, 5}));
    b.Key(K::Down); // without Shift: cleared
    EXPECT_FALSE(b.view.HasSelection());
    b.view.SetCursor(0, 5);
    b.Key(K::Up, true);
    EXPECT_EQ(b.view.SelectedLines(), (std::pair<int, int>{4, 4}));
    b.Key(K::Up, true);
    EXPECT_EQ(b.view.SelectedLines(), (std::pair<int, int>{3, 4}));
    b.Key(K::Right, true); // keeps it
    EXPECT_TRUE(b.view.HasSelection());
    b.Key(K::Left); // clears it
    EXPECT_FALSE(b.view.HasSelection());
}

TEST(LadderViewKeys, EndCyclesCoilColumnArgumentsAndBack)
{
    test::ViewBench b;
    b.view.SetCursor(2, 0);
    // The number of cells before the coil is also the column of the coil, since columns count from
    // 0.
    const int coil = b.doc.GetCellCount(0);
    b.Key(K::End);
    EXPECT_EQ(b.view.CursorColumn(), coil);
    b.Key(K::End);
    EXPECT_EQ(b.view.CursorColumn(), coil + 3);
    b.Key(K::End);
    EXPECT_EQ(b.view.CursorColumn(), coil);
    b.Key(K::End, false, true);
    EXPECT_EQ(b.view.CursorLine(), 2);
    b.Key(K::Home, false, true);
    EXPECT_EQ(b.view.CursorLine(), 0);
    EXPECT_EQ(b.view.CursorColumn(), 0);
}

TEST(LadderViewKeys, MovingRightPastTheLineBeforeEndInsertsALine)
{
    test::ViewBench b;
    // The rightmost position, the last argument of the coil on the line before END. Moving on from
    // here makes a new line instead of stepping onto END.
    b.view.SetCursor(b.doc.GetCellCount(1) + 3, 1);
    b.Key(K::Right);
    EXPECT_EQ(b.doc.GetLineCount(), 4);
    EXPECT_EQ(b.view.CursorLine(), 2);
    b.view.SetCursor(0, 1);
    b.Key(K::Left);
    EXPECT_EQ(b.view.CursorLine(), 0);
    EXPECT_EQ(b.view.CursorColumn(), b.doc.GetCellCount(0) + 3);
}

TEST(LadderViewKeys, InsertOnAFullLineIsRefusedAndOverwriteReplaces)
{
    platform::ScopedScriptedPrompt prompt;
    test::ViewBench b;
    // Overwrite mode: key 1 replaces each cell of line 0 with a contact.
    EditorGlobals().insertMode = 0;
    // Each cell needs its own answer, queued just before the key. The 11 cells get X010 to X020,
    // so column 4 holds X014.
    for (int col = 0; col < b.doc.GetCellCount(0); ++col) {
        b.view.SetCursor(col, 0);
        b.host.contactAnswers.push_back("X0" + std::to_string(10 + col));
        b.Key(K::Digit1);
    }
    EditorGlobals().insertMode = 1;
    int kind = -1;
    b.doc.GetCellKindCode(4, 0, kind);
    EXPECT_EQ(kind, 0);
    ladder::CAddressTokenList texts;
    b.doc.GetAddressTexts(4, 0, texts, 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front()->Text(), "X014");
    // Clears what the filling may have shown, so that only the refused insert is counted below.
    prompt->Clear();

    const auto before = Snapshot(b.doc);
    b.view.SetCursor(3, 0);
    // With 11 contacts in the line there is no empty cell to take up the shift, so the insert is
    // refused before an address is asked for.
    b.Key(K::Digit2);
    EXPECT_TRUE(Same(b.doc, *before));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotInsert});
    EXPECT_EQ(prompt->Shown().front().text, "Cannot insert at specified position.");
    EXPECT_EQ(b.host.statusIds, std::vector<std::uint32_t>{str::kCannotInsertStatus});
    EXPECT_EQ(b.host.contactAsked.size(), 11u); // not asked for the refused one
}

TEST(LadderViewKeys, InsertModeShiftsTheLine)
{
    test::ViewBench b;
    b.view.SetCursor(0, 0);
    b.host.contactAnswers.push_back("X005");
    b.Key(K::Digit1);
    ladder::CAddressTokenList a;
    b.doc.GetAddressTexts(0, 0, a, 0);
    ladder::CAddressTokenList c;
    b.doc.GetAddressTexts(1, 0, c, 0);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(c.empty());
    // The new contact took column 0 and X001 moved to column 1; the cursor went along one
    // position.
    EXPECT_EQ(a.front()->Text(), "X005");
    EXPECT_EQ(c.front()->Text(), "X001");
    EXPECT_EQ(b.view.CursorColumn(), 1);
    EXPECT_TRUE(b.doc.IsModified());
}

TEST(LadderViewCursor, StatusTextShowsDeviceAndComment)
{
    test::ViewBench b;
    b.doc.AddComment("X001", "pump start");
    b.view.SetCursor(0, 0);
    EXPECT_EQ(b.host.status, "[X001] pump start");
    b.view.SetCursor(b.doc.GetCellCount(1), 1);
    // A device without a comment still gets its brackets and the space after them, while a cell
    // without a device gives an empty text.
    EXPECT_EQ(b.host.status, "[Y011] ");
    b.view.SetCursor(5, 1);
    EXPECT_EQ(b.host.status, "");
}

TEST(LadderViewCursor, ClickMovesTheCursorAndLeavesNoSelection)
{
    test::ViewBench b;
    b.view.RecalcLayout();
    // The 8 is the same left edge that HitTest is given below; 4 pixels more lead inside the cell.
    const int x = 8 + b.doc.GetCellLeft(b.measure, 0, 1, b.view.Options()) + 4;
    const int y = b.view.HeaderHeight() + 0;
    // Find a y inside line 1 by hit testing down the client area.
    int hitY = -1;
    // Searching for the line keeps the test free of any fixed row height.
    for (int yy = y; yy < 400 && hitY < 0; ++yy) {
        // Made anew for each y, because HitTest replaces the pixel position with a column and
        // line.
        ladder::LadderPoint p{x, yy};
        const int r = b.doc.HitTest(b.measure, 8, b.view.HeaderHeight(), 0, p, b.view.Options());
        if (r >= 1 && r <= 3 && p.y == 1)
            hitY = yy;
    }
    ASSERT_GE(hitY, 0);
    b.view.OnLButtonDown(x, hitY);
    EXPECT_EQ(b.view.CursorLine(), 1);
    EXPECT_EQ(b.view.CursorColumn(), 0);
    EXPECT_TRUE(b.view.IsDragging());
    // The button goes up without the mouse having moved, so the drag ends and selects nothing.
    b.view.OnLButtonUp();
    EXPECT_FALSE(b.view.HasSelection());
    EXPECT_FALSE(b.view.IsDragging());
}

TEST(LadderViewCursor, WheelScrollsTwoLinesPerNotch)
{
    test::ViewBench b;
    for (int i = 0; i < 60; ++i)
        b.doc.InsertLines(0, 1, false);
    b.view.SetClientSize(600, 200);
    b.view.OnMouseWheel(-240);
    EXPECT_EQ(b.view.FirstVisibleLine(), 4);
    b.view.OnMouseWheel(120);
    EXPECT_EQ(b.view.FirstVisibleLine(), 2);
    b.view.OnMouseWheel(600);
    EXPECT_EQ(b.view.FirstVisibleLine(), 0);
}

TEST(LadderViewJump, PresetRangeAndClamp)
{
    test::ViewBench b;
    b.view.SetCursor(3, 1);
    // The dialog gets the number of lines, 3, and the cursor line, 1, as its preset. Answer 0 is a
    // real line, not a cancel; an empty optional is the cancel, and it leaves the cursor where it
    // was.
    b.host.jumpAnswer = 0;
    b.view.OnEditJump();
    EXPECT_EQ(b.host.jumpCount, 3);
    EXPECT_EQ(b.host.jumpPreset, 1u);
    EXPECT_EQ(b.view.CursorLine(), 0);
    EXPECT_EQ(b.view.CursorColumn(), 0);

    b.host.jumpAnswer = 99;
    b.view.OnEditJump();
    EXPECT_EQ(b.view.CursorLine(), 2); // limited to the program
    EXPECT_EQ(b.view.FirstVisibleLine(), 2);

    b.view.SetCursor(3, 1);
    b.host.jumpAnswer.reset();
    b.view.OnEditJump();
    EXPECT_EQ(b.view.CursorLine(), 1);
}

TEST(LadderViewJump, ButtonsWorkOnTheKeptNumber)
{
    JumpLogic j(3);
    EXPECT_EQ(j.RangeText(), "[0-2]");
    j.Last();
    EXPECT_EQ(j.circuit, 2u);
    // Next stops at the last circuit.
    j.Next();
    EXPECT_EQ(j.circuit, 2u);
    j.circuit = 0; // the preset; typing "1" is not taken over by the buttons
    j.Next();
    EXPECT_EQ(j.circuit, 1u);
    j.First();
    // Previous at 0 has to stay there: the number is unsigned, and subtracting 1 would give a huge
    // value.
    j.Previous();
    EXPECT_EQ(j.circuit, 0u);
    // Blanks around the number are accepted; other characters or an empty text give no value.
    EXPECT_EQ(JumpLogic::ParseCircuit(" 12 "), 12u);
    EXPECT_EQ(JumpLogic::ParseCircuit("x1"), std::nullopt);
    EXPECT_EQ(JumpLogic::ParseCircuit(""), std::nullopt);
}

} // namespace
} // namespace korveld::editor

namespace korveld::editor {
namespace {

TEST(LadderViewEdits, CtrlShiftLeftAtColumnZeroMovesAsCtrlLeft)
{
    test::ViewBench b;
    // At column 0 there is no cell to the left to draw a connection to.
    b.view.SetCursor(0, 1);
    const auto before = Snapshot(b.doc);
    b.Key(K::Left, true, true);
    EXPECT_TRUE(Same(b.doc, *before));
    // As Ctrl+Left: to the previous line's rightmost position.
    EXPECT_EQ(b.view.CursorLine(), 0);
    EXPECT_EQ(b.view.CursorColumn(), b.doc.GetCellCount(0) + 3);
}

TEST(LadderViewEdits, CellKindCycleAndConnectionRight)
{
    test::ViewBench b;
    int kind = -1;
    b.view.SetCursor(6, 1);
    EditorGlobals().insertMode = 0;
    b.Key(K::Digit9); // overwrite: the cell emptied, not shifted
    EditorGlobals().insertMode = 1;
    b.doc.GetCellKindCode(6, 1, kind);
    EXPECT_EQ(kind, 8);
    // Set again, so the next key works on the emptied cell wherever Digit9 left the cursor.
    b.view.SetCursor(6, 1);
    b.Key(K::Right, true, true); // the empty cell becomes a line, the cursor moves on
    b.doc.GetCellKindCode(6, 1, kind);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(b.view.CursorColumn(), 7);

    // Ctrl+Space on a line of the first row: 5 -> 6, joined to the row above,
    // for which the program makes an empty first row; the cursor follows the cell.
    b.view.SetCursor(4, 0);
    b.doc.GetCellKindCode(4, 0, kind);
    // The next step relies on a line at this place; another kind would take a different turn in
    // the cycle.
    ASSERT_EQ(kind, 5);
    b.Key(K::Space, false, true);
    EXPECT_EQ(b.doc.GetLineCount(), 4);
    EXPECT_EQ(b.view.CursorLine(), 1);
    b.doc.GetCellKindCode(4, 1, kind);
    EXPECT_EQ(kind, 6);
}

TEST(LadderViewEdits, DeletingLinesKeepsOneLineBeforeEnd)
{
    test::ViewBench b;
    b.view.SetCursor(0, 0);
    b.view.SetSelection(0, 2);
    b.Key(K::Delete);
    EXPECT_EQ(b.doc.GetLineCount(), 2);
    EXPECT_TRUE(b.doc.IsLineEmpty(0));
    EXPECT_FALSE(b.view.HasSelection());
    // Delete at column 0 of an empty line in insert mode deletes the line;
    // the empty line before END comes back.
    b.view.SetCursor(0, 0);
    b.Key(K::Delete);
    EXPECT_EQ(b.doc.GetLineCount(), 2);
    EXPECT_TRUE(b.doc.IsLineEmpty(0));
}

TEST(LadderViewEdits, CoilOnAMultiRowBoxGoesToItsTopLine)
{
    test::ViewBench b;
    b.view.SetCursor(b.doc.GetCellCount(0), 0);
    b.host.coilAnswers.push_back({"C005", "10"});
    b.Key(K::Enter); // the input address at the coil column
    ASSERT_EQ(b.doc.GetLineCount(), 4); // the counter's reset row
    b.view.SetCursor(2, 1);
    b.host.coilAnswers.push_back({}); // Cancel
    // Sets a coil, which leads to the address question. The box still shows C005 afterwards,
    // because the answer is Cancel.
    b.Key(K::Digit5);
    EXPECT_EQ(b.host.coilAsked, 2);
    EXPECT_EQ(b.view.CursorLine(), 1); // asked at line 0, then one position right
    ladder::CAddressTokenList texts;
    b.doc.GetAddressTexts(b.doc.GetCellCount(0), 0, texts, 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front()->Text(), "C005");
}

} // namespace
} // namespace korveld::editor

namespace korveld::editor {
namespace {

TEST(LadderViewState, SavedStateBringsCursorSelectionAndScrollBack)
{
    test::ViewBench b;
    for (int i = 0; i < 40; ++i)
        b.doc.InsertLines(0, 1, false);
    b.view.SetClientSize(600, 200);
    b.view.SetCursor(3, 20);
    b.view.EnsureCursorVisible();
    b.view.SetSelection(18, 21);
    const LadderViewState saved = b.view.SaveState();
    EXPECT_EQ(saved[20], 3);
    EXPECT_EQ(saved[21], 20);
    EXPECT_EQ(saved[22], 18);
    EXPECT_EQ(saved[23], 21);
    const int first = b.view.FirstVisibleLine();
    EXPECT_GT(first, 0);

    // Ctrl+Home moves the cursor and the scroll position to the top and clears the selection, so
    // the restored values cannot simply be left over.
    b.Key(K::Home, false, true);
    EXPECT_EQ(b.view.FirstVisibleLine(), 0);
    b.view.RestoreState(saved);
    EXPECT_EQ(b.view.CursorLine(), 20);
    EXPECT_EQ(b.view.CursorColumn(), 3);
    EXPECT_EQ(b.view.SelectedLines(), (std::pair<int, int>{18, 20}));
    EXPECT_EQ(b.view.FirstVisibleLine(), first);
}

} // namespace
} // namespace korveld::editor

#include "editor/LadderCommandIds.h"

namespace korveld::editor {
namespace {

TEST(LadderViewCommands, EnablingByCursorAndMode)
{
    test::ViewBench b;
    const int coil = b.doc.GetCellCount(0);
    struct Case {
        std::uint32_t id;
        int column, line;
        bool monitoring, enabled;
    };
    // The coil column bars a contact but still takes a plain cell, and one column further not even
    // that. On END a line can be inserted but not deleted. Monitor mode turns the editing commands
    // off, while kEditLF stays on because it can also just move the cursor.
    const Case cases[] = {
        {cmd::kInsertAContactAnd, 3, 0, false, true},
        {cmd::kInsertAContactAnd, coil, 0, false, false},
        {cmd::kInsertAContactAnd, 3, 2, false, false}, // END line
        {cmd::kInsertAContactAnd, 3, 0, true, false},
        {cmd::kInsertCell, coil, 0, false, true},
        {cmd::kInsertCell, coil + 1, 0, false, false},
        {cmd::kInsertColumn, coil, 0, false, false},
        {cmd::kDeleteLine, 0, 2, false, false},
        {cmd::kDeleteLine, 0, 1, false, true},
        {cmd::kInsertLine, 0, 2, false, true},
        {cmd::kInsertLine, 0, 0, true, false},
        {cmd::kInsertCoil, 3, 0, false, true},
        {cmd::kInsertCoil, 3, 2, false, false},
        {cmd::kEditInputAddress, 0, 0, false, true},
        {cmd::kEditInputAddress, 4, 0, false, false}, // a line: no address
        {cmd::kEditLF, 0, 2, true, true},
        {cmd::kEditInsert, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        b.doc.SetMonitorFlag(c.monitoring);
        // Set for each case, since the answer depends on where the cursor stands.
        b.view.SetCursor(c.column, c.line);
        EXPECT_EQ(b.view.IsViewCommandEnabled(c.id), c.enabled) << c.id << " at " << c.column << "," << c.line;
    }
    b.doc.SetMonitorFlag(false);

    EXPECT_EQ(b.view.ViewCommandCheck(cmd::kViewDecimal), true);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kViewHexa));
    EXPECT_EQ(b.view.Radix(), 1);
    EXPECT_EQ(b.view.ViewCommandCheck(cmd::kViewHexa), true);
    // The check mark works the other way round from the name: insert mode shows no mark, overwrite
    // mode shows one.
    EXPECT_EQ(b.view.ViewCommandCheck(cmd::kEditInsert), false);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kEditInsert));
    EXPECT_FALSE(CDocLadder::IsInsertMode());
    EXPECT_EQ(b.view.ViewCommandCheck(cmd::kEditInsert), true);
    // The second run switches back to insert mode, which also restores the global for later tests.
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kEditInsert));
    EXPECT_TRUE(CDocLadder::IsInsertMode());
    b.view.SetCursor(0, 2);
    // Running a command that is disabled at the cursor, here on END, is refused with false.
    EXPECT_FALSE(b.view.RunViewCommand(cmd::kInsertAContactAnd));
}

} // namespace
} // namespace korveld::editor
