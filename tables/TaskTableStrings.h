#pragma once
// String-table ids of the task table editor's texts.

#include <cstdint>

namespace korveld::tables::str {

inline constexpr std::uint32_t kTaskSpecifyNew = 62240;
inline constexpr std::uint32_t kTaskSpecifyFile = 62241;
inline constexpr std::uint32_t kTaskSpecifyPrevious = 62242;
inline constexpr std::uint32_t kTaskInteger0To255 = 62243;
inline constexpr std::uint32_t kTaskAlreadyExists = 62244;    // %1 the new task number
inline constexpr std::uint32_t kTaskSpecifyProgram = 62245;
inline constexpr std::uint32_t kTaskCannotFindFile = 62246;   // %1 the path
inline constexpr std::uint32_t kTaskCannotFindTask = 62247;   // %1 the path, %2 the task number
inline constexpr std::uint32_t kTaskCreated = 62248;          // %1 the word count
inline constexpr std::uint32_t kTaskFilter = 62249;
inline constexpr std::uint32_t kTaskProgramFilter = 62250;
inline constexpr std::uint32_t kTaskHeadNew = 62251;
inline constexpr std::uint32_t kTaskHeadFile = 62252;
inline constexpr std::uint32_t kTaskHeadPrevious = 62253;
inline constexpr std::uint32_t kTaskHeadSize = 62254;
inline constexpr std::uint32_t kTaskInputCaption = 62255;
inline constexpr std::uint32_t kTaskInputNewLabel = 62256;
inline constexpr std::uint32_t kTaskInputFileLabel = 62257;
inline constexpr std::uint32_t kTaskInputReference = 62258;
inline constexpr std::uint32_t kTaskInputPreviousLabel = 62259;
inline constexpr std::uint32_t kTaskOutputFilter = 62260;
inline constexpr std::uint32_t kTaskTooLarge = 62261;         // %1 the word count
inline constexpr std::uint32_t kTaskTooManyTasks = 62262;
inline constexpr std::uint32_t kTaskPageTooSmall = 62263;
inline constexpr std::uint32_t kTaskFileDamaged = 62264;
inline constexpr std::uint32_t kTaskOldFormat = 65476;        // shared with the link table
inline constexpr std::uint32_t kTaskIllegalProgram = 65201;   // "Reading of file failed.\n\nCannot read ..."
inline constexpr std::uint32_t kTaskSaveChange = 65421;
inline constexpr std::uint32_t kTaskSaveFailed = 65422;
inline constexpr std::uint32_t kTaskCannotOpenFile = 63339;   // "Cannot open file."

} // namespace korveld::tables::str
