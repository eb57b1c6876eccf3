#include "ladder/PlcConfigAccess.h"

#include "plcdef/CBitArgumentTable.h"
#include "plcdef/CCoilDetectTable.h"
#include "plcdef/CContactDetectTable.h"
#include "plcdef/CMemoryAreaTable.h"
#include "plcdef/CPortArgumentTable.h"
#include "plcdef/CValueArgumentTable.h"

namespace korveld::ladder {

namespace {

// TODO(config list): these questions go to the global configuration list
// (GetMemoryArea, FindCoilKind and the TextToOpcode look-ups with their
// selectors) once it is on this branch; until then they are answered from
// the built-in default tables, which is what selector 0 gives.
struct DefaultTables {
    plcdef::CContactDetectTable contact;
    plcdef::CCoilDetectTable coil;
    plcdef::CValueArgumentTable value;
    plcdef::CBitArgumentTable bit;
    plcdef::CPortArgumentTable port;
    DefaultTables()
    {
        contact.LoadDefaults();
        coil.LoadDefaults();
        value.LoadDefaults();
        bit.LoadDefaults();
        port.LoadDefaults();
    }
};

const DefaultTables& Tables()
{
    static const DefaultTables tables;
    return tables;
}

// Values in location order, for the locations that are in the code; `exFirst`
// when the first value carries the extension timer/counter's 4. Values past
// the encoded locations (suffixes, modifiers) are not location digits.
bool ValuesFit(const plcdef::COperandDescriptor& d, const CodeWords& words, bool exFirst)
{
    std::size_t j = 0;
    for (const plcdef::LocationRecord& loc : d.Location) {
        if (loc.width < 0)
            continue;
        if (j >= words.Size())
            return true;
        std::uint32_t v = words[j];
        if (j == 0 && exFirst) {
            if (v < 4)
                return false;
            v -= 4;
        }
        if (loc.width < 16 && v >= (1u << loc.width))
            return false;
        ++j;
    }
    return true;
}

} // namespace

const std::vector<HeaderFieldLayout>& HeaderFieldLayouts()
{
    // The header layout is the same for every controller model.
    static const std::vector<HeaderFieldLayout> layouts = [] {
        std::vector<HeaderFieldLayout> v;
        plcdef::CMemoryAreaTable table;
        for (std::int32_t i = 0; const plcdef::CMemoryArea* a = table.GetAt(i); ++i)
            v.push_back({a->size, a->flag, a->kind});
        return v;
    }();
    return layouts;
}

bool FullFormCoil(std::uint32_t coilCode, std::uint32_t /*selector*/, CoilBoxForm& out)
{
    const plcdef::CCoilDetect* e = Tables().coil.FindByCode(static_cast<std::int32_t>(coilCode));
    if (!e)
        return false;
    // SPACE and PEND have no location values, so their output text is the
    // header text as a whole.
    out.mnemonic = e->strHeader;
    out.innerText = e->strInner;
    out.pairCoilStatus = e->PairCoilStatus;
    return true;
}

DeviceTextCodes ClassifyDeviceText(const std::string& text)
{
    const DefaultTables& t = Tables();
    DeviceTextCodes codes;
    plcdef::LocationValues values;
    auto take = [&](std::uint32_t& slot, std::int32_t code) {
        slot = static_cast<std::uint32_t>(code);
        codes.words.assign(values.begin(), values.end());
    };
    if (const auto* d = t.port.TextToOpcode(text, values))
        take(codes.portCode, d->Code);
    else if (const auto* v = t.value.TextToOpcode(text, values))
        take(codes.valueCode, v->AccessMethod == plcdef::VALUE_ARG_INDIRECT ? v->nTwinCode : v->Code);
    else if (const auto* c = t.contact.TextToOpcode(text, values))
        take(codes.contactCode, c->Code);
    else if (const auto* k = t.coil.TextToOpcode(text, values))
        take(codes.coilCode, k->Code);
    else if (const auto* b = t.bit.TextToOpcode(text, values))
        take(codes.bitCode, b->Code);
    return codes;
}

bool ContactValuesFit(std::uint32_t contactCode, const CodeWords& words)
{
    const auto* d = Tables().contact.FindByCode(static_cast<std::int32_t>(contactCode));
    return !d || ValuesFit(*d, words, d->LocationAppend == plcdef::CONTACT_LOCATION_EX_TC);
}

bool CoilValuesFit(std::uint32_t coilCode, const CodeWords& words)
{
    const auto* d = Tables().coil.FindByCode(static_cast<std::int32_t>(coilCode));
    return !d || ValuesFit(*d, words, d->LocationAppend == plcdef::COIL_LOCATION_EX_TC);
}

bool OperandValuesFit(std::uint32_t kind, std::uint32_t descriptorCode, const CodeWords& words)
{
    auto code = static_cast<std::int32_t>(descriptorCode);
    if (kind <= 3) {
        const auto* d = Tables().value.FindByCode(code);
        return !d || ValuesFit(*d, words, d->LocationAppend == plcdef::VALUE_ARG_LOCATION_EX_TC);
    }
    if (kind == 6) {
        const auto* d = Tables().bit.FindByCode(code);
        return !d || ValuesFit(*d, words, d->LocationAppend == plcdef::BIT_ARG_LOCATION_EX_TC);
    }
    if (kind == 7) {
        const auto* d = Tables().port.FindByCode(code);
        return !d || ValuesFit(*d, words, false);
    }
    return true;
}

} // namespace korveld::ladder
