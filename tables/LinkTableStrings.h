/*
 * Names the numbers by which the link table code refers to its texts, so that functions such as
 * ReplaceAll can return a message as a plain number and leave showing it to the dialogs. A number
 * must match its string-table entry, or another text is shown. The constants are inline, so
 * several source files can include them without clashing definitions.
 */
#pragma once
// String-table ids of the link table editor's texts.

#include <cstdint>

namespace korveld::tables::str {

// The two online titles, 64709 and 64710, stand apart from the unbroken run 65470 to 65522 that
// holds the other link table and extend io texts.
inline constexpr std::uint32_t kLinkOnlineTitle = 64709; // "Link table [online]"
inline constexpr std::uint32_t kLinkDataTooLarge = 65470;
inline constexpr std::uint32_t kLinkInputSource = 65471;
inline constexpr std::uint32_t kLinkInputDest = 65472;
inline constexpr std::uint32_t kLinkCloseTooLarge = 65473;
inline constexpr std::uint32_t kLinkCloseNoSource = 65474;
inline constexpr std::uint32_t kLinkCloseNoDest = 65475;
inline constexpr std::uint32_t kLinkOldFormat = 65476;
inline constexpr std::uint32_t kLinkSpecifyPlc = 65477;
inline constexpr std::uint32_t kLinkSpecifyAddress = 65478;
// ReplaceAll gives this for a bad search number, a bad replacing number and refusal code 4 from a
// set call; failingEdit tells which edit is meant.
inline constexpr std::uint32_t kLinkPlcIllegal = 65479;
inline constexpr std::uint32_t kLinkTransferFrom = 65480;
inline constexpr std::uint32_t kLinkTransferTo = 65481;
inline constexpr std::uint32_t kLinkPlcNumber = 65482;
inline constexpr std::uint32_t kLinkAddress = 65483;
inline constexpr std::uint32_t kLinkDeleteLine = 65484;
inline constexpr std::uint32_t kLinkCannotFindAddress = 65485;
inline constexpr std::uint32_t kLinkCannotFindPlc = 65486;
inline constexpr std::uint32_t kLinkFileDamaged = 65487;
inline constexpr std::uint32_t kLinkFilter = 65488;
inline constexpr std::uint32_t kLinkInputCaption = 65489;
inline constexpr std::uint32_t kLinkInputPlcLabel = 65490;
inline constexpr std::uint32_t kLinkInputAddressLabel = 65491;
inline constexpr std::uint32_t kLinkDefaultName = 65492;
// The first refusal ReplaceAll can give: an empty search text is reported even when the replacing
// text is empty too.
inline constexpr std::uint32_t kLinkSpecifySearch = 65493;
inline constexpr std::uint32_t kLinkSpecifyReplaced = 65494;
// The text has a place for a number, which the result's count supplies.
inline constexpr std::uint32_t kLinkReplacedItems = 65495;
inline constexpr std::uint32_t kLinkSpecifyInteger = 65496;
inline constexpr std::uint32_t kLinkPageTooSmall = 65497;
inline constexpr std::uint32_t kLinkJumpCaption = 65498;
inline constexpr std::uint32_t kLinkJumpLine = 65499;
inline constexpr std::uint32_t kLinkJumpColumn = 65500;
inline constexpr std::uint32_t kLinkSearchCaption = 65501;
inline constexpr std::uint32_t kLinkSearchPlcLabel = 65502;
inline constexpr std::uint32_t kLinkSearchAddressLabel = 65503;
inline constexpr std::uint32_t kLinkUp = 65504;
inline constexpr std::uint32_t kLinkDown = 65505;
inline constexpr std::uint32_t kLinkFindPlc = 65506;
inline constexpr std::uint32_t kLinkFindAddress = 65507;
inline constexpr std::uint32_t kLinkReplaceCaption = 65508;
inline constexpr std::uint32_t kLinkReplaceFindPlc = 65509;
inline constexpr std::uint32_t kLinkReplaceFindAddress = 65510;
inline constexpr std::uint32_t kLinkReplacingPlcLabel = 65511;
inline constexpr std::uint32_t kLinkReplacingAddressLabel = 65512;
inline constexpr std::uint32_t kLinkFindNext = 65513;
inline constexpr std::uint32_t kLinkReplaceButton = 65514;
inline constexpr std::uint32_t kLinkReplaceAllButton = 65515;
inline constexpr std::uint32_t kLinkCloseButton = 65516;
inline constexpr std::uint32_t kLinkPlcSearchFinished = 65517;
inline constexpr std::uint32_t kLinkAddressSearchFinished = 65518;
inline constexpr std::uint32_t kEioFilter = 65519;
inline constexpr std::uint32_t kEioXy = 65520;
inline constexpr std::uint32_t kEioIo = 65521;
inline constexpr std::uint32_t kOnlineSuffix = 65522;
inline constexpr std::uint32_t kEioOnlineTitle = 64710; // "Extend io table setup - [online]"
// The same number as kIllegalAddressSpecifiedText of the file register jump check, so both show
// one text; a renumbering must change both. ReplaceAll uses it for refusal codes other than 4.
inline constexpr std::uint32_t kIllegalAddress = 63329;   // "Illegal address is specified."
inline constexpr std::uint32_t kReload = 65205;           // "Reload?"
inline constexpr std::uint32_t kWriteToPlc = 65206;       // "Write to PLC?"
inline constexpr std::uint32_t kSaveChange = 65421;       // " Save change in ...?"
inline constexpr std::uint32_t kSaveFailed = 65422;
inline constexpr std::uint32_t kCannotOpenFile = 63339;   // "Cannot open file."

} // namespace korveld::tables::str
