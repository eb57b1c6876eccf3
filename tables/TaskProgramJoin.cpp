/*
 * Builds one program file out of task segments cut from several others. For each task in turn,
 * JoinTaskPrograms checks the numbers, reads the file, has ParseProgramFile split it into words,
 * lets FindTaskSegment locate the task and appends what TaskWords returns. One JoinedSetValues is
 * passed through all the scans and gathers the set values in use. The first failure ends the run,
 * and JoinedProgramImage lays out the file only after every task has succeeded and the size fits.
 */
#include "tables/TaskProgramJoin.h"

#include "platform/CodePage.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "plcdef/TextUtil.h"

#include <algorithm>
#include <cstdlib>

namespace korveld::tables {
namespace {

// Offset from the start of the file. JoinedProgramImage writes the same word at 0x93E of the
// header area, which itself begins at 0x0800.
constexpr std::size_t kSizeWordOffset = 0x113E;
constexpr std::size_t kHeaderAreaOffset = 0x0800;
// The area fills the space between the 1024 two-byte set values, which end at 0x0800, and the
// first program word at 0x1500.
constexpr std::size_t kHeaderAreaBytes = 0x1500 - 0x0800;
constexpr std::uint16_t kEndWord = 0xFFFF;
constexpr std::uint16_t kTaskStart = 0x4B;
constexpr std::uint16_t kTaskEnd = 0x50;
constexpr std::uint16_t kTaskOperand = 0x1005;
// Bigger than any program the controller holds; a larger file is no program.
constexpr std::size_t kMaxProgramFileBytes = kProgramHeaderBytes + 0x100000;

// Low byte first; the caller must make sure that `at + 1` is inside the span.
std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Usage bits of entry e: 01 sets the low bit of its pair, 11 both.
void MarkUsage(JoinedSetValues& c, std::size_t entry, bool both)
{
    // Four entries share a byte, the first in the top bits. Entry 5 lies in byte 1 with shift 4,
    // so it sets 0x10, or 0x30 for both. The OR keeps marks made by earlier tasks.
    const int shift = 6 - 2 * static_cast<int>(entry % 4);
    c.usage[entry / 4] |= static_cast<std::uint8_t>((both ? 3 : 1) << shift);
}

std::optional<int> ParseNumber(const std::string& text)
{
    // Nine characters fit a 32-bit long, so strtol cannot overflow. A sign is accepted here, and
    // the caller's range test turns negative numbers away.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0')
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

std::optional<ProgramFileWords> ParseProgramFile(std::span<const std::uint8_t> bytes)
{
    // Must come first: it guarantees that the size word and one program word can be read.
    if (bytes.size() < kProgramHeaderBytes + 2)
        return std::nullopt;
    const std::size_t programBytes = bytes.size() - kProgramHeaderBytes;
    std::size_t size = Word(bytes, kSizeWordOffset);
    // Ten program bytes need a size word of 8. From 0x10000 bytes on the word counts words, so
    // exactly 0x10000 bytes need 0x7FFF, doubled to 0xFFFE.
    if (programBytes >= 0x10000)
        size *= 2;
    if (size != programBytes - 2)
        return std::nullopt;
    ProgramFileWords out;
    for (std::size_t i = 0; i < kProgramSetValueWords; ++i)
        out.setValues[i] = Word(bytes, 2 * i);
    out.words.resize(programBytes / 2);
    for (std::size_t i = 0; i < out.words.size(); ++i)
        out.words[i] = Word(bytes, kProgramHeaderBytes + 2 * i);
    return out;
}

// Steps from instruction to instruction, because an operand word could otherwise pass for an
// opcode. The segment starts at the beginning of the circuit that holds the task start, not at the
// start instruction itself.
std::optional<TaskSegment> FindTaskSegment(const ProgramFileWords& program, int previous, JoinedSetValues& collected)
{
    const std::vector<std::uint16_t>& w = program.words;
    const std::size_t n = w.size();
    TaskSegment seg;
    std::size_t circuitStart = 0;
    std::size_t i = 0;
    auto collect = [&](std::size_t entry, bool both) {
        // Set values ahead of a numbered task belong to other circuits and are skipped. For task 0
        // the start may be missing, so collecting begins with the first word.
        if (!seg.startFound && previous != 0)
            return;
        collected.table[entry] = program.setValues[entry];
        MarkUsage(collected, entry, both);
    };
    while (i < n && w[i] != kEndWord) {
        const std::uint16_t word = w[i];
        std::size_t size = 1;
        // The top bit is masked off because it varies within one instruction. The reference is in
        // the second word: 0x9003 marks entry 512 + 3 = 515 with one bit, 0xB003 the same entry
        // with both.
        if ((word & 0x7FFF) == 0x4FF9) {
            size = 2;
            if (i + 1 < n) {
                const std::uint16_t ref = w[i + 1];
                if ((ref >> 12) == 0x9)
                    collect(512 + (ref & 0x1FF), false);
                else if ((ref >> 12) == 0xB)
                    collect(512 + (ref & 0x1FF), true);
            }
        } else if ((word & 0x7E00) == 0x7000) {
            // The low nine bits are the entry, 0-511: 0x7005 refers to entry 5, and 0x7C05 to the
            // same entry with both usage bits.
            collect(word & 0x1FF, false);
        } else if ((word & 0x7E00) == 0x7C00) {
            collect(word & 0x1FF, true);
        } else if ((word & 0x7F80) == 0x7F00) {
            const std::uint16_t code = word & 0x7F;
            // These four codes take three words; others take two plus the count in bits 12-13 of
            // the next word, so 0x2000 there makes four. A wrong size would put the scan out of
            // step with the instructions.
            if (code == 0x31 || code == 0x52 || code == kTaskStart || code == kTaskEnd)
                size = 3;
            else
                size = 2 + (i + 1 < n ? ((w[i + 1] >> 12) & 3) : 0);
            // A box cut off by the end of the image is no instruction.
            if ((code == kTaskStart || code == kTaskEnd) && i + 2 < n && w[i + 2] == previous) {
                if (code == kTaskStart && !seg.startFound) {
                    seg.startFound = true;
                    seg.first = circuitStart;
                    seg.startOffset = i - circuitStart;
                } else if (code == kTaskEnd) {
                    seg.endFound = true;
                    // Without a start, `first` is still 0, so the offset counts from the first
                    // program word.
                    seg.endOffset = i - seg.first;
                    seg.last = i + 3;
                    break;
                }
            }
        } else if ((word & 0x7F80) == 0x7E00 || (word & 0x7F80) == 0x7600) {
            size = 2;
        }
        // Both top bits set close a circuit, and the next begins after this instruction. This
        // follows the task test because a task start word such as 0xFF4B has these bits too and
        // would move `circuitStart` past itself.
        if ((word & 0xC000) == 0xC000)
            circuitStart = std::min(n, i + size);
        i += size;
    }
    if (seg.startFound && seg.endFound)
        return seg;
    // Only task 0 may lack one or both instructions; TaskWords then supplies them.
    if (previous != 0)
        return std::nullopt;
    // Up to where the scan stopped: the end word (not taken) or the end of the words.
    if (!seg.endFound)
        seg.last = std::max(std::min(i, n), seg.first);
    return seg;
}

std::vector<std::uint16_t> TaskWords(const ProgramFileWords& program, const TaskSegment& segment,
                                     std::uint16_t newNumber)
{
    std::vector<std::uint16_t> out;
    out.reserve(segment.last - segment.first + 6);
    std::size_t start = segment.startOffset;
    std::size_t end = segment.endOffset;
    if (!segment.startFound) {
        out.insert(out.end(), {0xFF4B, kTaskOperand, 0});
        start = 0;
        // The three inserted words push the end instruction back: an end at offset 7 moves to 10.
        end += 3;
    }
    out.insert(out.end(), program.words.begin() + static_cast<std::ptrdiff_t>(segment.first),
               program.words.begin() + static_cast<std::ptrdiff_t>(segment.last));
    if (!segment.endFound) {
        // Taken after the copy, so it already allows for an inserted start.
        end = out.size();
        out.insert(out.end(), {0xFF50, kTaskOperand, 0});
    }
    // The number is the third word of each instruction, which also replaces the 0 in inserted
    // ones.
    out[start + 2] = newNumber;
    out[end + 2] = newNumber;
    return out;
}

std::vector<std::uint8_t> JoinedProgramImage(const JoinedSetValues& setValues, const std::vector<std::uint16_t>& words,
                                             const std::string& outputPath)
{
    std::vector<std::uint8_t> out;
    out.reserve(kProgramHeaderBytes + 2 * words.size());
    auto put = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    for (std::uint16_t v : setValues.table)
        put(v);
    std::vector<std::uint8_t> header(kHeaderAreaBytes, 0);
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // the name.
    std::string name = outputPath.substr(outputPath.find_last_of("\\/") + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    // The program name is code-page text, as the controller shows it; the
    // output's name is the platform's UTF-8.
    name = plcdef::MakeShortName(platform::FromUtf8Replacing(name), 16, 0);
    for (std::size_t k = 0; k < 16; ++k)
        header[0x10 + k] = static_cast<std::uint8_t>(k < name.size() ? name[k] : ' ');
    std::copy(setValues.usage.begin(), setValues.usage.end(), header.begin() + 0x620);
    // The end word is left out of the size. The largest join, 32767 words, gives 65532 and still
    // fits 16 bits.
    const std::size_t sizeWord = 2 * (words.empty() ? 0 : words.size() - 1);
    header[0x93E] = static_cast<std::uint8_t>(sizeWord & 0xFF);
    header[0x93F] = static_cast<std::uint8_t>(sizeWord >> 8);
    std::fill_n(header.begin() + 0x950, 128, 0xFF);
    out.insert(out.end(), header.begin(), header.end());
    for (std::uint16_t v : words)
        put(v);
    return out;
}

JoinResult JoinTaskPrograms(const std::vector<JoinTask>& tasks, const std::string& outputPath)
{
    JoinResult result;
    JoinedSetValues collected;
    std::vector<std::uint16_t> joined;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const JoinTask& task = tasks[t];
        // Set before the checks so that each early return names its task.
        result.failedTask = t;
        const int previous = ParseNumber(task.previousNumber).value_or(-1);
        const int number = ParseNumber(task.newNumber).value_or(-1);
        if (number < 0 || number > 255 || previous < 0 || previous > 255) {
            result.status = JoinResult::kBadNumber;
            // If both numbers are bad, the new one is reported.
            result.badNewNumber = number < 0 || number > 255;
            return result;
        }
        // The limit is one byte above the largest accepted size, so that a file that is too long
        // can be told from one that just fits.
        const auto bytes = platform::ReadRegularFile(task.path, kMaxProgramFileBytes + 1);
        if (!bytes) {
            result.status = JoinResult::kCannotOpen;
            return result;
        }
        const auto program = bytes->size() > kMaxProgramFileBytes ? std::nullopt : ParseProgramFile(*bytes);
        if (!program) {
            result.status = JoinResult::kIllegalData;
            return result;
        }
        // `collected` is shared by all tasks: where two of them use the same entry, the later
        // task's value stands.
        const auto segment = FindTaskSegment(*program, previous, collected);
        if (!segment) {
            result.status = JoinResult::kTaskNotFound;
            return result;
        }
        const auto words = TaskWords(*program, *segment, static_cast<std::uint16_t>(number));
        joined.insert(joined.end(), words.begin(), words.end());
        result.sizes.push_back(words.size());
    }
    // The segments come without an end word, as the scan stops before it, so the joined program
    // gets its single one here.
    joined.push_back(kEndWord);
    result.totalWords = joined.size();
    // One past the last task, so a size or write failure points at no task.
    result.failedTask = tasks.size();
    if (joined.size() > kJoinedProgramMaxWords) {
        result.status = JoinResult::kTooLarge;
        return result;
    }
    if (!platform::WriteFileReplacing(outputPath, JoinedProgramImage(collected, joined, outputPath))) {
        result.status = JoinResult::kWriteFailed;
        return result;
    }
    result.status = JoinResult::kDone;
    return result;
}

} // namespace korveld::tables
