// The edit commands of the ladder view: cell kinds, lines, columns, Enter
// and Backspace, the keyboard toggles, drawing a connection, and the input
// of addresses. Each works at the cursor inside one undo step; the program
// model does the work on the rows.
#include "editor/CLadderViewCore.h"

#include "editor/EditorStrings.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace korveld::editor {

// Changes nothing in the program. SetCellKindAt calls this itself when there is no room, so its
// callers only cancel their step and do not report a second time.
void CLadderViewCore::ReportCannotInsert()
{
    host_.SetStatusText(str::kCannotInsertStatus);
    platform::ShowMessage(str::kCannotInsert);
}

// Returns 3 when refused, otherwise the model's code: 0 for done, 5 for done with a new row made
// above the cell. It opens no undo step, so the caller must hold one.
int CLadderViewCore::SetCellKindAt(int column, int line, int kind)
{
    const int coil = CoilColumn(line);
    if (kind < 0 || kind > 8)
        return 3;
    // The output ignores the given column, and it returns before the insert-mode step below, so no
    // cells of the row are shifted for it.
    if (kind == 4) {
        doc_.SetCellKind(coil, line, 4);
        doc_.PadLine(line);
        return 0;
    }
    // Kind 8 may go in the output column, the other kinds only left of it. With coil at 10, column
    // 10 takes kind 8 but refuses a contact.
    if (kind == 8 ? column > coil : column >= coil)
        return 3;
    // A link drawn up out of the program's first row needs a new row above
    // it: no room for that row is no room for the insertion.
    if (!doc_.HasRoomForCellKind(column, line, kind)) {
        ReportCannotInsert();
        return 3;
    }
    // In insert mode one cell is opened first and then given its kind, so the old cell moves
    // instead of being replaced. The room test above has to come earlier, while a refusal still
    // leaves the row untouched.
    if (CDocLadder::IsInsertMode() && doc_.InsertCells(column, line, 1, false) == 0) {
        ReportCannotInsert();
        return 3;
    }
    // This can still fail after a cell was inserted, which is why callers cancel their undo step
    // on a refusal.
    return doc_.SetCellKind(column, line, kind);
}

void CLadderViewCore::OnInsertKind(int kind)
{
    ClearSelection();
    Redraw();
    if (kind == 4) {
        // A row that already has an output keeps it: the cursor goes to the top line of its box,
        // and the dialog opens on the existing texts.
        if (doc_.HasOutputInstruction(cursorLine_, true)) {
            cursorLine_ = doc_.GetBoxTopLine(cursorLine_);
        } else {
            const int step = doc_.BeginUndoStep();
            SetCellKindAt(cursorColumn_, cursorLine_, 4);
            doc_.EndUndoStep(step);
        }
        SetCursor(CoilColumn(cursorLine_), cursorLine_);
        OnEditInputAddress();
        MoveCursorRight(false, 1);
        EnsureCursorVisible();
        Redraw();
        return;
    }
    const int step = doc_.BeginUndoStep();
    const int r = SetCellKindAt(cursorColumn_, cursorLine_, kind);
    // Both 0 and 5 are successes. After any other code the step is cancelled and the cursor stays
    // put. CancelUndoStep does not replace EndUndoStep, which must still get the number
    // BeginUndoStep returned.
    if (r != 0 && r != 5) {
        doc_.CancelUndoStep();
        doc_.EndUndoStep(step);
        return;
    }
    // An OR kind whose link made a row above it: the cell is now a line further down.
    if (r == 5 && (kind == 2 || kind == 3 || kind == 6 || kind == 7))
        SetCursor(cursorColumn_, cursorLine_ + 1);
    doc_.EndUndoStep(step);
    // Contacts need an operand, connecting lines do not. The step that placed the cell is closed
    // by now, because OnEditInputAddress begins and ends its own.
    if (kind <= 3)
        OnEditInputAddress();
    MoveCursorRight(false, 1);
    EnsureCursorVisible();
    Redraw();
}

void CLadderViewCore::OnInsertCell()
{
    ClearSelection();
    Redraw();
    const int step = doc_.BeginUndoStep();
    // In overwrite mode kind 8 is set on the cell in place and nothing shifts.
    if (SetCellKindAt(cursorColumn_, cursorLine_, 8) == 3) {
        doc_.CancelUndoStep();
    } else {
        MoveCursorRight(false, 1);
        EnsureCursorVisible();
    }
    doc_.EndUndoStep(step);
}

void CLadderViewCore::InsertLineAtCursor()
{
    doc_.InsertLines(cursorLine_, 1, false);
}

void CLadderViewCore::OnInsertLine()
{
    // A full program has no room for a line, as a full row has none for a cell.
    if (doc_.GetLineCount() >= doc_.GetLineLimit()) {
        ReportCannotInsert();
        return;
    }
    const int step = doc_.BeginUndoStep();
    // The line goes in at cursorLine_, and the cursor line index stays the same, so only the
    // column is reset.
    SetCursor(0, cursorLine_);
    InsertLineAtCursor();
    doc_.EndUndoStep(step);
}

void CLadderViewCore::OnInsertColumn()
{
    ClearSelection();
    Redraw();
    const int step = doc_.BeginUndoStep();
    if (doc_.InsertColumn(cursorColumn_, cursorLine_, 1, false) == 1) {
        MoveCursorRight(false, 1);
        EnsureCursorVisible();
    } else {
        ReportCannotInsert();
        doc_.CancelUndoStep();
    }
    doc_.EndUndoStep(step);
}

// Keeps at least one row besides the last line: deleting from a program of two lines leaves one,
// and an empty line is put back at 0. The caller holds the undo step.
void CLadderViewCore::DeleteLineNoSelection()
{
    doc_.DeleteLines(cursorLine_, 1);
    if (doc_.GetLineCount() <= 1)
        doc_.InsertLines(0, 1, false);
}

void CLadderViewCore::DeleteCellAt()
{
    const int coil = CoilColumn(cursorLine_);
    if (cursorColumn_ > coil)
        return;
    // Insert mode closes the gap and pads the row again, or drops the whole line when it is empty
    // and the cursor is at its start. Overwrite mode only sets kind 8 and moves nothing.
    if (CDocLadder::IsInsertMode()) {
        if (cursorColumn_ == 0 && doc_.IsLineEmpty(cursorLine_)) {
            DeleteLineNoSelection();
        } else {
            doc_.DeleteCells(cursorColumn_, cursorLine_, 1, false);
            doc_.PadLine(cursorLine_);
        }
    } else {
        SetCellKindAt(cursorColumn_, cursorLine_, 8);
    }
}

void CLadderViewCore::OnEditDeleteCell()
{
    ClearSelection();
    Redraw();
    const int step = doc_.BeginUndoStep();
    DeleteCellAt();
    doc_.EndUndoStep(step);
}

void CLadderViewCore::DeleteSelectedLines()
{
    const auto [first, last] = SelectedLines();
    if (first < 0)
        return;
    // Both ends are included: a selection from 3 to 5 deletes 5 - 3 + 1 = 3 lines.
    doc_.DeleteLines(first, last - first + 1);
}

void CLadderViewCore::OnEditDeleteLine()
{
    const int step = doc_.BeginUndoStep();
    if (!HasSelection()) {
        DeleteLineNoSelection();
    } else {
        const int first = SelectedLines().first;
        if (first < std::max(1, LinesThatFit()))
            ScrollToLine(0, true);
        else
            ScrollToLine(first, false);
        // Must be read before SetCursor moves the cursor to the first selected line. The selection
        // in turn is cleared only after DeleteSelectedLines has used it.
        const bool wasOnLast = IsCursorOnLastLine();
        SetCursor(cursorColumn_, first);
        DeleteSelectedLines();
        ClearSelection();
        if (doc_.GetLineCount() < 2) {
            doc_.InsertLines(0, 1, false);
            if (wasOnLast)
                SetCursor(cursorColumn_, 1);
        }
    }
    doc_.EndUndoStep(step);
    EnsureCursorVisible();
    Redraw();
}

void CLadderViewCore::OnEditDeleteColumn()
{
    ClearSelection();
    Redraw();
    const int step = doc_.BeginUndoStep();
    doc_.DeleteColumn(cursorColumn_, cursorLine_, 1, false);
    doc_.EndUndoStep(step);
}

void CLadderViewCore::OnEditLF()
{
    ClearSelection();
    const bool insert = CDocLadder::IsInsertMode() && !doc_.IsMonitoring();
    if (insert && doc_.IsLineEmpty(cursorLine_)) {
        SetCursor(0, cursorLine_ + 1);
        OnInsertLine();
    } else {
        SetCursor(0, cursorLine_ + 1);
        if (insert && IsCursorOnLastLine())
            OnInsertLine();
    }
    EnsureCursorVisible();
    Redraw();
}

void CLadderViewCore::OnBackSpace()
{
    ClearSelection();
    if (cursorLine_ == 0 && cursorColumn_ == 0)
        return;
    if (cursorColumn_ > 0) {
        MoveCursorLeft(true, 1);
        OnEditDeleteCell();
    } else if (doc_.IsLineEmpty(cursorLine_)) {
        // The line is deleted before the cursor moves, since OnEditDeleteLine works on the
        // cursor's line when nothing is selected.
        OnEditDeleteLine();
        MoveCursorLeft(true, 1);
    } else {
        MoveCursorLeft(true, 1);
        OnEditDeleteCell();
    }
    EnsureCursorVisible();
    Redraw();
}

// Sets the kind directly and not through SetCellKindAt, so insert mode does not shift cells here.
// True also covers the cases with nothing to change: a cursor right of the output column, or no
// next kind.
bool CLadderViewCore::Toggle(LadderToggle toggle)
{
    if (IsCursorOnLastLine())
        return false;
    const int coil = CoilColumn(cursorLine_);
    if (cursorColumn_ > coil)
        return true;
    // 9 lies outside the kinds 0 to 8 that SetCellKindAt accepts, so it marks "no kind read".
    int kind = 9;
    doc_.GetCellKindCode(cursorColumn_, cursorLine_, kind);
    const auto next = ToggledKind(toggle, cursorColumn_ == coil, kind);
    if (next) {
        const int r = doc_.SetCellKind(cursorColumn_, cursorLine_, *next);
        if (r == 5)
            SetCursor(cursorColumn_, cursorLine_ + 1);
        if (r != 0 && r != 5)
            return false;
    }
    EnsureCursorVisible();
    Redraw();
    return true;
}

int CLadderViewCore::DrawConnection(Direction direction)
{
    const int lines = doc_.GetLineCount();
    const int coil = CoilColumn(cursorLine_);
    if (IsCursorOnLastLine())
        return 0;
    // The borders are tested in a switch of their own, before any cell is changed, so a refusal
    // leaves program and cursor alone.
    switch (direction) {
    case Direction::Left:
        if (cursorColumn_ == 0)
            return 0;
        break;
    case Direction::Up:
        if (cursorLine_ == 0)
            return 0;
        break;
    case Direction::Right:
        if (cursorColumn_ >= coil)
            return 0;
        break;
    case Direction::Down:
        if (cursorLine_ >= lines - 2)
            return 0;
        break;
    }
    const auto orForm = [this](int column, int line) {
        int k = 9;
        doc_.GetCellKindCode(column, line, k);
        const int f = OrFormOf(k);
        if (f != k)
            doc_.SetCellKind(column, line, f);
    };
    const auto connectLine = [this](int column, int line) {
        int k = 9;
        doc_.GetCellKindCode(column, line, k);
        if (const auto f = ConnectLineOf(k))
            doc_.SetCellKind(column, line, *f);
    };
    switch (direction) {
    case Direction::Up:
        if (cursorColumn_ > 0)
            orForm(cursorColumn_ - 1, cursorLine_);
        SetCursor(cursorColumn_, cursorLine_ - 1);
        break;
    case Direction::Down:
        if (cursorColumn_ > 0)
            orForm(cursorColumn_ - 1, cursorLine_ + 1);
        SetCursor(cursorColumn_, cursorLine_ + 1);
        break;
    // Left moves first and fills the cell it reaches, Right fills the cell it leaves. Left from
    // column 4 and Right from column 3 therefore both draw in column 3.
    case Direction::Left:
        SetCursor(cursorColumn_ - 1, cursorLine_);
        connectLine(cursorColumn_, cursorLine_);
        break;
    case Direction::Right:
        connectLine(cursorColumn_, cursorLine_);
        SetCursor(cursorColumn_ + 1, cursorLine_);
        break;
    }
    return 1;
}

void CLadderViewCore::OnEditInputAddress()
{
    ClearSelection();
    const int step = doc_.BeginUndoStep();
    const int coil = CoilColumn(cursorLine_);
    const bool box = cursorColumn_ >= coil;
    // The box's operands live at its column: the argument columns name the
    // field the dialog starts in.
    const int column = box ? coil : cursorColumn_;
    ladder::CAddressTokenList texts;
    doc_.GetAddressTexts(column, cursorLine_, texts, radix_);
    ladder::CAddressTokenList entered;
    bool ok = false;
    if (box) {
        if (auto r = host_.InputCoilAddress(doc_.GetAddressMode(), radix_, texts, cursorColumn_, cursorLine_)) {
            entered = std::move(*r);
            ok = true;
        }
    } else {
        // An empty list or a null first token opens the dialog with empty text.
        const std::string first = texts.empty() || !texts.front() ? std::string() : texts.front()->Text();
        if (auto r = host_.InputContactAddress(doc_.GetAddressMode(), first)) {
            ladder::AppendToken(entered, *r, ladder::CAddressToken::kInstruction);
            ok = true;
        }
    }
    if (!ok) {
        doc_.CancelUndoStep();
    } else {
        int at = 0;
        const int r = doc_.SetAddressAt(column, cursorLine_, entered, at);
        // Any code but 0 cancels the whole entry, and the lack of room is reported only after
        // that.
        if (r != 0)
            doc_.CancelUndoStep();
        // The lower rows of a multi-row instruction are inserted lines.
        if (r == ladder::CLadderProgram::kNoRoomForLines)
            ReportCannotInsert();
    }
    doc_.EndUndoStep(step);
    UpdateCursorStatus();
    EnsureCursorVisible();
    Redraw();
}

void CLadderViewCore::OnViewRenumber()
{
    const int step = doc_.BeginUndoStep();
    doc_.Renumber();
    doc_.EndUndoStep(step);
}

} // namespace korveld::editor
