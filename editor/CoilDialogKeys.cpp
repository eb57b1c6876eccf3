/*
 * Decides what a key does purely from the key, the focused control and the context, without
 * touching the dialog. The caller gets an action, a number of tab stops and whether to normalise
 * the address text first. A case that matches no rule falls out of the switch to Default.
 */
#include "editor/CoilDialogKeys.h"

namespace korveld::editor {

namespace {

CoilKeyDecision D(CoilKeyDecision::Action a, int steps = 0, bool normalise = false)
{
    CoilKeyDecision d;
    d.action = a;
    d.steps = steps;
    d.normalise = normalise;
    return d;
}

bool IsArgument(CoilFocus f)
{
    return f == CoilFocus::Argument1 || f == CoilFocus::Argument2 || f == CoilFocus::Argument3;
}

} // namespace

CoilKeyDecision DecideCoilKey(CoilKey key, CoilFocus focus, const CoilKeyContext& ctx)
{
    using A = CoilKeyDecision::Action;
    // With arguments, going back from OK takes two steps, over the last argument's form buttons to
    // its edit; without them one step is enough.
    const int backFromOk = ctx.argumentCount >= 1 ? 2 : 1;
    switch (key) {
    case CoilKey::Tab:
        if (focus == CoilFocus::AddressEdit)
            return D(A::Default, 0, true);
        if (focus == CoilFocus::Argument1)
            return ctx.shift ? D(A::Default) : D(A::MoveOn, 2);
        if (IsArgument(focus))
            return ctx.shift ? D(A::MoveBack, 2) : D(A::MoveOn, 2);
        if (focus == CoilFocus::Ok && ctx.shift)
            return D(A::MoveBack, backFromOk);
        break;
    case CoilKey::Left:
        if (focus == CoilFocus::KindBox)
            return D(A::Swallow);
        if (focus == CoilFocus::Ok)
            return D(A::MoveBack, backFromOk);
        // Left and Right leave an edit only when its selection reaches the end of the text;
        // otherwise Default leaves the key to the edit.
        if (ctx.selectionToEnd) {
            if (focus == CoilFocus::AddressEdit)
                return D(A::MoveBack, 1, true);
            if (focus == CoilFocus::Argument1)
                return D(A::MoveBack, 1);
            if (IsArgument(focus))
                return D(A::MoveBack, 2);
        }
        break;
    case CoilKey::Right:
        if (focus == CoilFocus::KindBox)
            return D(A::Swallow);
        if (focus == CoilFocus::Cancel)
            return D(A::MoveOn, 1);
        if (ctx.selectionToEnd) {
            if (focus == CoilFocus::AddressEdit)
                return D(A::MoveOn, 1, true);
            if (IsArgument(focus))
                return D(A::MoveOn, 2);
        }
        break;
    case CoilKey::Up:
    case CoilKey::Down:
        // Up and Down keep their default effect in the kind box, except for a function
        // instruction, where the key is swallowed so it can't change the kind.
        if (focus == CoilFocus::KindBox)
            return ctx.functionInstruction ? D(A::Swallow) : D(A::Default);
        if (key == CoilKey::Up && focus == CoilFocus::Other)
            return D(A::MoveBack, 1);
        if (key == CoilKey::Down && focus == CoilFocus::AddressEdit && ctx.logicalMode)
            return D(A::FocusKindBox, 0, true);
        if (key == CoilKey::Down && IsArgument(focus))
            return D(A::MoveOn, 1);
        break;
    }
    return D(A::Default);
}

} // namespace korveld::editor
