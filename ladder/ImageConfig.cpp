/*
 * Forwards the codec's configuration look-ups to the list that plcdef::PlcConfigList() returns.
 * The Detect group recognises a kind from raw code words, while the Find group starts from a code
 * or number already known. The wrappers keep no state and fetch the list on every call, so nothing
 * is remembered here between calls; ImageLookups adds that for the Find results.
 */
#include "ladder/ImageConfig.h"

#include "plcdef/CPlcConfigList.h"

namespace korveld::ladder::image_config {

namespace {
const plcdef::CPlcConfigList& List() { return plcdef::PlcConfigList(); }
std::int32_t Sel(std::uint32_t sel) { return static_cast<std::int32_t>(sel); }
// The list takes signed numbers. Small values pass unchanged, but 0xFFFFFFFF arrives as -1, so
// range checks are left to the list.
std::int32_t Code(std::uint32_t code) { return static_cast<std::int32_t>(code); }
} // namespace

const plcdef::CContactDetect* DetectContactKind(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    return List().DetectContactKind(words, Sel(sel));
}
const plcdef::CCoilDetect* DetectCoilKind(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    return List().DetectCoilKind(words, Sel(sel));
}
const plcdef::CValueArgument* DetectValueArgument(std::span<const std::uint16_t> words, std::int32_t access,
                                                  std::uint32_t sel)
{
    return List().DetectValueArgument(words, access, Sel(sel));
}
const plcdef::CBitArgument* DetectBitArgument(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    return List().DetectBitArgument(words, Sel(sel));
}
const plcdef::CPortArgument* DetectPortArgument(std::span<const std::uint16_t> words, std::uint32_t sel)
{
    return List().DetectPortArgument(words, Sel(sel));
}
const plcdef::CContactDetect* FindContactKind(std::uint32_t code, std::uint32_t sel)
{
    return List().FindContactKind(Code(code), Sel(sel));
}
const plcdef::CCoilDetect* FindCoilKind(std::uint32_t code, std::uint32_t sel)
{
    return List().FindCoilKind(Code(code), Sel(sel));
}
const plcdef::CValueArgument* FindValueArgument(std::uint32_t code, std::uint32_t sel)
{
    return List().FindValueArgument(Code(code), Sel(sel));
}
const plcdef::CBitArgument* FindBitArgument(std::uint32_t code, std::uint32_t sel)
{
    return List().FindBitArgument(Code(code), Sel(sel));
}
const plcdef::CPortArgument* FindPortArgument(std::uint32_t code, std::uint32_t sel)
{
    return List().FindPortArgument(Code(code), Sel(sel));
}
const plcdef::CFunctionDef* FindFunction(std::int32_t number, std::uint32_t sel)
{
    // The list hands back a reference, so its address is passed on. The caller does not own the
    // definition and must not delete it.
    return &List().FindFunction(number, Sel(sel));
}
// Takes no selector because the list's function is static: the modifier letters are the same for
// every configuration.
std::string GetCoilModifierText(std::int32_t modifier) { return plcdef::CPlcConfigList::GetCoilModifierText(modifier); }
std::int32_t FindCoilIndex(std::string_view text, std::uint32_t sel) { return List().FindCoilIndex(text, Sel(sel)); }
std::int32_t GetMaxProgramSize(std::uint32_t sel) { return List().GetMaxProgramSize(Sel(sel)); }

} // namespace korveld::ladder::image_config
