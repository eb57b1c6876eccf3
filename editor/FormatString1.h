#pragma once
// A string-table text with its "%1" replaced by an argument.

#include <cstdint>
#include <string>

namespace korveld::editor {

[[nodiscard]] std::string FormatString1(std::uint32_t id, const std::string& argument);

} // namespace korveld::editor
