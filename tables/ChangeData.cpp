/*
 * Gives the change-data dialog its range hint and opening text and turns the typed text back into
 * a value, with the mode choosing the format in all three; a mode that is neither byte nor decimal
 * word is handled as hexadecimal.
 */
#include "tables/ChangeData.h"

#include "plcdef/NumberText.h"

#include <cstdio>

namespace korveld::tables {

std::string ChangeDataRangeText(int mode)
{
    if (mode == kChangeByteHigh || mode == kChangeByteLow)
        return "[     0 ~ 255]\n[-128 ~ 127]";
    if (mode == kChangeWordDecimal)
        return "[-32768 ~ 32767]\n[0 ~ 65535]";
    return "[0 ~ FFFF]";
}

std::string ChangeDataValueText(int mode, std::uint8_t byteValue, std::uint16_t wordValue)
{
    char buf[16];
    if (mode == kChangeByteHigh || mode == kChangeByteLow) {
        std::snprintf(buf, sizeof buf, "%03d", byteValue);
        return buf;
    }
    if (mode == kChangeWordDecimal) {
        // The space flag puts a blank where a minus would stand, and the erase takes it off: 5
        // gives " 00005" and then "00005", while 0xFFFB is read as signed and gives "-00005".
        std::snprintf(buf, sizeof buf, "% 06d", static_cast<int>(static_cast<std::int16_t>(wordValue)));
        std::string s(buf);
        s.erase(0, s.find_first_not_of(' '));
        return s;
    }
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(wordValue));
    return buf;
}

ChangeDataCheck ParseChangeData(int mode, std::string_view text, std::uint8_t& byteValue, std::uint16_t& wordValue)
{
    if (text.empty())
        return ChangeDataCheck::Empty;
    bool ok = false;
    if (mode == kChangeByteHigh || mode == kChangeByteLow)
        ok = plcdef::ParseDecimalByte(byteValue, text);
    else if (mode == kChangeWordDecimal)
        ok = plcdef::ParseDecimalWord(wordValue, text);
    else
        ok = plcdef::ParseHexWord(wordValue, text);
    return ok ? ChangeDataCheck::Ok : ChangeDataCheck::Illegal;
}

} // namespace korveld::tables
