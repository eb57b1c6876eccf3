/*
 * Holds constants only, single texts as well as base ids for runs of radios or header texts.
 * Within a run the order of the texts is fixed by the index or block byte added to the base.
 */
#pragma once
// String-table ids of the ON/OFF trace and system composition windows.

#include <cstdint>

namespace korveld::monitors::str {

// The two titles stand apart; all other ids fill 62840-62885 without a gap, so a longer run would
// push into its neighbour.
inline constexpr std::uint32_t kTraceTitle = 62397;
inline constexpr std::uint32_t kCompositionTitle = 62200;
inline constexpr std::uint32_t kTraceConfigFailed = 62840;
inline constexpr std::uint32_t kTraceCannotUse = 62841;
// ValidateTraceConfig gives the four messages from here on; this one serves both for no address at
// all and for a ticked channel without one.
inline constexpr std::uint32_t kTraceSpecifyAddress = 62842;
inline constexpr std::uint32_t kTraceSpecifyTrigger = 62843;
inline constexpr std::uint32_t kTraceInputSetValue = 62844;
inline constexpr std::uint32_t kTraceSetValueIllegal = 62845;
inline constexpr std::uint32_t kTraceContactAddress = 62846;
inline constexpr std::uint32_t kTraceHeader = 62847;
inline constexpr std::uint32_t kTraceUnset = 62848;
inline constexpr std::uint32_t kCompositionUpdated = 62849;
inline constexpr std::uint32_t kTraceDialogTitle = 62850;
inline constexpr std::uint32_t kTraceColumnTrigger = 62851;
inline constexpr std::uint32_t kTraceColumnAddress = 62852;
inline constexpr std::uint32_t kTraceColumnSetValue = 62853;
inline constexpr std::uint32_t kTraceTimeGroup = 62854;
inline constexpr std::uint32_t kTraceTimeRadio = 62855;     // 6 radios
inline constexpr std::uint32_t kTraceCombinationGroup = 62861;
inline constexpr std::uint32_t kTraceCombinationRadio = 62862; // 2 radios
inline constexpr std::uint32_t kTracePointGroup = 62864;
inline constexpr std::uint32_t kTracePointRadio = 62865;    // 3 radios
inline constexpr std::uint32_t kTraceTimingGroup = 62868;
inline constexpr std::uint32_t kTraceTimingRadio = 62869;   // 2 radios
// TraceHeaderText adds the byte less 1: a byte of 3 loads 62873. The run ends at 62876, just
// before kTraceUp.
inline constexpr std::uint32_t kTraceSampling = 62871;      // 6 texts, byte 40 = 1-6
inline constexpr std::uint32_t kTraceUp = 62877;
inline constexpr std::uint32_t kTraceDown = 62878;
inline constexpr std::uint32_t kTraceAnd = 62879;
inline constexpr std::uint32_t kTraceOr = 62880;
// Indexed in the same way: 1-3 load 62881-62883, and kTraceOk follows at once.
inline constexpr std::uint32_t kTracePoint = 62881;         // 3 texts, byte 43 = 1-3
inline constexpr std::uint32_t kTraceOk = 62884;
inline constexpr std::uint32_t kTraceCancel = 62885;

} // namespace korveld::monitors::str
