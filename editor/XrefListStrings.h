/*
 * Names the texts of the two list windows. A constant ending in 0 is the first id of a run, and
 * the remark beside it gives the last, so the strings of a run must stay consecutive and in order.
 */
#pragma once
// String-table ids of the cross-reference list and device list windows
// (res/strings/editor.inc).

#include <cstdint>

namespace korveld::editor::str {

inline constexpr std::uint32_t kXrefListTitle = 62488;
inline constexpr std::uint32_t kXrefListNoBase = 62492;
inline constexpr std::uint32_t kXrefListNotSpecified = 62500;
inline constexpr std::uint32_t kDeviceListNoBase = 62464;
inline constexpr std::uint32_t kXrefListAddress = 61700;
inline constexpr std::uint32_t kXrefListFindingContact = 61701;
inline constexpr std::uint32_t kXrefListFindingCoil = 61702;
inline constexpr std::uint32_t kXrefListFindingArgument = 61703;
inline constexpr std::uint32_t kXrefListCondition = 61704;       // "%1 of [%2]"
inline constexpr std::uint32_t kXrefListKindName0 = 61705;       // .. 61707
// 22 ids, matched by the 22 labels from 61740: a label's id is its name's id plus 30.
inline constexpr std::uint32_t kXrefListClassName0 = 61710;      // .. 61731
inline constexpr std::uint32_t kXrefListClassLabel0 = 61740;     // .. 61761
inline constexpr std::uint32_t kXrefListDialogTitle = 61762;
inline constexpr std::uint32_t kXrefListKindLabel0 = 61763;      // .. 61765
inline constexpr std::uint32_t kDeviceListTitle = 61770;
// 19 ids; the layout names follow at once at 61790, so this run cannot grow in place.
inline constexpr std::uint32_t kDeviceListKindName0 = 61771;     // .. 61789
inline constexpr std::uint32_t kDeviceListLayoutName0 = 61790;   // .. 61792
inline constexpr std::uint32_t kListPrintNoRoom = 61793;

} // namespace korveld::editor::str
