/*
 * Gives the editor's code named 32-bit constants for the texts it shows, so that a message call
 * passes an id and the wording stays in the string table; each number has to match its entry
 * there.
 */
#pragma once
// String-table ids of the build, save and undo texts (res/strings/editor.inc).

#include <cstdint>

namespace korveld::editor::str {

// Changing a number here without the table entry still compiles, but another text, or none, would
// be shown.
inline constexpr std::uint32_t kBuildFailedStatus = 65400;
inline constexpr std::uint32_t kBuildFailedFormat = 65401;
inline constexpr std::uint32_t kBuildStoppedStatus = 65402;
inline constexpr std::uint32_t kBuildNoAddressMap = 65403;
inline constexpr std::uint32_t kProgramSizeFormat = 65404;
inline constexpr std::uint32_t kTaskCannotBeDefined = 65405;
inline constexpr std::uint32_t kLabelNotUsed = 65406;
inline constexpr std::uint32_t kTaskNotUsed = 65407;
inline constexpr std::uint32_t kSubroutineNotUsed = 65408;

inline constexpr std::uint32_t kOldFormatQuestion = 65410;
inline constexpr std::uint32_t kIllegalCircuitKldQuestion = 65411;
inline constexpr std::uint32_t kSaveAsKldQuestion = 65412;
inline constexpr std::uint32_t kCommentKldQuestion = 65413;
// Dialog filters are stored as "Name|*.ext|" pairs, so they go through ToQtFilter before a Qt file
// dialog can use them.
inline constexpr std::uint32_t kFilterKld = 65414;
inline constexpr std::uint32_t kFilterTransferKsq = 65415;
inline constexpr std::uint32_t kFilterSeqWithKld = 65416;
inline constexpr std::uint32_t kFilterSeq = 65417;
inline constexpr std::uint32_t kFilterKsqWithKld = 65418;
inline constexpr std::uint32_t kFilterKsq = 65419;
inline constexpr std::uint32_t kOnlyKsqToSend = 65420;
inline constexpr std::uint32_t kSaveChangeQuestion = 65421;
inline constexpr std::uint32_t kSaveFailed = 65422;

} // namespace korveld::editor::str
