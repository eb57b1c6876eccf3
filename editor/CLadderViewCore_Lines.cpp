// The ladder view's line commands (copy, cut, paste, delete circuit), the
// comments, dragging a selection and the context menu's rules.
#include "editor/CLadderViewCore.h"

#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "ladder/CLadderClipboard.h"
#include "ladder/CLadderProgram.h"

#include <algorithm>

namespace korveld::editor {

namespace {

// Message ids for refused pastes. PasteRefusal picks the size or past-end one before anything
// changes; the pair coil one reports a PasteLines call that returned 0.
constexpr std::uint32_t kCannotPastePairCoils = 65582;
constexpr std::uint32_t kCannotPasteSize = 65583;
constexpr std::uint32_t kCannotPastePastEnd = 65584;

} // namespace

// Up to and including the coil column the cell's first token is the answer. Right of it the
// distance from the coil is the token's index: two columns past the coil reads texts[2]. An empty
// result tells OnEditComment and ContextMenuGreyed that there is nothing to comment.
std::string CLadderViewCore::GetCursorDeviceText() const
{
    ladder::CAddressTokenList texts;
    doc_.GetAddressTexts(cursorColumn_, cursorLine_, texts, radix_);
    const int coil = CoilColumn(cursorLine_);
    if (cursorColumn_ <= coil)
        return texts.empty() ? std::string() : texts.front()->Text();
    const auto entry = static_cast<std::size_t>(cursorColumn_ - coil);
    // Only a token of kind 0 counts here, so an argument of another kind gives no device, and
    // neither does a column past the last token.
    if (entry < texts.size() && texts[entry]->Kind() == 0)
        return texts[entry]->Text();
    return {};
}

void CLadderViewCore::OnEditCopy()
{
    const auto [first, last] = SelectedLines();
    if (first < 0)
        return;
    doc_.CopyLines(first, last);
    ClearSelection();
    Redraw();
}

void CLadderViewCore::OnEditCut()
{
    const auto [first, last] = SelectedLines();
    if (first < 0)
        return;
    // Copying leaves the program alone: the deletion is the one undo step.
    doc_.CopyLines(first, last);
    // OnEditDeleteLine is given no range and works from the view's own state, so the selection
    // must still stand here; OnEditCopy, by contrast, clears it.
    OnEditDeleteLine();
}

// A paste that would take the program past the lines the editor holds is
// refused, and the END line stays the last.
std::uint32_t CLadderViewCore::PasteRefusal(std::int32_t lineCount, std::int32_t clipLines, std::int32_t replaced,
                                            std::int32_t at, std::int32_t lineLimit)
{
    // Pasting at the last line is allowed and keeps END below: with 10 lines, position 9 passes
    // and 10 is refused.
    if (at < 0 || at > lineCount - 1)
        return kCannotPastePastEnd;
    // The sum is taken in 64 bits so that large counts can't wrap past the limit. With 100 lines,
    // 8 on the clipboard and 3 replaced, 105 is compared; a total equal to the limit still passes.
    if (static_cast<std::int64_t>(lineCount) + clipLines - replaced > lineLimit)
        return kCannotPasteSize;
    return 0;
}

bool CLadderViewCore::OnEditPaste()
{
    const std::int32_t clip = ladder::CLadderClipboard::Global().GetSize();
    if (clip <= 0)
        return false;
    const bool selected = HasSelection();
    const auto [first, last] = SelectedLines();
    const int count = selected ? last - first + 1 : 0;
    // The positions are taken here, before ClearSelection drops the selection they come from.
    // Without a selection count stays 0, which turns the later deletion off.
    const int at = selected ? std::max(anchor_, end_) : cursorLine_;
    // At line 0 an empty row stays above rows whose first hangs from the row above.
    const bool keepsRow = at == 0 && ladder::CLadderClipboard::Global().GetAt(0)->IsJoinedUpwards();
    if (const std::uint32_t refusal =
            PasteRefusal(doc_.GetLineCount(), clip + (keepsRow ? 1 : 0), count, at, doc_.GetLineLimit());
        refusal != 0) {
        host_.SetStatusText(refusal);
        host_.ShowInformation(refusal);
        return false;
    }
    const int step = doc_.BeginUndoStep();
    ClearSelection();
    // The paste runs before the deletion, so when PasteLines returns 0 the selected lines are
    // still there and the step can be cancelled. The step has to be ended on this path too, after
    // CancelUndoStep.
    if (doc_.PasteLines(at) == 0) {
        doc_.CancelUndoStep();
        doc_.EndUndoStep(step);
        host_.SetStatusText(kCannotPastePairCoils);
        host_.ShowInformation(kCannotPastePairCoils);
        Redraw();
        return false;
    }
    if (count > 0)
        doc_.DeleteLines(first, count);
    doc_.EndUndoStep(step);
    RecalcLayout();
    SetCursor(cursorColumn_, std::clamp(at + clip - count, 0, std::max(0, doc_.GetLineCount() - 1)));
    EnsureCursorVisible();
    Redraw();
    return true;
}

void CLadderViewCore::OnEditDeleteCircuit()
{
    if (doc_.IsMonitoring() || IsCursorOnLastLine())
        return;
    const int step = doc_.BeginUndoStep();
    ClearSelection();
    // The circuit's first line is looked up before the deletion, since afterwards the same number
    // may name another circuit or none.
    const std::int32_t circuit = doc_.GetCircuitOfLine(cursorLine_);
    const std::int32_t firstLine = doc_.GetFirstLineOfCircuit(circuit);
    doc_.DeleteCircuits(circuit, 1);
    // If a single line is left, one more is inserted, so the deletion never leaves that line
    // alone. This happens inside the undo step, so one undo takes back both.
    if (doc_.GetLineCount() == 1)
        doc_.InsertLines(std::max(0, firstLine), 1, false);
    doc_.EndUndoStep(step);
    SetCursor(cursorColumn_, std::clamp(cursorLine_, 0, std::max(0, doc_.GetLineCount() - 1)));
    EnsureCursorVisible();
    Redraw();
}

void CLadderViewCore::OnEditComment()
{
    ClearSelection();
    Redraw();
    const std::string device = GetCursorDeviceText();
    if (device.empty() || IsCursorOnLastLine())
        return;
    const int step = doc_.BeginUndoStep();
    const std::int32_t found = doc_.FindComment(device);
    std::string current;
    if (found >= 0)
        if (const ladder::CDeviceComment* c = doc_.GetCommentAt(found))
            current = c->comment;
    const auto text = host_.InputComment(true, current);
    // Only a missing result cancels. An empty text is still a result and is passed on to the
    // comment list.
    if (!text) {
        doc_.CancelUndoStep();
        doc_.EndUndoStep(step);
        return;
    }
    if (found >= 0 && doc_.GetProgram() != nullptr)
        (void)doc_.GetProgram()->DeviceComments().SetCommentAt(found, *text);
    else
        (void)doc_.AddComment(device, *text);
    doc_.EndUndoStep(step);
    UpdateCursorStatus();
    doc_.SetModifiedFlag(true);
    doc_.SetCommentsChanged(true);
    Redraw();
}

void CLadderViewCore::OnEditCircuitComment()
{
    ClearSelection();
    const std::int32_t circuit = doc_.GetCircuitOfLine(cursorLine_);
    if (circuit < 0)
        return;
    const int step = doc_.BeginUndoStep();
    std::string current;
    doc_.GetCircuitComment(current, circuit);
    const auto text = host_.InputComment(false, current);
    if (!text) {
        doc_.CancelUndoStep();
        doc_.EndUndoStep(step);
        return;
    }
    doc_.SetCircuitComment(circuit, *text);
    doc_.EndUndoStep(step);
    doc_.SetModifiedFlag(true);
    doc_.SetCommentsChanged(true);
    Redraw();
}

bool CLadderViewCore::OnMouseMove(int x, int y)
{
    if (dragging_ == 0)
        return false;
    RecalcLayout();
    ladder::LadderPoint p{x, y};
    // HitTest takes p in pixels and hands it back as a column and a line, which is why p.y serves
    // as a line number below.
    const int r = doc_.HitTest(measure_, xOrigin_ + charWidth_, headerHeight_, firstVisible_, p, Options());
    const int fit = doc_.GetLinesInHeight(measure_, clientHeight_, firstVisible_, Options());
    const int lastLine = std::max(0, doc_.GetLineCount() - 1);
    bool autoScroll = true;
    int target = 0;
    // Above the window (y below 0) the drag scrolls up, below it down.
    if (r == 4 || y < 0) {
        OnVScroll(ScrollCode::LineUp);
        target = 0;
    } else if (r == 5 || y >= clientHeight_) {
        OnVScroll(ScrollCode::LineDown);
        target = lastLine;
    } else {
        target = std::clamp(p.y, 0, lastLine);
        if (target <= firstVisible_) {
            if (target != 0)
                OnVScroll(ScrollCode::LineUp);
        } else if (target > firstVisible_ + fit - 1) {
            if (target < lastLine)
                OnVScroll(ScrollCode::LineDown);
        } else {
            autoScroll = false;
        }
    }
    if (target != end_) {
        end_ = target;
        Redraw();
    }
    host_.ScrollBarsChanged();
    return autoScroll;
}

bool CLadderViewCore::OnContextMenuAt(int x, int y)
{
    RecalcLayout();
    ladder::LadderPoint p{x, y};
    const int r = doc_.HitTest(measure_, xOrigin_ + charWidth_, headerHeight_, firstVisible_, p, Options());
    bool inSelection = false;
    if (HasSelection()) {
        const auto [first, last] = SelectedLines();
        if (r >= 4 && r <= 7) {
            ClearSelection();
            Redraw();
            return false;
        }
        // A click inside the selected lines keeps them, so the menu can offer commands for the
        // selection; elsewhere it is dropped and inSelection comes out false.
        if (p.y < first || p.y > last)
            ClearSelection();
        inSelection = HasSelection();
    }
    if (r == 1 || r == 2 || r == 3) {
        SetCursor(p.x, p.y);
        Redraw();
    }
    return inSelection;
}

std::vector<std::uint32_t> CLadderViewCore::ContextMenuGreyed(bool inSelection, const ContextState& s) const
{
    std::vector<std::uint32_t> grey;
    const auto add = [&grey](std::initializer_list<std::uint32_t> ids) { grey.insert(grey.end(), ids); };
    const std::initializer_list<std::uint32_t> inserts = {
        cmd::kInsertAContactAnd, cmd::kInsertBContactAnd, cmd::kInsertAContactOr, cmd::kInsertBContactOr,
        cmd::kInsertCoil,        cmd::kInsertLineAnd,     cmd::kInsertLineOr,      cmd::kInsertLineVertical,
        cmd::kInsertCell,        cmd::kInsertLine,        cmd::kInsertColumn};
    if (s.monitoring) {
        // Kind 0 is the item that can be forced, kinds 1 and 2 the ones whose data can be changed;
        // OnLButtonDblClk splits them the same way. An item without addresses allows neither.
        if (!(s.monitorItemKind == 0 && s.monitorItemAddresses > 0))
            add({cmd::kForceSet, cmd::kForceReset});
        if (!((s.monitorItemKind == 1 || s.monitorItemKind == 2) && s.monitorItemAddresses > 0))
            add({cmd::kChangeData});
        add(inserts);
        add({cmd::kDeleteCell, cmd::kDeleteLine, cmd::kDeleteColumn, cmd::kEditDeleteCircuit,
             cmd::kEditInputAddress, cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste});
    } else {
        add({cmd::kForceSet, cmd::kForceReset, cmd::kChangeData});
        const int coil = CoilColumn(cursorLine_);
        // The coil column itself loses the contact, line and column commands but keeps cell
        // insertion and deletion, which the next test takes away only to the right of it.
        if (cursorColumn_ >= coil)
            add({cmd::kInsertAContactAnd, cmd::kInsertBContactAnd, cmd::kInsertAContactOr, cmd::kInsertBContactOr,
                 cmd::kInsertLineAnd, cmd::kInsertLineOr, cmd::kInsertLineVertical, cmd::kInsertColumn,
                 cmd::kDeleteColumn});
        if (cursorColumn_ > coil)
            add({cmd::kInsertCell, cmd::kDeleteCell});
        const bool last = IsCursorOnLastLine();
        if (last || GetCursorDeviceText().empty() || inSelection)
            add({cmd::kEditComment});
        if (last)
            add({cmd::kEditCircuitComment, cmd::kEditDeleteCircuit});
        if (ladder::CLadderClipboard::Global().GetSize() == 0)
            add({cmd::kEditPaste});
        if (!inSelection)
            add({cmd::kEditCut, cmd::kEditCopy});
    }
    if (!s.transferAllowed)
        add({cmd::kFileTransferLadder, cmd::kIndirectMonitorPopup});
    else if (s.dosProgram)
        add({cmd::kFileTransferLadder});
    std::sort(grey.begin(), grey.end());
    grey.erase(std::unique(grey.begin(), grey.end()), grey.end());
    return grey;
}

void CLadderViewCore::OnLButtonDblClk()
{
    ClearSelection();
    Redraw();
    if (IsCursorOnLastLine())
        return;
    if (!doc_.IsMonitoring()) {
        if (doc_.CanInputAddress(cursorColumn_, cursorLine_))
            OnEditInputAddress();
        return;
    }
    // The first click has placed the cursor: its monitor item is the one
    // clicked, an argument of a box (a data operand) included, which takes no
    // address input but is watched and changed like the others.
    host_.RefreshMonitorItem();
    const int item = host_.MonitorItemKind();
    if (item == 1 || item == 2)
        host_.MonitorChangeData();
    else if (item == 0)
        host_.MonitorForceDialog();
}

} // namespace korveld::editor
