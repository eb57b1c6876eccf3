#include "ladder/ImageConfig.h"

#include "plcdef/CBitArgumentTable.h"
#include "plcdef/CCoilDetectTable.h"
#include "plcdef/CContactDetectTable.h"
#include "plcdef/CFunctionList.h"
#include "plcdef/CPortArgumentTable.h"
#include "plcdef/CValueArgumentTable.h"

namespace korveld::ladder::image_config {

namespace {
// TODO(config list): stands in for the configuration list's three
// configurations until it is merged; every selector sees the built-in tables.
struct Tables {
    plcdef::CContactDetectTable contacts;
    plcdef::CCoilDetectTable coils;
    plcdef::CValueArgumentTable values;
    plcdef::CBitArgumentTable bits;
    plcdef::CPortArgumentTable ports;
    plcdef::CFunctionList functions;
    Tables()
    {
        contacts.LoadDefaults();
        coils.LoadDefaults();
        values.LoadDefaults();
        bits.LoadDefaults();
        ports.LoadDefaults();
        functions.LoadDefaults();
    }
};

const Tables* Config(std::uint32_t /*sel*/)
{
    static const Tables tables;
    return &tables;
}
} // namespace

const plcdef::CContactDetect* DetectContactKind(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->contacts.DetectByOpcode(words) : nullptr;
}
const plcdef::CCoilDetect* DetectCoilKind(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->coils.DetectByOpcode(words) : nullptr;
}
const plcdef::CValueArgument* DetectValueArgument(std::span<const std::uint16_t> words, std::int32_t access,
                                                  std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->values.DetectByOpcode(words, access) : nullptr;
}
const plcdef::CBitArgument* DetectBitArgument(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->bits.DetectByOpcode(words) : nullptr;
}
const plcdef::CPortArgument* DetectPortArgument(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->ports.DetectByOpcode(words) : nullptr;
}
const plcdef::CContactDetect* FindContactKind(std::uint32_t code, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->contacts.FindByCode(static_cast<std::int32_t>(code)) : nullptr;
}
const plcdef::CCoilDetect* FindCoilKind(std::uint32_t code, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->coils.FindByCode(static_cast<std::int32_t>(code)) : nullptr;
}
const plcdef::CValueArgument* FindValueArgument(std::uint32_t code, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->values.FindByCode(static_cast<std::int32_t>(code)) : nullptr;
}
const plcdef::CBitArgument* FindBitArgument(std::uint32_t code, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->bits.FindByCode(static_cast<std::int32_t>(code)) : nullptr;
}
const plcdef::CPortArgument* FindPortArgument(std::uint32_t code, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->ports.FindByCode(static_cast<std::int32_t>(code)) : nullptr;
}
const plcdef::CFunctionDef* FindFunction(std::int32_t number, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? &t->functions.FindByNumber(number) : nullptr;
}
std::string GetCoilModifierText(std::int32_t modifier) { return plcdef::CCoilDetectTable::GetModifierText(modifier); }
std::int32_t FindCoilIndex(std::string_view text, std::uint32_t sel)
{
    const Tables* t = Config(sel);
    return t ? t->coils.FindIndexByText(text) : -1;
}
std::int32_t GetMaxProgramSize(std::uint32_t /*sel*/) { return 0x10000; }

} // namespace korveld::ladder::image_config
