/*
 * Maps a key press to a decision without changing any state: DecideLadderKey reads the key, its
 * modifiers and the context and fills a record through Act, Kind and Move. The functions after it
 * treat cell kinds as plain numbers and give what a toggle or a drawn line turns a cell into.
 * Kinds 2, 3, 6 and 7 are the OR forms of 0, 1, 5 and 8, a pairing the toggles build on.
 */
#include "editor/LadderKeyTable.h"

namespace korveld::editor {

namespace {

// Up, Down, Page Up, Page Down, Home and End: Shift selects, no Shift clears;
// monitor mode leaves the selection alone.
SelectionRule VerticalSelection(const LadderKeyInput& in, const LadderKeyContext& ctx)
{
    if (ctx.monitoring)
        return SelectionRule::Keep;
    return in.shift ? SelectionRule::Extend : SelectionRule::Clear;
}

// Clears the selection unless told otherwise, though the record's own default is Keep; a refused
// key returned as Act(None) therefore still clears it.
LadderKeyDecision Act(LadderAction a, SelectionRule s = SelectionRule::Clear)
{
    LadderKeyDecision d;
    d.action = a;
    d.selection = s;
    return d;
}

LadderKeyDecision Kind(int kind)
{
    LadderKeyDecision d = Act(LadderAction::SetKind);
    d.kind = kind;
    return d;
}

// DrawConnection comes through here too, because a refused drawing falls back to moving the
// cursor.
LadderKeyDecision Move(LadderAction a, SelectionRule s, int step = 0)
{
    LadderKeyDecision d = Act(a, s);
    d.step = step;
    d.movement = true;
    return d;
}

} // namespace

LadderKeyDecision DecideLadderKey(const LadderKeyInput& in, const LadderKeyContext& ctx)
{
    const bool edits = ctx.EditsAllowed();
    const bool ctrlShift = in.ctrl && in.shift;
    switch (in.key) {
    // Monitor mode comes first, then Shift before Ctrl, so Ctrl+Shift+Enter inserts a line.
    // Inserting does not ask EditsAllowed and is also offered on the last line.
    case LadderKey::Enter:
        if (ctx.monitoring)
            return Act(ctx.monitorItemIsData ? LadderAction::ChangeData : LadderAction::LineFeed);
        if (in.shift)
            return Act(LadderAction::InsertLine);
        if (in.ctrl)
            return Act(LadderAction::None);
        return Act(ctx.canInputAddress && !ctx.onLastLine ? LadderAction::InputAddress : LadderAction::LineFeed);
    case LadderKey::Escape:
        return Act(LadderAction::Redraw);
    case LadderKey::Space: {
        if (ctx.monitoring)
            return Act(ctx.monitorItemIsBit ? LadderAction::ForceDialog : LadderAction::None);
        if (!edits)
            return Act(LadderAction::None);
        // ctrlShift has to be tested before the single modifiers, which would otherwise win.
        LadderKeyDecision d = ctrlShift  ? Act(LadderAction::ConnectLineToggle)
                              : in.ctrl  ? Act(LadderAction::CellKindCycle)
                              : in.shift ? Kind(5)
                                         : Act(LadderAction::InsertCell);
        d.openStep = true;
        return d;
    }
    case LadderKey::Backspace:
        return Act(edits ? LadderAction::Backspace : LadderAction::None);
    case LadderKey::Delete:
        // Tested before edits, so a selection can be deleted with the cursor on the last line.
        // Keep is passed because Act would otherwise ask for the selection to be cleared.
        if (ctx.hasSelection)
            return Act(ctx.monitoring ? LadderAction::None : LadderAction::DeleteSelectedLines, SelectionRule::Keep);
        return Act(edits ? LadderAction::DeleteCell : LadderAction::None);
    case LadderKey::Digit1:
    case LadderKey::Digit2:
    case LadderKey::Digit3:
    case LadderKey::Digit4:
    case LadderKey::Digit5:
    case LadderKey::Digit6:
    case LadderKey::Digit7:
    case LadderKey::Digit8:
        if (!edits)
            return Act(LadderAction::None);
        // Relies on Digit1 to Digit8 standing together in the enum: key 4 gives kind 3.
        return Kind(static_cast<int>(in.key) - static_cast<int>(LadderKey::Digit1));
    case LadderKey::Digit9:
        return Act(edits ? LadderAction::InsertCell : LadderAction::None);
    case LadderKey::LetterA:
    case LadderKey::LetterB: {
        if (!(ctrlShift && edits))
            return Act(LadderAction::None);
        LadderKeyDecision d =
            Act(in.key == LadderKey::LetterA ? LadderAction::ToggleAContact : LadderAction::ToggleBContact);
        d.openStep = true;
        return d;
    }
    case LadderKey::LetterC:
        return ctrlShift && edits ? Kind(4) : Act(LadderAction::None);
    case LadderKey::Up:
    case LadderKey::Down: {
        const int sign = in.key == LadderKey::Up ? -1 : 1;
        if (ctrlShift && edits) {
            // The step is the one Ctrl alone would give, 4 lines here and 2 positions for Left and
            // Right. Where edits are not allowed, Ctrl+Shift goes on to the plain move with the
            // same step.
            LadderKeyDecision d = Move(LadderAction::DrawConnection, SelectionRule::Clear, sign * 4);
            d.direction = in.key == LadderKey::Up ? Direction::Up : Direction::Down;
            d.openStep = true;
            return d;
        }
        return Move(LadderAction::MoveVertical, VerticalSelection(in, ctx), sign * (in.ctrl ? 4 : 1));
    }
    case LadderKey::Left:
    case LadderKey::Right: {
        const int sign = in.key == LadderKey::Left ? -1 : 1;
        if (ctrlShift && edits) {
            LadderKeyDecision d = Move(LadderAction::DrawConnection, SelectionRule::Clear, sign * 2);
            d.direction = in.key == LadderKey::Left ? Direction::Left : Direction::Right;
            d.openStep = true;
            return d;
        }
        // Never starts a selection; without Shift clears it, in monitor mode too.
        return Move(LadderAction::MoveHorizontal, in.shift ? SelectionRule::Keep : SelectionRule::Clear,
                    sign * (in.ctrl ? 2 : 1));
    }
    case LadderKey::PageUp:
        return Move(LadderAction::PageUp, VerticalSelection(in, ctx));
    case LadderKey::PageDown:
        return Move(LadderAction::PageDown, VerticalSelection(in, ctx));
    case LadderKey::Home:
    case LadderKey::End: {
        LadderKeyDecision d =
            Move(in.key == LadderKey::Home ? LadderAction::Home : LadderAction::End, VerticalSelection(in, ctx));
        d.toLineEdge = in.ctrl;
        return d;
    }
    case LadderKey::Other:
        break;
    }
    return Act(LadderAction::None, SelectionRule::Keep);
}

std::optional<int> ToggledKind(LadderToggle toggle, bool atCoilColumn, int k)
{
    // Only 4 and 8 change into each other at the coil column, and only by the cycle toggle.
    if (atCoilColumn) {
        if (toggle != LadderToggle::CellKindCycle)
            return std::nullopt;
        if (k == 4)
            return 8;
        if (k == 8)
            return 4;
        return std::nullopt;
    }
    switch (toggle) {
    case LadderToggle::CellKindCycle:
        // One round is 0, 2, 1, 3, 5, 6, 7, 8 and back to 0; kind 4 is not in it and stays.
        switch (k) {
        case 0: return 2;
        case 2: return 1;
        case 1: return 3;
        case 3: return 5;
        case 5: return 6;
        case 6: return 7;
        case 7: return 8;
        case 8: return 0;
        default: return std::nullopt;
        }
    case LadderToggle::AContact:
        // 0 and 2 swap; another OR form becomes 2 and whatever else 0, so a 3 turns into 2 and a 1
        // into 0. BContact does the same with 1 and 3.
        if (k == 0 || k == 3 || k == 6 || k == 7)
            return 2;
        return 0;
    case LadderToggle::BContact:
        if (k == 1 || k == 2 || k == 6 || k == 7)
            return 3;
        return 1;
    case LadderToggle::ConnectLine:
        // 5 and 6 swap, and 2 and 3 become 6 to keep the OR form, but 7 drops to its base form 8.
        if (k == 2 || k == 3 || k == 5 || k == 6)
            return 6;
        if (k == 7)
            return 8;
        return 5;
    }
    return std::nullopt;
}

int OrFormOf(int kind)
{
    // OR forms and kind 4 come back unchanged, so a second call changes nothing more.
    switch (kind) {
    case 0: return 2;
    case 1: return 3;
    case 5: return 6;
    case 8: return 7;
    default: return kind;
    }
}

std::optional<int> ConnectLineOf(int kind)
{
    if (kind == 6)
        return std::nullopt;
    if (kind == 2 || kind == 3 || kind == 7)
        return 6;
    return 5;
}

int EndColumn(int column, int coilColumn)
{
    // With the coil column at 10, column 4 leads to 10, 10 to 13 and 13 back to 10; 11 and 12 also
    // go to 13.
    if (column == coilColumn + 3)
        return coilColumn;
    if (column >= coilColumn)
        return coilColumn + 3;
    return coilColumn;
}

} // namespace korveld::editor
