/*
 * Builds 128-byte blocks of module codes, from a text list or as a fixed sample. ParseComposition
 * cuts the text at commas, splits each item at its first dot and first equals sign, and has Number
 * convert the three pieces. One bad item rejects the whole text, so a partly filled block is never
 * returned.
 */
#include "tools/fakeplc/Composition.h"

#include <charconv>
#include <string>

namespace korveld::fakeplc {
namespace {

bool Number(std::string_view t, unsigned& out)
{
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        t.remove_prefix(2);
        base = 16;
    }
    if (t.empty())
        return false;
    // from_chars does not accept a 0x prefix, hence the cut above. The end check refuses
    // leftovers, such as the x of a bare "0x".
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out, base);
    return r.ec == std::errc{} && r.ptr == t.data() + t.size();
}

}  // namespace

std::optional<CompositionBlock> ParseComposition(std::string_view text)
{
    CompositionBlock b{};
    // An empty text skips the loop and gives an all-zero block.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t dot = item.find('.');
        const std::size_t eq = item.find('=');
        if (dot == std::string_view::npos || eq == std::string_view::npos || eq < dot)
            return std::nullopt;
        unsigned rack = 0, slot = 0, code = 0;
        if (!Number(item.substr(0, dot), rack) || !Number(item.substr(dot + 1, eq - dot - 1), slot) ||
            !Number(item.substr(eq + 1), code) || rack > 15 || slot > 7 || code > 255)
            return std::nullopt;
        // "2.0=0x07" stores 7 at 2 * 8 + 0 = 16. The limits above keep the index within 15 * 8 + 7
        // = 127; a repeated slot keeps its last code.
        b[rack * 8 + slot] = static_cast<std::uint8_t>(code);
    }
    return b;
}

CompositionBlock SampleComposition()
{
    CompositionBlock b{};
    b[0] = 2;       // X over racks 0 and 1
    b[1] = 6;       // Y over racks 0 and 1
    b[2] = 16;      // SPi 1
    b[3] = 25;      // SPo 2
    b[4] = 34;      // SPio 3
    b[5] = 48;      // LM
    b[6] = 54;      // the network module
    b[7] = 55;      // SP
    b[2 * 8 + 0] = 7;  // Y over racks 2 and 3, X over racks 4 and 5
    return b;
}

}  // namespace korveld::fakeplc
