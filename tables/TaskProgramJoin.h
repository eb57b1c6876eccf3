#pragma once
// Joining the tasks of a task table into one ladder program file, word by
// word on the raw program images: each task's circuits, from its task start
// (0xFF4B 0x1005 n) through its task end (0xFF50 0x1005 n), renumbered to
// the new task number, in table order, with the timer and counter set
// values those circuits use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::tables {

inline constexpr std::size_t kProgramHeaderBytes = 0x1500;
inline constexpr std::size_t kProgramSetValueWords = 1024;
inline constexpr std::size_t kProgramUsageBytes = 256;
// The size word holds the program's bytes less 2 in 16 bits.
inline constexpr std::size_t kJoinedProgramMaxWords = 32767;

// A program file's set-value table and program words (the end word
// included when the file has it); none when the file is shorter than its
// header and one word or its size word disagrees with its length. A file
// of 64 KiB of program bytes or more keeps its size in words.
struct ProgramFileWords {
    std::array<std::uint16_t, kProgramSetValueWords> setValues{};
    std::vector<std::uint16_t> words;
};
[[nodiscard]] std::optional<ProgramFileWords> ParseProgramFile(std::span<const std::uint8_t> bytes);

// What the scan of one program for task P found.
struct TaskSegment {
    bool startFound = false;
    bool endFound = false;
    std::size_t first = 0;       // segment start index in the program words
    std::size_t last = 0;        // one past the segment's last word
    std::size_t startOffset = 0; // start instruction from the segment start
    std::size_t endOffset = 0;   // end instruction from the segment start
};

// The set values and usage map gathered over a run.
struct JoinedSetValues {
    std::array<std::uint16_t, kProgramSetValueWords> table{};
    std::array<std::uint8_t, kProgramUsageBytes> usage{};
};

// Scans the words for task P, copying the set values its circuits refer to
// into `collected`. None when the task is not there (P other than 0 needs
// both instructions).
[[nodiscard]] std::optional<TaskSegment> FindTaskSegment(const ProgramFileWords& program, int previous,
                                                         JoinedSetValues& collected);

// The task's words renumbered to `newNumber`, the missing instructions added.
[[nodiscard]] std::vector<std::uint16_t> TaskWords(const ProgramFileWords& program, const TaskSegment& segment,
                                                   std::uint16_t newNumber);

// The whole joined file: set values, header area and the words (the end
// word already appended), the program name taken from the output path.
[[nodiscard]] std::vector<std::uint8_t> JoinedProgramImage(const JoinedSetValues& setValues,
                                                           const std::vector<std::uint16_t>& words,
                                                           const std::string& outputPath);

struct JoinTask {
    std::string newNumber;
    std::string path;
    std::string previousNumber;
};

struct JoinResult {
    // kBadNumber: a task number that is no integer of 0-255 (a number word of
    // 0xFFFF would end the joined program early).
    enum Status { kDone, kCannotOpen, kIllegalData, kTaskNotFound, kTooLarge, kWriteFailed, kBadNumber };
    Status status = kDone;
    bool badNewNumber = false;      // kBadNumber: the new number, else the previous one
    std::size_t failedTask = 0;     // the task the run stopped at
    std::vector<std::size_t> sizes; // words of every task read, in order
    std::size_t totalWords = 0;     // the joined words, end word included
};

// The whole run. The output is written only when every task was read and
// the result fits, through a temporary file renamed over the target.
[[nodiscard]] JoinResult JoinTaskPrograms(const std::vector<JoinTask>& tasks, const std::string& outputPath);

} // namespace korveld::tables
