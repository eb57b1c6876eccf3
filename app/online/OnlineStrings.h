/*
 * Gives the texts of the online transfers consecutive numeric ids, 64700 to 64731. The write chain
 * loads some of them as strings for the progress display and passes others straight to message
 * boxes. The values must agree with the string resource, so renumbering on one side alone makes a
 * message show the wrong text or none.
 */
#pragma once
// String ids of the frame's online reads and writes (texts in res/strings/app.inc).

#include <cstdint>

namespace korveld::app {

inline constexpr std::uint32_t kIdsNormalArea = 64700;
inline constexpr std::uint32_t kIdsExtendArea = 64701;
inline constexpr std::uint32_t kIdsOnlineSuffix = 64702;
inline constexpr std::uint32_t kIdsUntitled = 64703;
inline constexpr std::uint32_t kIdsPlcToWin = 64704;
inline constexpr std::uint32_t kIdsWinToPlc = 64705;
inline constexpr std::uint32_t kIdsRioOnline = 64706;
inline constexpr std::uint32_t kIdsLadderOnline = 64707;
inline constexpr std::uint32_t kIdsHoldMonitor = 64708;
// Stands in for the file name in the progress display when the link table does not come from a
// file.
inline constexpr std::uint32_t kIdsLinkOnline = 64709;
inline constexpr std::uint32_t kIdsExtendedIoOnline = 64710;
inline constexpr std::uint32_t kIdsReadNormalArea = 64711;
inline constexpr std::uint32_t kIdsTransferFinished = 64712;
inline constexpr std::uint32_t kIdsTransferStoppedPane = 64713;
inline constexpr std::uint32_t kIdsTransferStopped = 64714;
inline constexpr std::uint32_t kIdsRunStopFailed = 64715;
inline constexpr std::uint32_t kIdsTransferredFile = 64716;
inline constexpr std::uint32_t kIdsWritingFailed = 64717;
inline constexpr std::uint32_t kIdsAreaChangeFailed = 64718;
inline constexpr std::uint32_t kIdsTransferPaused = 64719;
inline constexpr std::uint32_t kIdsCannotUseNow = 64720;
inline constexpr std::uint32_t kIdsDataErrorPane = 64721;
inline constexpr std::uint32_t kIdsDataError = 64722;
inline constexpr std::uint32_t kIdsFileSizeOverPane = 64723;
inline constexpr std::uint32_t kIdsFileSizeOver = 64724;
inline constexpr std::uint32_t kIdsCannotWriteClose = 64725;
inline constexpr std::uint32_t kIdsTaskNotFound = 64726;
inline constexpr std::uint32_t kIdsMonitoredCircuitNotFound = 64727;
// Asked as a yes/no question; Yes makes the write chain request a stop.
inline constexpr std::uint32_t kIdsStopAndTranslate = 64728;
inline constexpr std::uint32_t kIdsRioNotForPlc = 64729;
// Asked with three answers: change while running, stop first, or cancel.
inline constexpr std::uint32_t kIdsChangeDuringRun = 64730;
inline constexpr std::uint32_t kIdsProgramTooLarge = 64731;

} // namespace korveld::app
