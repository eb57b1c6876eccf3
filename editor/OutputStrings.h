/*
 * Names the texts of the file outputs as 32-bit ids, so that code refers to a string by constant
 * and the wording stays in the string table. The constants share the namespace str with other id
 * headers, so a name may be defined in only one of them.
 */
#pragma once
// String-table ids of the ladder window's file outputs: Intel hex, the text
// listing and the comment files (res/strings/editor.inc).

#include <cstdint>

namespace korveld::editor::str {

// The ids from here to kRom4Mbit run without a gap from 65600 to 65626. They exceed 65535, so they
// must stay 32 bits wide: cut to 16 bits, 65600 would become 64.
inline constexpr std::uint32_t kRomSelectCaption = 65600;
inline constexpr std::uint32_t kFilterRom = 65601;
inline constexpr std::uint32_t kIntelHexFinished = 65602;
inline constexpr std::uint32_t kIntelHexFailed = 65603;
inline constexpr std::uint32_t kProgramSizeOver = 65604;
inline constexpr std::uint32_t kProgramOver32k = 65605;
inline constexpr std::uint32_t kNotProgramImage = 65606;
inline constexpr std::uint32_t kFilterText = 65607;
inline constexpr std::uint32_t kSavingTextStatus = 65608;
inline constexpr std::uint32_t kTextFinished = 65609;
inline constexpr std::uint32_t kTextFailed = 65610;
inline constexpr std::uint32_t kFilterCommentExport = 65611;
inline constexpr std::uint32_t kFilterCommentImport = 65612;
inline constexpr std::uint32_t kImportCommentTitle = 65613;
inline constexpr std::uint32_t kCommentExportFinished = 65614;
inline constexpr std::uint32_t kCommentExportFailed = 65615;
inline constexpr std::uint32_t kCommentImportFinished = 65616;
inline constexpr std::uint32_t kCommentImportFailed = 65617;
inline constexpr std::uint32_t kOutputTextCaption = 65618;
inline constexpr std::uint32_t kCrossReferenceGroup = 65619;
inline constexpr std::uint32_t kCrossReferencePresent = 65620;
inline constexpr std::uint32_t kCrossReferenceAbsent = 65621;
inline constexpr std::uint32_t kOutputFormatGroup = 65622;
inline constexpr std::uint32_t kFormatDecimal = 65623;
inline constexpr std::uint32_t kFormatHexa = 65624;
inline constexpr std::uint32_t kRom1Mbit = 65625;
// Last of the run; a further id must not reuse a number taken elsewhere in the table.
inline constexpr std::uint32_t kRom4Mbit = 65626;
// Status pane 0 at rest.
inline constexpr std::uint32_t kStatusIdle = 57345;

} // namespace korveld::editor::str
