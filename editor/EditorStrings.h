/*
 * Names the numbers under which the ladder editor's messages, captions and labels stand in the
 * string table. Code passes such an id to res::LoadString and gets the text, as
 * CrossReferenceSearch::HeaderText does for its column headings. The ids are grouped by use, not
 * sorted by number, and no value occurs twice. Each must agree with its entry in the string
 * resource, so a change on one side alone would load another text or none.
 */
#pragma once
// String-table ids of the ladder editor's texts (res/strings/editor.inc).

#include <cstdint>

namespace korveld::editor::str {

// The numbers leave gaps between the groups, such as 65209 and 65212 to 65219, so an id cannot be
// worked out by counting lines.
inline constexpr std::uint32_t kReadFailedStatus = 65200;
inline constexpr std::uint32_t kReadFailed = 65201;
inline constexpr std::uint32_t kKldCannotOpen = 65202;
inline constexpr std::uint32_t kTaskNotFound = 65203;
inline constexpr std::uint32_t kCannotCreateNew = 65204;
inline constexpr std::uint32_t kReloadQuestion = 65205;
inline constexpr std::uint32_t kWriteToPlcQuestion = 65206;
inline constexpr std::uint32_t kSpecifyAddressMapTitle = 65207;
inline constexpr std::uint32_t kAddressMapFilter = 65208;
inline constexpr std::uint32_t kCannotInsertStatus = 65210;
inline constexpr std::uint32_t kCannotInsert = 65211;
inline constexpr std::uint32_t kIllegalStringStatus = 65220;
inline constexpr std::uint32_t kContactIllegal = 65221;
inline constexpr std::uint32_t kCoilIllegal = 65222;
inline constexpr std::uint32_t kWordConstant = 65223;
inline constexpr std::uint32_t kByteConstant = 65224;
inline constexpr std::uint32_t kArgumentKind = 65225;
inline constexpr std::uint32_t kArgumentData = 65226;
inline constexpr std::uint32_t kLogicForFunction = 65227;
inline constexpr std::uint32_t kContactCaption = 65230;
inline constexpr std::uint32_t kCoilCaption = 65231;
inline constexpr std::uint32_t kJumpCaption = 65232;
inline constexpr std::uint32_t kJumpRange = 65233;
inline constexpr std::uint32_t kCommentCaption = 65234;
inline constexpr std::uint32_t kCircuitCommentCaption = 65235;
inline constexpr std::uint32_t kUnsignedNumber = 65236;
// Lies far below the other ids, at 62267 against 65200 and up, so a check for a range of editor
// ids would miss it.
inline constexpr std::uint32_t kNotUsed = 62267;
// Heads column 0 for each condition, and the other six columns as well in a coil search, where the
// cells hold circuit labels.
inline constexpr std::uint32_t kXrefCircuitNumber = 65560;
// Heads columns 1 to 6 of a contact search; HeaderText also falls back to it for a condition it
// does not know.
inline constexpr std::uint32_t kXrefCoil = 65561;
// Heads columns 1 to 6 of an argument search.
inline constexpr std::uint32_t kXrefFunction = 65562;
inline constexpr std::uint32_t kXrefContactLabel = 65563;
inline constexpr std::uint32_t kXrefCoilLabel = 65564; // "%D", not "&D": the label's own misspelling
inline constexpr std::uint32_t kXrefRegisterLabel = 65565;
inline constexpr std::uint32_t kXrefCaption = 65566;
inline constexpr std::uint32_t kCannotFind = 65570;
inline constexpr std::uint32_t kReplaceAddressStatus = 65571;
inline constexpr std::uint32_t kReplaceAddressQuestion = 65572;
inline constexpr std::uint32_t kReplaceFailed = 65573;
inline constexpr std::uint32_t kReplaceFailedStatus = 65574;
inline constexpr std::uint32_t kReplaceEndCoil = 65575;
inline constexpr std::uint32_t kReplaceApplication = 65576;
inline constexpr std::uint32_t kConstantTooLarge = 65577;
inline constexpr std::uint32_t kReplacedCount = 65578;
inline constexpr std::uint32_t kReplaceWildCard = 65579;
inline constexpr std::uint32_t kSearchCaption = 65580;
inline constexpr std::uint32_t kReplaceCaption = 65581;
// The numbers step back here: 65240 to 65262 stand behind 65581. A free number for a new text has
// to be looked for by value, not taken from the end of the list.
inline constexpr std::uint32_t kForceSetQuestion = 65240;
inline constexpr std::uint32_t kForceResetQuestion = 65241;
inline constexpr std::uint32_t kForceFailedStatus = 65242;
inline constexpr std::uint32_t kForceFailed = 65243;
inline constexpr std::uint32_t kForceSucceededStatus = 65244;
inline constexpr std::uint32_t kChangeFailedStatus = 65245;
inline constexpr std::uint32_t kChangeFailed = 65246;
inline constexpr std::uint32_t kChangedStatus = 65247;
inline constexpr std::uint32_t kInputDataStatus = 65248;
inline constexpr std::uint32_t kInputData = 65249;
inline constexpr std::uint32_t kDataIllegalStatus = 65250;
inline constexpr std::uint32_t kDataIllegal = 65251;
inline constexpr std::uint32_t kForceCaption = 65252;
inline constexpr std::uint32_t kForceSetChoice = 65253;
inline constexpr std::uint32_t kForceResetChoice = 65254;
inline constexpr std::uint32_t kChangeDataCaption = 65255;
inline constexpr std::uint32_t kRadixDec = 65256;
inline constexpr std::uint32_t kRadixHex = 65257;
inline constexpr std::uint32_t kDataLabel = 65258;
inline constexpr std::uint32_t kSetValueLabel = 65259;
inline constexpr std::uint32_t kCurrentValueLabel = 65260;
inline constexpr std::uint32_t kCheckItemLabel = 65261;
inline constexpr std::uint32_t kInputGroup = 65262;
// Behind the online window's caption once a Transfer wrote another program.
inline constexpr std::uint32_t kPlcProgramChangedMark = 65921;

} // namespace korveld::editor::str
