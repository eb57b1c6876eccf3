#pragma once
// One controller model configuration: program size, link-table limits, the
// five operand tables and the function list. Owned by the configuration list
// and replaced as a whole, never shared.

#include "plcdef/CBitArgumentTable.h"
#include "plcdef/CCoilDetectTable.h"
#include "plcdef/CContactDetectTable.h"
#include "plcdef/CFunctionList.h"
#include "plcdef/CPortArgumentTable.h"
#include "plcdef/CValueArgumentTable.h"

#include <cstdint>

namespace korveld::plcdef {

struct CPlcModelConfig {
    // A configuration file cannot set these; a file-made configuration keeps
    // the built-in default's values (and its program size without PROGRAM_MAX).
    std::int32_t nListNo = -1;
    std::int32_t nMaxProgramSize = 0x10000; // 16-bit code words after the header
    std::int32_t nLinkPageCount = 512;
    std::int32_t nLinkEntryCount = 63;
    std::int32_t nLinkTableBytes = 0x8400;
    std::int32_t nLinkMaxAddress = 0x3F;

    // Each table starts with only its always-present entries.
    CContactDetectTable contacts;
    CCoilDetectTable coils;
    CValueArgumentTable values;
    CBitArgumentTable bits;
    CPortArgumentTable ports;
    CFunctionList functions;
};

} // namespace korveld::plcdef
