#include "ladder/FormatCircuitNumber.h"

#include "res/StringTable.h"

#include <cstdio>

namespace korveld::ladder {

std::string FormatCircuitNumber(std::int32_t number)
{
    if (number < 0)
        return std::string(res::LoadString(62507));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05u", static_cast<unsigned>(number));
    return buf;
}

} // namespace korveld::ladder
