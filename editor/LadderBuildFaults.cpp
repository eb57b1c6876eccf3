/*
 * Looks up a build status by its position in a constant table, so the entries must stay in status
 * order without gaps.
 */
#include "editor/LadderBuildFaults.h"

#include "editor/BuildSaveStrings.h"
#include "ladder/CProgramChecks.h"

#include <array>

namespace korveld::editor {

namespace {

// The text ids cannot be computed from the status: 18 has 62583 but 19 has 62586. Only Definition
// entries carry an instruction.
constexpr std::array<BuildFault, 19> kFaults{{
    {1, 62566, FaultPlace::Reported, nullptr},
    {2, 62567, FaultPlace::Reported, nullptr},
    {3, 62568, FaultPlace::Reported, nullptr},
    {4, 62569, FaultPlace::Reported, nullptr},
    {5, 62570, FaultPlace::Reported, nullptr},
    {6, str::kLabelNotUsed, FaultPlace::Reported, nullptr},
    {7, 62572, FaultPlace::Reported, nullptr},
    {8, 62573, FaultPlace::Definition, "F?056"},
    {9, str::kTaskNotUsed, FaultPlace::Reported, nullptr},
    {10, 62575, FaultPlace::Reported, nullptr},
    {11, 62576, FaultPlace::TaskEnd, nullptr},
    {12, 62577, FaultPlace::Definition, "F?075"},
    {13, str::kSubroutineNotUsed, FaultPlace::Reported, nullptr},
    {14, 62579, FaultPlace::Reported, nullptr},
    {15, 62580, FaultPlace::Reported, nullptr},
    {16, 62581, FaultPlace::Definition, "F?049"},
    {17, 62582, FaultPlace::Coil, nullptr},
    {18, 62583, FaultPlace::None, nullptr},
    {19, 62586, FaultPlace::Reported, nullptr},
}};

} // namespace

const BuildFault* FindBuildFault(int status)
{
    // The bound must change with the table; status 19 reads index 18, the last. The result points
    // into static storage and stays valid.
    if (status < 1 || status > 19)
        return nullptr;
    return &kFaults[static_cast<std::size_t>(status - 1)];
}

} // namespace korveld::editor
