// The configuration-file reader on arbitrary text: every line kind, table
// record and FUNCTION record, and the queries on what it built.
#include "plcdef/CPlcConfigList.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace korveld::plcdef;

// Checks no results: an input fails only by crashing, hanging or tripping a sanitizer. The queries
// run even when parsing fails, on whatever config then holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPlcModelConfig config;
    std::istringstream in(text);
    (void)CPlcConfigList::ParseConfigFile(in, config);
    LocationValues v;
    for (const char* t : {"R170", "X000", "D000", "T400", "FL005", "N000", "A16F", "R17W", "S005"}) {
        (void)config.bits.TextToOpcode(t, v);
        (void)config.values.NormalizeText(t);
        (void)config.coils.NormalizeText(t);
        (void)config.contacts.NormalizeText(t);
        std::uint16_t a = 0;
        std::int32_t b = 0;
        (void)config.values.TextToMonitorAddress(t, a, b, false);
    }
    // Samples 58 addresses, from 0 to 0x6EE2, instead of trying all 0x7000.
    for (std::uint32_t a = 0; a < 0x7000; a += 0x1F2)
        (void)config.values.MonitorAddressToText(a);
    for (std::size_t i = 0; i < config.functions.Size(); ++i) {
        const CFunctionDef& f = config.functions.At(i);
        (void)f;
    }
    static CPlcConfigList list;
    // The list is static and outlives each input, so it is emptied first; otherwise models from
    // earlier inputs would pile up.
    list.ClearModels();
    // A fresh stream, since the first was consumed by ParseConfigFile.
    std::istringstream again(text);
    list.AddModelText(again, "fuzz.cfg");
    return 0;
}
