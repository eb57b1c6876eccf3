#pragma once
// The project file (.kpj): the object archive of the member records, little
// endian, with no header of its own. It holds each member's kind, file name
// and comment; where the files lie follows from the project file's path.
//
// The file keeps its texts in the code page. A record's file name is the
// platform's own (as the file system names the file) and is converted here,
// on reading and on writing; its comment stays in code-page bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::project {

// The longest member name, in bytes: a longer name is part of no path the
// system can open (PATH_MAX), so it can name no file of the project.
inline constexpr std::size_t kMaxMemberNameBytes = 4096;
// The most members a project holds: what the project file's short count
// takes (16 bits, 0xFFFF marking the long form). A project of more is
// refused whole before a record is made, and Add takes no file past it.
inline constexpr std::size_t kMaxProjectMembers = 65534;
// The longest member comment, in code-page characters, a line break (CR LF)
// counting two: what the Edit file comment dialog takes. The reader refuses
// a project of a longer one whole, and the property pane shows no more: such
// a text could not be edited, and laying it out holds the pane up for as long
// as it is long.
inline constexpr std::size_t kMaxMemberCommentChars = 32767;
// The largest project file. Every member under a name of a few dozen
// characters with a short comment comes to a few megabytes; this leaves room
// for long comments. Many members of the longest comment make a larger
// project: its save is refused as a failed write, and the file it would
// replace stays.
inline constexpr std::size_t kLargestProjectFile = std::size_t{64} << 20;

struct ProjectRecord {
    std::int32_t kind = 0;
    std::string fileName;
    std::string comment;
    friend bool operator==(const ProjectRecord&, const ProjectRecord&) = default;
};

struct ProjectReadResult {
    std::vector<ProjectRecord> records;
    // Set when the file was refused: the member name that may not be used
    // (a path of its own, or bytes that are no text of the code page), for
    // display; else empty for a format fault.
    bool ok = false;
    std::string unusableName;
};

// A member name is joined to folders that are copied, deleted and opened:
// it must be a plain file name that the project file can hold. Refused:
// empty, longer than kMaxMemberNameBytes, a separator, "..", a drive
// letter, a control character, a character the code page cannot hold.
[[nodiscard]] bool IsUsableMemberName(const std::string& name);

[[nodiscard]] std::vector<std::uint8_t> WriteProjectFile(const std::vector<ProjectRecord>& records);
// Refuses a wrong count, tag, class name or schema, more than
// kMaxProjectMembers members, a kind outside 1-9, an unusable member name
// (one longer than kMaxMemberNameBytes as a format fault, before its text
// is made), a comment of more than kMaxMemberCommentChars characters (a
// format fault) and a file that ends inside a record.
[[nodiscard]] ProjectReadResult ReadProjectFile(std::span<const std::uint8_t> bytes);

} // namespace korveld::project
