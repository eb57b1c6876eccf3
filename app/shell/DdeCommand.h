#pragma once
// The shell's open command, [OPEN("path")], as a second start hands it to the
// running program.

#include <optional>
#include <string>
#include <string_view>

namespace korveld::app {

// The command a plain second start sends for one file.
[[nodiscard]] std::string MakeOpenCommand(std::string_view path);

// The path of a well-formed open command: longer than 10 characters, the first
// 7 "[OPEN(\"" in any case, the last 3 exactly "\")]". nullopt otherwise.
[[nodiscard]] std::optional<std::string> ParseOpenCommand(std::string_view command);

// The examination of the send-only branch: a well-formed open command whose
// path's extension (after its last ".") is KSQ in any case.
[[nodiscard]] std::optional<std::string> ParseKsqOpenCommand(std::string_view command);

} // namespace korveld::app
