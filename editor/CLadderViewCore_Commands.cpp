// The ladder view's menu commands and when they are enabled.
#include "editor/CLadderViewCore.h"

#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "ladder/CLadderClipboard.h"

namespace korveld::editor {

namespace {

// The kind each cell command puts at the cursor.
int KindOf(std::uint32_t id)
{
    // The numbers are the kind codes SetCellKindAt takes, and OnInsertKind depends on their order:
    // 0 to 3 go on to the address dialog, 4 takes the output path, 5 to 7 only place a line. The
    // -1 doubles as the test for "not a cell command" in the methods below.
    switch (id) {
    case cmd::kInsertAContactAnd: return 0;
    case cmd::kInsertBContactAnd: return 1;
    case cmd::kInsertAContactOr: return 2;
    case cmd::kInsertBContactOr: return 3;
    case cmd::kInsertCoil: return 4;
    case cmd::kInsertLineAnd: return 5;
    case cmd::kInsertLineOr: return 6;
    case cmd::kInsertLineVertical: return 7;
    default: return -1;
    }
}

} // namespace

// Gate for RunViewCommand: an id not accepted here is refused before its case is looked at. A new
// command also needs a case in IsViewCommandEnabled, or the default there reports it as enabled in
// every state, and one in RunViewCommand, or it falls through to OnInsertKind with kind -1.
bool CLadderViewCore::IsViewCommand(std::uint32_t id)
{
    switch (id) {
    case cmd::kViewDecimal:
    case cmd::kViewHexa:
    case cmd::kEditJump:
    case cmd::kInsertCell:
    case cmd::kInsertLine:
    case cmd::kInsertColumn:
    case cmd::kDeleteCell:
    case cmd::kDeleteLine:
    case cmd::kDeleteColumn:
    case cmd::kEditLF:
    case cmd::kEditInputAddress:
    case cmd::kViewRenumber:
    case cmd::kEditInsert:
    case cmd::kEditCopy:
    case cmd::kEditCut:
    case cmd::kEditPaste:
    case cmd::kEditDeleteCircuit:
    case cmd::kEditComment:
    case cmd::kEditCircuitComment:
    case cmd::kViewComment: return true;
    default:
        return KindOf(id) >= 0 || (id >= cmd::kViewCommentLines1 && id <= cmd::kViewCommentLines3) ||
               (id >= cmd::kViewCharWidth4 && id <= cmd::kViewCharWidth8);
    }
}

// Reads the mode, cursor and selection at the time of the call, so the answer goes stale when any
// of them changes. An id that is not the view's ends in the default branch with KindOf at -1 and
// gives false.
bool CLadderViewCore::IsViewCommandEnabled(std::uint32_t id) const
{
    const bool monitoring = doc_.IsMonitoring();
    const bool edits = !monitoring && !IsCursorOnLastLine();
    const int coil = CoilColumn(cursorLine_);
    switch (id) {
    case cmd::kInsertCell:
    // A cell may be opened or removed at the output column itself, a column only to the left of
    // it. With coil at 10 and the cursor in column 10, the cell commands are enabled and the
    // column commands are not.
    case cmd::kDeleteCell: return edits && cursorColumn_ <= coil;
    case cmd::kInsertColumn:
    case cmd::kDeleteColumn: return edits && cursorColumn_ < coil;
    case cmd::kInsertLine: return !monitoring;
    // A selection is enough even with the cursor on the last line, because the delete then takes
    // the selected range and not the cursor's line.
    case cmd::kDeleteLine: return !monitoring && (HasSelection() || !IsCursorOnLastLine());
    // No column test, unlike the other kinds: SetCellKindAt puts kind 4 in the output column
    // wherever the cursor stands in the row.
    case cmd::kInsertCoil: return !monitoring && !IsCursorOnLastLine();
    case cmd::kEditInputAddress:
        return !monitoring && doc_.CanInputAddress(cursorColumn_, cursorLine_) && !IsCursorOnLastLine();
    case cmd::kEditInsert: return !monitoring;
    case cmd::kViewDecimal:
    case cmd::kViewHexa:
    case cmd::kEditJump:
    case cmd::kEditLF:
    case cmd::kViewRenumber: return true;
    case cmd::kEditCopy:
    case cmd::kEditCut: return HasSelection();
    case cmd::kEditPaste: return ladder::CLadderClipboard::Global().GetSize() > 0;
    case cmd::kEditDeleteCircuit: return !monitoring && !IsCursorOnLastLine();
    case cmd::kEditComment: return !IsCursorOnLastLine() && !GetCursorDeviceText().empty();
    case cmd::kEditCircuitComment:
    case cmd::kViewComment: return true;
    default:
        if (IsViewCommand(id) && KindOf(id) < 0)
            return true; // the comment lines and character width options
        return KindOf(id) >= 0 && edits && cursorColumn_ < coil;
    }
}

// An empty result means the command has no check mark at all, while false means it has one that is
// off.
std::optional<bool> CLadderViewCore::ViewCommandCheck(std::uint32_t id) const
{
    switch (id) {
    case cmd::kViewDecimal: return radix_ == 0;
    case cmd::kViewHexa: return radix_ == 1;
    // The check mark shows overwrite mode.
    case cmd::kEditInsert: return !CDocLadder::IsInsertMode();
    case cmd::kViewComment: return showComments_ != 0;
    default:
        // The offset in the id range gives the option, counted from 1: the id one past
        // kViewCommentLines1 matches option 2. RunViewCommand stores by the same formula, so the
        // two must change together.
        if (id >= cmd::kViewCommentLines1 && id <= cmd::kViewCommentLines3)
            return commentLinesOption_ == static_cast<int>(id - cmd::kViewCommentLines1) + 1;
        if (id >= cmd::kViewCharWidth4 && id <= cmd::kViewCharWidth8)
            return widthOption_ == static_cast<int>(id - cmd::kViewCharWidth4) + 3;
        return std::nullopt;
    }
}

bool CLadderViewCore::RunViewCommand(std::uint32_t id)
{
    // Handlers such as OnInsertKind do not test for monitor mode or the last line themselves. On
    // this path the enabled test is what keeps them out.
    if (!IsViewCommand(id) || !IsViewCommandEnabled(id))
        return false;
    switch (id) {
    case cmd::kViewDecimal: SetRadix(0); break;
    case cmd::kViewHexa: SetRadix(1); break;
    case cmd::kEditJump: OnEditJump(); break;
    case cmd::kInsertCell: OnInsertCell(); break;
    case cmd::kInsertLine: OnInsertLine(); break;
    case cmd::kInsertColumn: OnInsertColumn(); break;
    case cmd::kDeleteCell: OnEditDeleteCell(); break;
    case cmd::kDeleteLine: OnEditDeleteLine(); break;
    case cmd::kDeleteColumn: OnEditDeleteColumn(); break;
    case cmd::kEditLF: OnEditLF(); break;
    case cmd::kEditInputAddress: OnEditInputAddress(); break;
    case cmd::kViewRenumber: OnViewRenumber(); break;
    // Insert mode is kept in the editor globals and not in this view, so it is not a per-view
    // setting.
    case cmd::kEditInsert: EditorGlobals().insertMode = CDocLadder::IsInsertMode() ? 0 : 1; break;
    case cmd::kEditCopy: OnEditCopy(); break;
    case cmd::kEditCut: OnEditCut(); break;
    case cmd::kEditPaste: (void)OnEditPaste(); break;
    case cmd::kEditDeleteCircuit: OnEditDeleteCircuit(); break;
    case cmd::kEditComment: OnEditComment(); break;
    case cmd::kEditCircuitComment: OnEditCircuitComment(); break;
    case cmd::kViewComment:
        (void)EnsureCursorVisible();
        // The option is switched before RecalcLayout, and the host hears of the scroll ranges only
        // after they have been worked out again.
        showComments_ = showComments_ != 0 ? 0 : 1;
        RecalcLayout();
        host_.ScrollBarsChanged();
        break;
    default:
        if (id >= cmd::kViewCommentLines1 && id <= cmd::kViewCommentLines3) {
            commentLinesOption_ = static_cast<int>(id - cmd::kViewCommentLines1) + 1;
            RecalcLayout();
            host_.ScrollBarsChanged();
        } else if (id >= cmd::kViewCharWidth4 && id <= cmd::kViewCharWidth8) {
            // Width options count from 3: the first id of the range stores 3, the one two further
            // on stores 5.
            widthOption_ = static_cast<int>(id - cmd::kViewCharWidth4) + 3;
            RecalcLayout();
            host_.ScrollBarsChanged();
        } else {
            // Only cell commands get here, since the gate at the top let in no other id without a
            // case or range of its own. KindOf is therefore never -1 at this call.
            OnInsertKind(KindOf(id));
        }
        break;
    }
    Redraw();
    // True says that the command was run, not that it changed the program: a cancelled dialog or a
    // refused paste also ends here.
    return true;
}

} // namespace korveld::editor
