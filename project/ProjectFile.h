#pragma once
// The project file (.kpj): the object archive of the member records, little
// endian, with no header of its own. It holds each member's kind, file name
// and comment; where the files lie follows from the project file's path.
//
// The file keeps its texts in the code page. A record's file name is the
// platform's own (as the file system names the file) and is converted here,
// on reading and on writing; its comment stays in code-page bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::project {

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
// empty, a separator, "..", a drive letter, a control character, a character
// the code page cannot hold.
[[nodiscard]] bool IsUsableMemberName(const std::string& name);

[[nodiscard]] std::vector<std::uint8_t> WriteProjectFile(const std::vector<ProjectRecord>& records);
// Refuses a wrong count, tag, class name or schema, a kind outside 1-9, an
// unusable member name and a file that ends inside a record.
[[nodiscard]] ProjectReadResult ReadProjectFile(std::span<const std::uint8_t> bytes);

} // namespace korveld::project
