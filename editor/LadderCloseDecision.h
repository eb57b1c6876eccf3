#pragma once
// What closing a modified ladder window (and Write to PLC) asks first: the
// decision tree of SaveModified, apart from the document so that each branch
// can be shown in a table.

#include <cstdint>

namespace korveld::editor {

enum class CloseStep {
    Close,            // not modified: nothing to ask
    AskWriteToPlc,    // online: "Write to PLC?"
    AskSaveChanges,   // the save question, then File > Save
    SaveAs,           // straight to Save As
    AskOldFormat,     // the old-format question
};

struct CloseInputs {
    bool modified = false;
    bool online = false;
    std::int32_t fileKind = 0;
    bool transferSave = false;
    bool enableSeqSave = false;
};

[[nodiscard]] CloseStep DecideCloseStep(const CloseInputs& in);

// How the window goes on after the step's result: 1 saved (closes), 7
// closes without saving, anything else keeps it open.
enum class CloseOutcome { CloseSaved, CloseUnsaved, KeepOpen };
[[nodiscard]] CloseOutcome OutcomeOf(int result);

} // namespace korveld::editor
