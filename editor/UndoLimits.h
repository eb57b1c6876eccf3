#pragma once
// The undo settings of the run ("Settings" section, or /LM: /LT: /LR: first).
// The shell copies them here at start-up; the editor sits below the shell.

#include <cstdint>

namespace korveld::editor {

struct UndoLimits {
    std::int32_t enable = 1;   // EnableLadderUndo (0 in run modes 1 and 2)
    std::int32_t keep = 10;    // LadderUndo: at most keep + 1 records in the list
    std::int32_t total = 20;   // LadderUndoTotal: list + records being freed
    std::int32_t rest = 5;     // LadderUndoRest: records being freed before a new step waits
};

// The build and save settings the document reads.
struct LadderDocSettings {
    UndoLimits undo;
    std::int32_t dispSeqSize = 0; // DispSeqSize
};

LadderDocSettings& DocSettings();

} // namespace korveld::editor
