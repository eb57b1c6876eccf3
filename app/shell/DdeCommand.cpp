/*
 * Builds and takes apart the bracketed open command by fixed lengths at both ends; the KSQ variant
 * runs the general parser first, then tests the extension of the path it returns.
 */
#include "app/shell/DdeCommand.h"

#include <cctype>

namespace korveld::app {

namespace {
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}
} // namespace

std::string MakeOpenCommand(std::string_view path) { return "[open(\"" + std::string(path) + "\")]"; }

std::optional<std::string> ParseOpenCommand(std::string_view c)
{
    // The frame alone is 7 + 3 = 10 characters, so an empty path is refused and the substr calls
    // below stay in range.
    if (c.size() <= 10)
        return std::nullopt;
    if (Upper(c.substr(0, 7)) != "[OPEN(\"")
        return std::nullopt;
    // No case change at the end: a trailing blank makes the command unknown.
    if (c.substr(c.size() - 3) != "\")]")
        return std::nullopt;
    // [open("a.ksq")] has 15 characters, so 5 are taken from position 7: a.ksq.
    return std::string(c.substr(7, c.size() - 10));
}

std::optional<std::string> ParseKsqOpenCommand(std::string_view c)
{
    auto path = ParseOpenCommand(c);
    if (!path)
        return std::nullopt;
    const auto dot = path->find_last_of('.');
    if (dot == std::string::npos || Upper(std::string_view(*path).substr(dot + 1)) != "KSQ")
        return std::nullopt;
    return path;
}

} // namespace korveld::app
