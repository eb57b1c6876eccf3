/*
 * Holds constants only, of two sorts: ids of a single text, and base ids to which the code adds an
 * index. The numbers after a base id belong to its run, so they must stay free of other texts and
 * keep their order.
 */
#pragma once
// String-table ids of the controller information dialogs.

#include <cstdint>

namespace korveld::monitors::str {

// ValidateTraceConfig also gives this one, for a trace address that normalises to nothing.
inline constexpr std::uint32_t kIllegalAddress = 63329;
inline constexpr std::uint32_t kErrorClearFailed = 64296;
inline constexpr std::uint32_t kClearBackupQuestion = 64295;
inline constexpr std::uint32_t kStopToTranslate = 64728;
inline constexpr std::uint32_t kInputPositiveInteger = 63900;
inline constexpr std::uint32_t kDateIllegal = 63901;
inline constexpr std::uint32_t kTimeIllegal = 63902;
inline constexpr std::uint32_t kDateSettingFailed = 63903;
inline constexpr std::uint32_t kDateUpdated = 63904;
inline constexpr std::uint32_t kKeepFinishedStatus = 63905;
inline constexpr std::uint32_t kKeepFinishedMessage = 63906;
inline constexpr std::uint32_t kKeepFailedStatus = 63907;
inline constexpr std::uint32_t kKeepFailedMessage = 63908;
inline constexpr std::uint32_t kNoRegister = 63909;
// ExplainErrorItem puts these five labels before a number. Its formats add a space after the rack,
// card and PLC labels but none after the circuit and user function ones, so those two texts must
// bring any gap themselves.
inline constexpr std::uint32_t kRackNumber = 63910;
inline constexpr std::uint32_t kCardNumber = 63911;
inline constexpr std::uint32_t kCircuitNumber = 63912;
inline constexpr std::uint32_t kPlcNumber = 63913;
inline constexpr std::uint32_t kUserFuncNo = 63914;
// Dialog captions and control texts.
inline constexpr std::uint32_t kIndirectTitle = 63915;
inline constexpr std::uint32_t kKeepTitle = 63916;
inline constexpr std::uint32_t kCalendarTitle = 63917;
inline constexpr std::uint32_t kErrorInfoTitle = 63918;
inline constexpr std::uint32_t kLinkInfoTitle = 63919;
// The eight ids from here to kClose are the control texts CDlgIndirectMonitor loads in its
// constructor.
inline constexpr std::uint32_t kRegisterLabel = 63920;
inline constexpr std::uint32_t kDec = 63921;
inline constexpr std::uint32_t kHex = 63922;
inline constexpr std::uint32_t kSetRegister = 63923;
inline constexpr std::uint32_t kIndirectRegister = 63924;
inline constexpr std::uint32_t kData = 63925;
inline constexpr std::uint32_t kSet = 63926;
inline constexpr std::uint32_t kClose = 63927;
inline constexpr std::uint32_t kKeepHeading = 63928;
// The run takes 63929-63933 and the next one 63934-63938, with kCalendarHeading right behind, so
// neither can grow by a box without renumbering.
inline constexpr std::uint32_t kKeepBoxR = 63929; // 5 boxes: R G H J K
inline constexpr std::uint32_t kKeepRangeR = 63934; // 5 range statics
inline constexpr std::uint32_t kCalendarHeading = 63939;
inline constexpr std::uint32_t kCalendarNew = 63940;
inline constexpr std::uint32_t kAlarmInfo = 63941;
inline constexpr std::uint32_t kErrorInfoGroup = 63942;
inline constexpr std::uint32_t kCause = 63943;
inline constexpr std::uint32_t kRemedy = 63944;
inline constexpr std::uint32_t kReference = 63945;
inline constexpr std::uint32_t kChangeIo = 63946;
inline constexpr std::uint32_t kClearError = 63947;
inline constexpr std::uint32_t kClearMessage = 63948;
inline constexpr std::uint32_t kPlcNumberGroup = 63949;
inline constexpr std::uint32_t kCalendarTemplate = 63950;
// Error items: names from 64000, causes from 64030, remedies from 64060.
inline constexpr std::uint32_t kItemName = 64000;
// ExplainErrorItem adds the item number: item 6 has its cause at 64036 and its remedy at 64066.
// The bases are 30 apart and there are 26 items, so a run has four ids to spare before it would
// reach the next.
inline constexpr std::uint32_t kItemCause = 64030;
inline constexpr std::uint32_t kItemRemedy = 64060;
// These three are not indexed; the rows of kItems name them directly as their reference.
inline constexpr std::uint32_t kSeeProgrammingManual = 64090;
inline constexpr std::uint32_t kSeeCommManual = 64091;
inline constexpr std::uint32_t kSeeIntelligentManual = 64092;

} // namespace korveld::monitors::str
