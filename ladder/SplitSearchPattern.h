#pragma once
// A search text cut into the tokens that plcdef::MatchPatternTokens takes: a
// run of plain characters is one literal token; a run of "?" one token of
// that many "?" (exactly that many characters); a run of wildcards holding a
// "*" one token "*" followed by the decimal number of its "?" (at least that
// many characters).

#include <string>
#include <string_view>
#include <vector>

namespace korveld::ladder {

[[nodiscard]] std::vector<std::string> SplitSearchPattern(std::string_view text);

} // namespace korveld::ladder
