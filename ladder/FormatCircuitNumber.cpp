/*
 * Writes a circuit number with at least five digits, 42 as 00042; negative numbers give string
 * 62507, loaded once.
 */
#include "ladder/FormatCircuitNumber.h"

#include "ladder/DecimalText.h"
#include "res/StringTable.h"

namespace korveld::ladder {

std::string FormatCircuitNumber(std::int32_t number)
{
    if (number < 0) {
        static const std::string blank(res::LoadString(62507));
        return blank;
    }
    std::string s;
    AppendDecimal(s, static_cast<std::uint32_t>(number), 5);
    return s;
}

} // namespace korveld::ladder
