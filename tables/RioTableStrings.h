/*
 * Gives names to the numbers under which the remote I/O editor's texts are loaded, so that code
 * such as SetupRioGrid asks for a text by purpose. Most are display texts, but a few hold numbers
 * that are converted after loading. The values must match the string resources, and they are
 * neither contiguous nor sorted, so a new id has to be checked against the whole list.
 */
#pragma once
// String-table ids of the remote I/O table editor's texts.

#include <cstdint>

namespace korveld::tables::str {

// Put between start and end word by RioRangeText and FillRioGrid. Reading a cell back uses only
// its first four characters, so this text does not affect the stored address.
inline constexpr std::uint32_t kRioTilde = 62223;        // "~"
inline constexpr std::uint32_t kRioInAddress = 62224;    // "IN address"
inline constexpr std::uint32_t kRioOutAddress = 62225;   // "OUT address"
// Heads both count columns of a half, IN and OUT alike.
inline constexpr std::uint32_t kRioWord = 62226;         // "Word"
inline constexpr std::uint32_t kRioOnlineTitle = 62233;  // "Remote io table [online]"
inline constexpr std::uint32_t kRioOldFormat = 62287;
inline constexpr std::uint32_t kRioFilter = 62296;       // "Remote io table (*.rio)|*.rio||"
// Read as a decimal number by SetupRioGrid for both address columns, with 1200 used if the text is
// empty.
inline constexpr std::uint32_t kRioAddressWidth = 62362; // "1200"
// Converted the same way, with 500 as its fallback.
inline constexpr std::uint32_t kRioWordWidth = 62363;    // "500"
inline constexpr std::uint32_t kRioPrintFontHeight = 62381; // "64"
inline constexpr std::uint32_t kRioInLabelXy = 62549;
inline constexpr std::uint32_t kRioOutLabelXy = 62550;
inline constexpr std::uint32_t kRioInLabelIo = 62551;
inline constexpr std::uint32_t kRioOutLabelIo = 62552;
inline constexpr std::uint32_t kRioCloseWithoutSaving = 64520;
inline constexpr std::uint32_t kRioNotDuplicate = 64521;
inline constexpr std::uint32_t kRioSpecifyAddress = 64522;
inline constexpr std::uint32_t kRioSpecifyWords = 64523;
inline constexpr std::uint32_t kRioWordsIllegal = 64524;
inline constexpr std::uint32_t kRioExceedsLimit = 64525;
inline constexpr std::uint32_t kRioWordsOver16 = 64526;
inline constexpr std::uint32_t kRioDualCaption = 64527;
inline constexpr std::uint32_t kRioDualNote = 64528;
inline constexpr std::uint32_t kRioInputCaption = 64529;
inline constexpr std::uint32_t kRioChannelBefore = 64530; // ">>>>>>  channel"
inline constexpr std::uint32_t kRioChannelAfter = 64531;  // "<<<<<<"
inline constexpr std::uint32_t kRioXyRegister = 64532;
inline constexpr std::uint32_t kRioIoRegister = 64533;
inline constexpr std::uint32_t kRioInWords = 64534;
inline constexpr std::uint32_t kRioOutWords = 64535;
// Heads the channel column in both halves of the grid.
inline constexpr std::uint32_t kRioCh = 64536;
inline constexpr std::uint32_t kRioInputGroup = 64537;
inline constexpr std::uint32_t kRioOutputGroup = 64538;
inline constexpr std::uint32_t kRioPageTooSmall = 64539;
inline constexpr std::uint32_t kRioOutsideHeading = 64540;
inline constexpr std::uint32_t kRioIllegalAddress = 63329; // "Illegal address is specified."
inline constexpr std::uint32_t kRioReload = 65205;         // "Reload?"
inline constexpr std::uint32_t kRioWriteToPlc = 65206;     // "Write to PLC?"
inline constexpr std::uint32_t kRioSaveChange = 65421;     // " Save change in ...?"
inline constexpr std::uint32_t kRioSaveFailed = 65422;
inline constexpr std::uint32_t kRioCannotOpenFile = 63339; // "Cannot open file."

} // namespace korveld::tables::str
