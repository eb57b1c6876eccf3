#pragma once
// The rules behind the descriptor tables: header matching, location checking,
// monitor addresses and code words, by table kind. Used by the tables and the
// configuration list; callers elsewhere go through the tables.

#include "plcdef/COperandTable.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korveld::plcdef::rules {

[[nodiscard]] std::string_view TrimBlanks(std::string_view s);

// The header a descriptor matched at the start of a text: a part of its
// strHeader, plus the modifier letter of a function instruction.
struct HeaderMatch {
    std::string_view part;
    char modifier = 0;
    std::size_t length = 0; // characters of the text taken
    [[nodiscard]] std::string Text() const
    {
        std::string s(part);
        if (modifier)
            s.push_back(modifier);
        return s;
    }
};

struct ParsedLocation {
    std::array<std::uint16_t, kLocationCount> values{};
    std::size_t count = 0;
    std::array<char, 16> canonical{};
    std::size_t canonicalLength = 0;
};

[[nodiscard]] bool MatchHeader(TableKind kind, const COperandDescriptor& d, std::string_view text, HeaderMatch& out);
// The location text after the header (any case).
[[nodiscard]] bool ParseLocation(TableKind kind, const COperandDescriptor& d, std::string_view location,
                                 ParsedLocation& out);
[[nodiscard]] bool MonitorAddressOf(TableKind kind, const COperandDescriptor& d,
                                    std::span<const std::uint16_t> values, std::uint16_t& address, std::int32_t& bit);
[[nodiscard]] std::unique_ptr<COperandDescriptor> MakeDescriptor(TableKind kind, const OperandRow& row);

// The characters a text may begin with for the descriptor's header to match.
[[nodiscard]] std::array<std::uint64_t, 4> FirstCharMask(TableKind kind, const COperandDescriptor& d);
[[nodiscard]] inline bool MayMatch(const std::array<std::uint64_t, 4>& mask, std::string_view text)
{
    if (text.empty())
        return false;
    const auto c = static_cast<unsigned char>(text.front());
    return (mask[c >> 6] >> (c & 63)) & 1u;
}

// The timer/counter extension kinds: first digit 4 to 7, encoded less 4.
[[nodiscard]] bool IsExtension(TableKind kind, const COperandDescriptor& d);
// The value table's word and byte views of bit devices, with a W/H/L suffix.
[[nodiscard]] bool HasSuffix(TableKind kind, const COperandDescriptor& d);

} // namespace korveld::plcdef::rules
