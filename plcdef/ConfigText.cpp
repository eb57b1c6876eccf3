/*
 * Reads configuration text in stages: a file is loaded under a size limit, NextConfigLine yields
 * cleaned lines from a stream, SplitConfigRecord cuts a line into name and fields, and
 * ConfigRecordKindOf classifies the name. Splitting trims blanks but not tabs, so a line should
 * pass through PrepareConfigLine first.
 */
#include "plcdef/ConfigText.h"

#include "platform/RegularFileRead.h"

namespace korveld::plcdef {

namespace {

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

bool PrepareConfigLine(std::string& line)
{
    for (char& c : line)
        if (c == '\t')
            c = ' ';
    const std::string_view t = TrimSpaces(line);
    if (t.empty())
        return false;
    // A comment needs a first word of exactly three characters, so "REMOTE = 1" stays a record.
    const std::size_t blank = t.find(' ');
    if (blank == 3) {
        const std::string_view w = t.substr(0, 3);
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(w[0]) == 'R' && up(w[1]) == 'E' && up(w[2]) == 'M')
            return false;
    }
    // t views line's own buffer, so it must not be used after this assignment.
    line.assign(t);
    return true;
}

bool SplitConfigRecord(std::string_view line, ConfigRecord& out)
{
    // Later "=" signs stay in the fields. Both failure returns come before out is touched.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    const std::string_view name = TrimSpaces(line.substr(0, eq));
    if (name.empty())
        return false;
    out.name.assign(name);
    out.fields.clear();
    std::string_view rest = line.substr(eq + 1);
    // The loop runs at least once: "A=" gives one empty field, and "A=1,,2," gives "1", "", "2"
    // and "".
    for (;;) {
        const std::size_t comma = rest.find(',');
        out.fields.emplace_back(TrimSpaces(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}

ConfigRecordKind ConfigRecordKindOf(std::string_view name)
{
    static constexpr std::pair<std::string_view, ConfigRecordKind> kNames[] = {
        {"TARGET", CONFIG_RECORD_TARGET},
        {"PROGRAM_MAX", CONFIG_RECORD_PROGRAM_MAX},
        {"CONTACT", CONFIG_RECORD_CONTACT},
        {"COIL", CONFIG_RECORD_COIL},
        {"VALUE_ARGUMENT", CONFIG_RECORD_VALUE_ARGUMENT},
        {"BIT_ARGUMENT", CONFIG_RECORD_BIT_ARGUMENT},
        {"PORT_ARGUMENT", CONFIG_RECORD_PORT_ARGUMENT},
        {"FUNCTION", CONFIG_RECORD_FUNCTION},
    };
    for (const auto& [n, k] : kNames)
        if (n == name)
            return k;
    return CONFIG_RECORD_UNKNOWN;
}

bool NextConfigLine(std::istream& in, std::string& line)
{
    while (std::getline(in, line)) {
        // The CR must go before trimming, which removes blanks alone; otherwise an empty CR LF
        // line would count as text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (PrepareConfigLine(line))
            return true;
    }
    return false;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    // One byte past the limit tells a file that is too long from one that fits.
    const auto bytes = platform::ReadRegularFile(path, maxBytes + 1);
    // With a limit of 100 up to 101 bytes are requested, and getting 101 means the file is too
    // long.
    if (!bytes || bytes->size() > maxBytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace korveld::plcdef
