/*
 * Holds the value operand table and turns a monitor byte address back into operand text. The
 * lookup finds the row whose address range covers the address, cuts the word index into digits by
 * the row's location widths, then adds header and suffix.
 */
#include "plcdef/CValueArgumentTable.h"

#include "plcdef/BuiltInOperandRows.h"
#include "plcdef/OperandRules.h"

#include <cctype>
#include <cstdio>

namespace korveld::plcdef {

namespace {

const TableSpec& Spec()
{
    static const TableSpec spec{TableKind::Value, BuiltInValueRows(), VALUE_ARG_CODE_COUNT, VALUE_ARG_CODE_A, {}};
    return spec;
}

// The letter-set kinds show one letter that stands for all of them.
std::string_view HeaderAlias(const COperandDescriptor& d)
{
    switch (d.Code) {
    case VALUE_ARG_CODE_XY:
    case VALUE_ARG_CODE_xy: return "Z";
    case VALUE_ARG_CODE_TC:
    case VALUE_ARG_CODE_tc:
    case VALUE_ARG_CODE_EX_TC:
    case VALUE_ARG_CODE_EX_tc: return "$";
    case VALUE_ARG_CODE_IO:
    case VALUE_ARG_CODE_io: return "?";
    default: return d.strHeader;
    }
}

} // namespace

CValueArgumentTable::CValueArgumentTable() : CDescriptorTable(Spec()) {}

std::string CValueArgumentTable::MonitorAddressToText(std::uint32_t address) const
{
    const COperandDescriptor* found = nullptr;
    for (const auto& d : items_) {
        std::int32_t bits = 0;
        for (const LocationRecord& r : d->Location)
            if (r.width >= 0)
                bits += r.width;
        // The widths together give the number of words a row covers. A sum of 31 bits or more
        // gives a span of 0, so such a row matches no address.
        const std::uint32_t span = bits >= 0 && bits < 31 ? (1u << bits) : 0;
        if (address >= d->wBaseMonitorAddress && address < d->wBaseMonitorAddress + 2u * span) {
            found = d.get();
            break;
        }
    }
    // The first covering row decides: if it is not monitored the result is empty, and later rows
    // are not tried.
    if (!found || !found->fMonitor)
        return {};
    // Two bytes make one word, so the even and the odd address of a word give the same text.
    std::uint32_t index = (address - found->wBaseMonitorAddress) / 2;
    std::array<std::int32_t, kLocationCount> digit{};
    std::size_t count = 0;
    for (const LocationRecord& r : found->Location)
        if (r.width >= 0)
            ++count;
    // Digits from the last to the first; a digit of width 0 can only be 0
    // (2 to the power 0 is 1 here, never a division by zero).
    std::size_t k = count;
    for (std::size_t i = kLocationCount; i-- > 0;) {
        const LocationRecord& r = found->Location[i];
        if (r.width < 0)
            continue;
        const std::uint32_t p = r.width >= 31 ? 0x80000000u : (1u << r.width);
        // With widths 4, 3 and 4, index 0x12F yields F, then 2, then 2, which reads 22F.
        const std::uint32_t v = index % p;
        index /= p;
        if (static_cast<std::int64_t>(v) > r.maxValue)
            return {};
        digit[--k] = static_cast<std::int32_t>(v);
    }
    // The A area ends at word 16, so a second digit of 7 after a first digit of 1 is refused.
    if ((found->strHeader == "A" || found->strHeader == "a") && rules::HasSuffix(Kind(), *found) && count >= 2 &&
        digit[1] > (digit[0] == 1 ? 6 : 7))
        return {};
    // Extension rows count from 0 but are written from 4, so a stored 1 shows as 5.
    if (rules::IsExtension(Kind(), *found) && count >= 1)
        digit[0] += 4;
    std::string text(HeaderAlias(*found));
    for (std::size_t i = 0; i < count; ++i) {
        char buf[12];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(digit[i]));
        text += buf;
    }
    if (rules::HasSuffix(Kind(), *found))
        text.push_back('W');
    return text;
}

std::string CValueArgumentTable::NormalizeTextUpper(std::string_view text) const
{
    std::string s = NormalizeText(text);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace korveld::plcdef
