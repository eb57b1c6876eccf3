/*
 * Cuts a search text into alternating runs of plain characters and wildcards, so neighbouring
 * tokens differ in kind and an empty text gives no tokens.
 */
#include "ladder/SplitSearchPattern.h"

namespace korveld::ladder {

namespace {
bool IsWildcard(char c) { return c == '*' || c == '?'; }
} // namespace

std::vector<std::string> SplitSearchPattern(std::string_view text)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool wild = IsWildcard(text[i]);
        std::size_t j = i;
        while (j < text.size() && IsWildcard(text[j]) == wild)
            ++j;
        const std::string_view run = text.substr(i, j - i);
        if (!wild || run.find('*') == std::string_view::npos) {
            tokens.emplace_back(run);
        } else {
            std::size_t marks = 0;
            for (char c : run)
                marks += c == '?' ? 1 : 0;
            tokens.push_back("*" + std::to_string(marks));
        }
        i = j;
    }
    return tokens;
}

} // namespace korveld::ladder
