#pragma once
// String ids of File > Transfer, File > Verify and the driven transfer (texts
// in res/strings/app.inc; a few are shared with the Transfer dialog and the
// ladder editor's file reading).

#include "app/online/OnlineStrings.h"

#include <cstdint>

namespace korveld::app {

inline constexpr std::uint32_t kIdsFileTransferStopped = 64780;
inline constexpr std::uint32_t kIdsPleaseRestartPlc = 64781;
inline constexpr std::uint32_t kIdsTransferredAndVerified = 64782;
inline constexpr std::uint32_t kIdsVerified = 64783;
inline constexpr std::uint32_t kIdsCircuitsDiffer = 64784;
inline constexpr std::uint32_t kIdsVerifiedComma = 64785;
inline constexpr std::uint32_t kIdsRioDiffers = 64786;
inline constexpr std::uint32_t kIdsLinkDiffers = 64787;
inline constexpr std::uint32_t kIdsFileRegisterDiffers = 64788;
inline constexpr std::uint32_t kIdsExtendedIoDiffers = 64789;
inline constexpr std::uint32_t kIdsTransferRetry = 64790;
inline constexpr std::uint32_t kIdsModemCannotSend = 64791;
inline constexpr std::uint32_t kIdsCannotOpenFile = 63339;
inline constexpr std::uint32_t kIdsReadingFailed = 65200;
inline constexpr std::uint32_t kIdsReadingFailedIllegal = 65201;

} // namespace korveld::app
