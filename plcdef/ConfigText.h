#pragma once
// The text forms of KORVELD.INI and the controller configuration files: lines
// (tabs read as blanks, trimmed, empty and REM lines skipped), records
// (name "=" comma-separated fields), and opening only regular files.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::plcdef {

enum ConfigRecordKind : int {
    CONFIG_RECORD_UNKNOWN = -1,
    CONFIG_RECORD_TARGET = 0,
    CONFIG_RECORD_PROGRAM_MAX = 1,
    CONFIG_RECORD_CONTACT = 2,
    CONFIG_RECORD_COIL = 3,
    CONFIG_RECORD_VALUE_ARGUMENT = 4,
    CONFIG_RECORD_BIT_ARGUMENT = 5,
    CONFIG_RECORD_PORT_ARGUMENT = 6,
    CONFIG_RECORD_FUNCTION = 7,
};

struct ConfigRecord {
    std::string name;
    std::vector<std::string> fields; // at least one, possibly empty
};

// Tabs become blanks and the line is trimmed; FALSE when what is left is empty
// or a comment (a blank follows a first word that reads REM in any case; a
// line holding only "REM" is not a comment).
[[nodiscard]] bool PrepareConfigLine(std::string& line);
// Splits a prepared line at its first "=" and the fields at every ",";
// FALSE without "=" or with an empty record name.
[[nodiscard]] bool SplitConfigRecord(std::string_view line, ConfigRecord& out);
// Matched exactly and case-sensitively.
[[nodiscard]] ConfigRecordKind ConfigRecordKindOf(std::string_view name);
// The next prepared line of a text (line ends CR LF or LF) into `line`;
// false at its end.
[[nodiscard]] bool NextConfigLine(std::istream& in, std::string& line);

// The whole file when the path names a regular file that opens (never waits
// on a FIFO or device) and is at most maxBytes long; nullopt otherwise.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path,
                                                         std::size_t maxBytes = 16u << 20);

} // namespace korveld::plcdef
