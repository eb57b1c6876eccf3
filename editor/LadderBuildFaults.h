#pragma once
// The faults a build reports: for each status its text and where the cursor
// goes. Positions other than the reported one are only sought while a task
// is edited on its own.

#include <cstdint>
#include <string>

namespace korveld::editor {

enum class FaultPlace {
    Reported,      // the position the checks reported
    Definition,    // the definition box with the same operand (instruction below)
    Coil,          // the first coil with the same device
    TaskEnd,       // the task end rules
    None,          // no cursor move
};

struct BuildFault {
    int status = 0;
    std::uint32_t textId = 0;
    FaultPlace place = FaultPlace::None;
    const char* instruction = nullptr; // for Definition
};

// The entry of a status 1-19; null for any other number.
[[nodiscard]] const BuildFault* FindBuildFault(int status);

} // namespace korveld::editor
