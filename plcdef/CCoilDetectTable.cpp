/*
 * Builds the coil table and answers questions about output instructions by code or by text. A text
 * query settles on one descriptor, either the one that accepts the text or, for function numbers,
 * the FUNCTION record, and then reads the answer from it. Queries that find no descriptor return
 * -1, while the name list just leaves the entry out.
 */
#include "plcdef/CCoilDetectTable.h"

#include "plcdef/BuiltInOperandRows.h"
#include "plcdef/OperandRules.h"
#include "res/StringTable.h"

namespace korveld::plcdef {

namespace {

constexpr std::int32_t kAlways[] = {COIL_CODE_SPACE, COIL_CODE_PEND, COIL_CODE_MS, COIL_CODE_MR, COIL_CODE_FUNCTION};

const TableSpec& Spec()
{
    static const TableSpec spec{TableKind::Coil, BuiltInCoilRows(), COIL_CODE_COUNT, COIL_CODE_A, kAlways};
    return spec;
}

// The kinds offered by name, in this order.
constexpr std::int32_t kKindList[] = {COIL_CODE_T, COIL_CODE_C, COIL_CODE_L, COIL_CODE_SD, COIL_CODE_FUNCTION};

std::int32_t MapArgumentType(std::int32_t t)
{
    switch (t) {
    case COIL_ARGUMENT_TC:
    case COIL_ARGUMENT_SD:
    case COIL_ARGUMENT_SSR: return 1;
    case COIL_ARGUMENT_FUNC: return -1;
    default: return 0;
    }
}

} // namespace

CCoilDetectTable::CCoilDetectTable() : CDescriptorTable(Spec()) {}

void CCoilDetectTable::AfterLineInserted(const COperandDescriptor& d)
{
    // A coil of a group brings its partners, each with its built-in limits.
    const std::vector<std::uint16_t> partners = static_cast<const CCoilDetect&>(d).PairCoil;
    // Runs over a copy of the partner list, so the loop does not depend on d staying in place
    // while Insert changes the table.
    for (std::uint16_t code : partners)
        Insert(MakeDefaultBase(code));
}

std::int32_t CCoilDetectTable::FunctionTextToNumber(std::string_view text) const
{
    const CCoilDetect* f = FindByCode(COIL_CODE_FUNCTION);
    if (!f)
        return -1;
    rules::HeaderMatch m;
    if (!rules::MatchHeader(Kind(), *f, text, m))
        return -1;
    rules::ParsedLocation p;
    // Only what follows the matched header is parsed: once FL of FL12 is consumed, 12 is left. A
    // header with no number after it is refused.
    if (!rules::ParseLocation(Kind(), *f, text.substr(m.length), p) || p.count == 0)
        return -1;
    return p.values[0];
}

void CCoilDetectTable::GetKindNames(std::vector<CoilKindName>& out) const
{
    for (std::int32_t code : kKindList) {
        const CCoilDetect* d = FindByCode(code);
        if (!d)
            continue;
        CoilKindName k;
        k.code = code;
        if (code == COIL_CODE_FUNCTION) {
            k.name = std::string(res::LoadString(62544));
        } else {
            k.name = d->strHeader;
            k.name += res::LoadString(62543);
        }
        out.push_back(std::move(k));
    }
}

std::int32_t CCoilDetectTable::GetArgumentTypeOfText(std::string_view text) const
{
    const CCoilDetect* d = GetAt(AcceptingIndex(text, nullptr, nullptr));
    // -1 covers both a text no descriptor takes and a function instruction, so callers cannot tell
    // the two apart.
    return d ? MapArgumentType(d->ArgumentType) : -1;
}

std::int32_t CCoilDetectTable::GetArgumentType(std::int32_t code) const
{
    const CCoilDetect* d = FindByCode(code);
    return d ? MapArgumentType(d->ArgumentType) : -1;
}

std::string CCoilDetectTable::GetModifierText(std::int32_t modifier)
{
    switch (modifier) {
    case 0: return "L";
    case 1: return "E";
    default: return {};
    }
}

std::int32_t CCoilDetectTable::FindIndexByText(std::string_view text) const
{
    text = rules::TrimBlanks(text);
    if (text.empty())
        return -1;
    const std::int32_t i = AcceptingIndex(text, nullptr, nullptr);
    const CCoilDetect* d = GetAt(i);
    if (!d || d->HeaderDetect != COIL_HEADER_XY)
        return -1;
    const std::string h = MatchHeader(i, text);
    if (h.empty())
        return -1;
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    // The header of an XY coil serves as a set of alternative letters, and the position of the
    // matched one is the result. With XYZn, a match on y gives 1; folding both sides lets N find n
    // at 3.
    for (std::size_t k = 0; k < d->strHeader.size(); ++k)
        if (up(d->strHeader[k]) == up(h[0]))
            return static_cast<std::int32_t>(k);
    return -1;
}

} // namespace korveld::plcdef
