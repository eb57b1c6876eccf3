#pragma once
// What the ladder editor reads of the run's globals: the command-line task
// number, the insert mode, the run mode, File > New running, and the settings
// the dialogs consult. The shell fills these (app/LadderEditorSettings.h) at
// start-up and when the option pages are applied; the editor sits below the
// shell and cannot read its settings itself.

#include <cstdint>

namespace korveld::editor {

inline constexpr std::uint16_t kNoTask = 0xFFFF;

struct LadderEditorGlobals {
    std::uint16_t taskNumber = kNoTask;
    std::int32_t insertMode = 1; // 1 insert, 0 overwrite
    std::int32_t runMode = 0;
    bool fileNewRunning = false;
    std::int32_t enableIndirectInput = 1;
    std::int32_t enableSeqSave = 0;
    // "Off-line monitor ON": set on the option page, never stored.
    std::int32_t offlineMonitor = 0;
    // Shared by the contact and coil address dialogs; -1 until one has closed.
    int dialogLeft = -1;
    int dialogTop = -1;

    [[nodiscard]] bool TaskSelected() const { return taskNumber != kNoTask; }
};

LadderEditorGlobals& EditorGlobals();

} // namespace korveld::editor
