#pragma once
// File names as the table documents show and test them. A path may carry
// either separator: "\" in names the tables' own files hold, "/" here.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace korveld::tables::qt {

// The name after the last separator; the whole text when it has none.
inline std::string FileNameOf(const std::string& path)
{
    const auto at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// True when the name ends in the extension (".LNK", dot included, in
// capitals), whatever the name's case.
inline bool HasExtension(std::string_view name, std::string_view upperExtension)
{
    if (name.size() < upperExtension.size())
        return false;
    return std::equal(upperExtension.begin(), upperExtension.end(), name.end() - upperExtension.size(),
                      [](char e, char c) { return e == std::toupper(static_cast<unsigned char>(c)); });
}

} // namespace korveld::tables::qt
