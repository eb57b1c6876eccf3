#pragma once
// The task table's files: the .ktk form, the table's strings one after the
// other in the archive's string form (a length byte, or 0xFF and a 16-bit
// length, or 0xFF 0xFFFF and a 32-bit length, least significant byte first,
// then the text), and the DOS form .TSK, a 4-byte head and one 21-byte
// record per task. Three strings make a task: new task number, program
// path, previous task number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::tables {

inline constexpr std::size_t kTaskTableMaxTasks = 256;
inline constexpr std::size_t kTskHeadBytes = 4;
inline constexpr std::size_t kTskRecordBytes = 21;

// The longest text of a task, in code-page characters: what the task input
// dialog's program path takes (its task numbers take three). A table with a
// longer one is no table of ours: no window of it could show the text
// whole, and laying it out in a grid cell holds the window up for as long
// as the text is long.
inline constexpr std::size_t kMaxTaskTextChars = 32767;

// The largest .ktk file: what a table of kTaskTableMaxTasks tasks makes when
// each of its three texts is kMaxTaskTextChars double-byte characters behind
// a length prefix of at most 7 bytes. What the editor saves, it opens again.
inline constexpr std::size_t kLargestKtkFile = kTaskTableMaxTasks * 3 * (7 + 2 * kMaxTaskTextChars);

// The number of strings of a .ktk file, none made; none when a string runs
// past the end of the file or holds more than kMaxTaskTextChars characters.
// An empty string is a byte of the file but a whole string in memory: a
// table of more tasks than the grid holds is told by this count before its
// strings are read.
[[nodiscard]] std::optional<std::size_t> CountKtkStrings(std::span<const std::uint8_t> bytes);
// The strings of a .ktk file, in file order; none as for CountKtkStrings.
[[nodiscard]] std::optional<std::vector<std::string>> ReadKtkStrings(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> EncodeKtkStrings(const std::vector<std::string>& strings);

// A program path as the program names files (UTF-8) from the code-page bytes
// a table file keeps of it. Bytes that are no text of the page are kept as
// they are, and so written back: a damaged path is not made another.
[[nodiscard]] std::string TaskPathFromFile(std::string_view bytes);
// The bytes a table file keeps of a path: its code-page text. A path the page
// cannot hold is one the file gave as it is (Input data takes no other), and
// goes back as it came.
[[nodiscard]] std::string TaskPathToFile(const std::string& path);

// One .TSK record as its three strings; none when its file name is blank.
// The path is the DOS one: drive + ":\" + folder + "\" + name + ".SEQ".
[[nodiscard]] std::optional<std::array<std::string, 3>> ConvertTskRecord(std::span<const std::uint8_t, kTskRecordBytes> record);
// Every whole record from offset 4 on.
[[nodiscard]] std::vector<std::string> ReadTskStrings(std::span<const std::uint8_t> bytes);
// The tasks ReadTskStrings gives (the records with a file name), none made.
[[nodiscard]] std::size_t CountTskTasks(std::span<const std::uint8_t> bytes);

// The programs a .TSK's DOS paths name, one answer a path: the file of that
// name (compared without case) in the folder of the .TSK; none where there is
// no such file. The folder is read once for all of them.
[[nodiscard]] std::vector<std::optional<std::string>> FindBesideTsk(const std::string& tskPath,
                                                                    const std::vector<std::string>& dosPaths);

// True when the path ends in ".TSK", whatever the case.
[[nodiscard]] bool IsTskPath(const std::string& path);

} // namespace korveld::tables
