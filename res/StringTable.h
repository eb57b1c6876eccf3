#pragma once
// The program's string table: every user-visible text with its id, word for
// word (misspellings included: stored files and users' habits rely on them).

#include <cstdint>
#include <string_view>

namespace korveld::res {

// The text of a string id; empty when the id is unknown.
[[nodiscard]] std::string_view LoadString(std::uint32_t id);

} // namespace korveld::res
