/*
 * Holds constants only: each number must match the entry of the string table that carries its
 * text, so the two change together.
 */
#pragma once
// String-table ids of the hold monitor window.

#include <cstdint>

namespace korveld::monitors::str {

inline constexpr std::uint32_t kHoldTitle = 64153;
inline constexpr std::uint32_t kInputIllegalStatus = 65220;
inline constexpr std::uint32_t kContactOnlyMessage = 65221;
// From here the ids run without a gap from 62740 to 62757; the three above belong to other ranges.
inline constexpr std::uint32_t kTriggerLabel = 62740;
inline constexpr std::uint32_t kTriggerUp = 62741;
inline constexpr std::uint32_t kTriggerDown = 62742;
inline constexpr std::uint32_t kSetCircuitCaption = 62743;
inline constexpr std::uint32_t kTooManyLines = 62744;
inline constexpr std::uint32_t kTracingStatus = 62745;
// Here and in the next two cases a status id is followed directly by its message id;
// kHoldStoppedStatus has no such partner.
inline constexpr std::uint32_t kStartFailedStatus = 62746;
inline constexpr std::uint32_t kStartFailedMessage = 62747;
inline constexpr std::uint32_t kCannotUseStatus = 62748;
inline constexpr std::uint32_t kCannotUseMessage = 62749;
inline constexpr std::uint32_t kHoldFinishedStatus = 62750;
inline constexpr std::uint32_t kHoldFinishedMessage = 62751;
inline constexpr std::uint32_t kHoldStoppedStatus = 62752;
// Dialog 212.
inline constexpr std::uint32_t kSetTriggerTitle = 62753;
inline constexpr std::uint32_t kTriggerContact = 62754;
inline constexpr std::uint32_t kConditionGroup = 62755;
inline constexpr std::uint32_t kTriggerUpRadio = 62756;
inline constexpr std::uint32_t kTriggerDownRadio = 62757;

} // namespace korveld::monitors::str
