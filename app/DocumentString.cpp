/*
 * Splits a document type's string into its named parts and compares a file's extension with the
 * one declared there.
 */
#include "app/DocumentString.h"

#include <array>
#include <cctype>

namespace korveld::app {

DocumentString DocumentString::Parse(std::string_view text)
{
    std::array<std::string, 7> parts;
    std::size_t k = 0;
    for (char c : text) {
        if (c == '\n') {
            // Text after a seventh newline is dropped; a short string leaves the remaining parts
            // empty.
            if (++k == parts.size())
                break;
            continue;
        }
        parts[k].push_back(c);
    }
    return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
}

bool DocumentString::MatchesPath(std::string_view path) const
{
    if (filterExt.empty())
        return false;
    // Only the last path component is searched, so a dot in a folder name does not count:
    // /a.b/file has no extension.
    const auto slash = path.find_last_of('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    const auto ext = name.substr(dot);
    if (ext.size() != filterExt.size())
        return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(ext[i])) != std::tolower(static_cast<unsigned char>(filterExt[i])))
            return false;
    return true;
}

} // namespace korveld::app
