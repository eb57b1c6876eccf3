/*
 * Packs location digits into the bit fields of an operand's code words and unpacks them again.
 * Both directions find a digit through the same field lookup and apply the extension offset of 4
 * with opposite signs, so they must change together. A digit whose field cannot be located is
 * skipped without any report to the caller.
 */
#include "plcdef/OperandCodeWords.h"

#include "plcdef/OperandRules.h"

namespace korveld::plcdef {

namespace {

// Position 20 with width 4 gives word 1 and shift 16 - 4 - 4 = 8, that is bits 11-8. A field may
// not cross words: position 14 with width 4 gives shift -2 and is refused.
bool Field(const LocationRecord& r, std::size_t words, std::size_t& word, int& shift)
{
    if (r.width < 0 || r.position < 0)
        return false;
    word = static_cast<std::size_t>(r.position / 16);
    shift = 16 - r.position % 16 - r.width;
    return shift >= 0 && word < words;
}

} // namespace

void BuildOpcodeWords(TableKind kind, const COperandDescriptor& d, std::span<const std::uint16_t> values,
                      OpcodeWords& out)
{
    out.assign(d.waryBaseOpecode.begin(), d.waryBaseOpecode.end());
    const bool ext = rules::IsExtension(kind, d);
    for (std::size_t i = 0; i < values.size() && i < kLocationCount; ++i) {
        std::size_t word = 0;
        int shift = 0;
        if (!Field(d.Location[i], out.size(), word, shift))
            continue;
        std::uint32_t v = values[i];
        // Digit 5 is coded as 1; a value below 4 becomes 0 instead of wrapping.
        if (i == 0 && ext)
            v = v >= 4 ? v - 4 : 0;
        v &= (d.Location[i].width >= 16 ? 0xFFFFu : ((1u << d.Location[i].width) - 1));
        // ORed in, so a bit already set in the base words stays set whatever the digit is.
        out[word] = static_cast<std::uint16_t>(out[word] | ((v << shift) & 0xFFFF));
    }
}

OpcodeWords BuildOpcodeWords(TableKind kind, const COperandDescriptor& d, std::span<const std::uint16_t> values)
{
    OpcodeWords out;
    BuildOpcodeWords(kind, d, values, out);
    return out;
}

LocationValues ExtractLocationValues(TableKind kind, const COperandDescriptor& d, std::span<const std::uint16_t> words)
{
    std::size_t n = kLocationCount;
    if (kind == TableKind::Coil && d.LocationAppend == COIL_LOCATION_FUNCTION)
        n = 1;
    if ((kind == TableKind::Coil && d.LocationAppend == COIL_LOCATION_NON) ||
        (kind == TableKind::Contact && d.LocationAppend == CONTACT_LOCATION_NON))
        n = 0;
    LocationValues values(n, 0);
    const bool ext = rules::IsExtension(kind, d);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t word = 0;
        int shift = 0;
        if (!Field(d.Location[i], words.size(), word, shift))
            continue;
        const std::uint32_t mask = d.Location[i].width >= 16 ? 0xFFFFu : ((1u << d.Location[i].width) - 1);
        std::uint32_t v = (static_cast<std::uint32_t>(words[word]) >> shift) & mask;
        if (i == 0 && ext)
            v += 4;
        values[i] = static_cast<std::uint16_t>(v);
    }
    return values;
}

} // namespace korveld::plcdef
