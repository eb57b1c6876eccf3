#pragma once
// The three forms device comments are stored in, as one flat list of texts:
// element 2k the device text of entry k, element 2k + 1 its comment.
//  - the comment file (.kcm): length-prefixed strings, no header, count or end mark;
//  - the DOS comment file (.cmt): 18-byte records of a device address code and a 16-byte comment, read only;
//  - the CSV form: one "device,comment" line per entry, no header, no quoting.
// Every reader checks each length against the bytes really left and refuses
// a bad file whole, so a caller never merges half a file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::tables {

using CommentTexts = std::vector<std::string>;

inline constexpr std::size_t kCmtRecordSize = 18;
// The CSV reader's line buffer, the line end included.
inline constexpr std::size_t kCsvLineBuffer = 9999;

// The longest device text or comment the comment editor holds, in code-page
// characters: what its input dialog's fields take.
inline constexpr std::size_t kMaxCommentChars = 32767;

// The largest comment files. A comment list has at most 65,533 entries: its
// grid's row count is 16-bit, and the header row and the empty row after the
// last entry take two. In a .kcm each of an entry's two texts is at most
// kMaxCommentChars characters of two bytes behind a length prefix of at most
// 7 bytes (what the editor can save, it opens again); a CSV entry is at most
// one line of the reader's buffer; a .cmt ignores a last part record.
inline constexpr std::size_t kMaxCommentEntries = 65533;
inline constexpr std::size_t kLargestKcmFile = kMaxCommentEntries * 2 * (7 + 2 * kMaxCommentChars);
inline constexpr std::size_t kLargestCmtFile = kMaxCommentEntries * kCmtRecordSize + kCmtRecordSize - 1;
inline constexpr std::size_t kLargestCommentCsvFile = kMaxCommentEntries * kCsvLineBuffer;

// The strings of a .kcm file in order; none when a length prefix or a string
// runs past the end of the file, when the file holds more strings than a
// comment list of kMaxCommentEntries, or a string of more than
// kMaxCommentChars characters.
[[nodiscard]] std::optional<CommentTexts> ReadKcm(std::span<const std::uint8_t> bytes);
// Every text in order, each with the shortest length prefix that holds it.
[[nodiscard]] std::vector<std::uint8_t> WriteKcm(const CommentTexts& texts);

// Device text and comment of every whole record; bytes after the last whole
// record are ignored. None when the file holds more records than a comment
// list of kMaxCommentEntries.
[[nodiscard]] std::optional<CommentTexts> ReadCmt(std::span<const std::uint8_t> bytes);

// Device text and comment of every line, split at the first comma (a line
// without one gives an empty device text); none when a line does not fit the
// reader's buffer, or when the file holds more lines than a comment list of
// kMaxCommentEntries.
[[nodiscard]] std::optional<CommentTexts> ReadCommentCsv(std::span<const std::uint8_t> bytes);
// "device,comment" and CR LF per whole pair; none when a pair would not read
// back as it is: its line longer than the reader's buffer, a line feed in
// either text, or a comma in the device text (the reader splits there).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WriteCommentCsv(const CommentTexts& texts);

} // namespace korveld::tables
