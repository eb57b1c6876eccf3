/*
 * Picks the question by a fixed precedence: an unmodified window closes at once, online comes
 * before the file kind, and only kinds 1 and 2 look at the save settings.
 */
#include "editor/LadderCloseDecision.h"

namespace korveld::editor {

CloseStep DecideCloseStep(const CloseInputs& in)
{
    if (!in.modified)
        return CloseStep::Close;
    if (in.online)
        return CloseStep::AskWriteToPlc;
    switch (in.fileKind) {
    case 1:
        return in.transferSave ? CloseStep::SaveAs : CloseStep::AskSaveChanges;
    // With transferSave set, enableSeqSave has no say.
    case 2:
        if (in.transferSave)
            return CloseStep::AskOldFormat;
        return in.enableSeqSave ? CloseStep::AskSaveChanges : CloseStep::AskOldFormat;
    default:
        return CloseStep::AskSaveChanges;
    }
}

CloseOutcome OutcomeOf(int result)
{
    if (result == 1)
        return CloseOutcome::CloseSaved;
    if (result == 7)
        return CloseOutcome::CloseUnsaved;
    return CloseOutcome::KeepOpen;
}

} // namespace korveld::editor
