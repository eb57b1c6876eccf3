/*
 * Finds and replaces PLC numbers or addresses in a link table. The condition chooses how a text is
 * read and which half of an entry is compared. ReplaceAll checks its texts first, then repeats
 * FindNext and a set call, with one cell carrying the position from pass to pass.
 */
#include "tables/LinkTableReplace.h"

#include "plcdef/CPlcConfigList.h"
#include "tables/LinkTableStrings.h"

#include <cctype>

namespace korveld::tables {

bool ParsePlcNumberText(const std::string& text, std::int32_t selector, std::int32_t& value)
{
    if (text.empty())
        return false;
    std::int64_t v = 0;
    for (char ch : text) {
        const int c = std::toupper(static_cast<unsigned char>(ch));
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * 16 + d;
        // Testing after each digit keeps the sum small however long the text is. The caller's
        // value is written only on success.
        if (v > 0xFFFF)
            return false;
    }
    if (v > plcdef::PlcConfigList().GetLinkMaxAddress(selector))
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool FindNext(const CLinkTable& table, LinkFind condition, const std::string& text, LinkCell& cell)
{
    const std::int32_t sel = table.GetSelector();
    if (condition == LinkFind::PlcNumber) {
        std::int32_t value = 0;
        return ParsePlcNumberText(text, sel, value) && table.FindPlcNumber(value, cell, true);
    }
    std::uint16_t word = 0;
    std::int32_t bit = -1;
    // The address text is brought to its canonical form before conversion. The comparison then
    // uses the word alone; the bit is not passed on.
    const std::string canonical = plcdef::PlcConfigList().NormalizeValueTextUpper(text, sel);
    if (canonical.empty() || !plcdef::PlcConfigList().ValueTextToMonitorAddress(canonical, word, bit, false, sel))
        return false;
    return table.FindAddress(word, cell, true);
}

ReplaceAllResult ReplaceAll(CLinkTable& table, LinkFind condition, const std::string& searchText,
                            const std::string& replacingText)
{
    ReplaceAllResult r;
    const std::int32_t sel = table.GetSelector();
    std::int32_t searchValue = 0, replaceValue = 0;
    if (searchText.empty()) {
        r.message = str::kLinkSpecifySearch;
        r.failingEdit = 0;
        return r;
    }
    // Only PLC numbers are parsed before the run. An address text that cannot be converted finds
    // nothing, and a replacing address is judged by SetAddress at the first match.
    if (condition == LinkFind::PlcNumber && !ParsePlcNumberText(searchText, sel, searchValue)) {
        r.message = str::kLinkPlcIllegal;
        r.failingEdit = 0;
        return r;
    }
    if (replacingText.empty()) {
        r.message = str::kLinkSpecifyReplaced;
        r.failingEdit = 1;
        return r;
    }
    if (condition == LinkFind::PlcNumber && !ParsePlcNumberText(replacingText, sel, replaceValue)) {
        r.message = str::kLinkPlcIllegal;
        r.failingEdit = 1;
        return r;
    }
    LinkCell cell{0, 0};
    // Every pass moves past the cell it replaced, so the run ends after at
    // most one pass over the table.
    while (FindNext(table, condition, searchText, cell)) {
        const int refused =
            condition == LinkFind::PlcNumber ? table.SetPlcNumber(cell, replaceValue) : table.SetAddress(cell, replacingText);
        // Cells replaced before a refusal stay replaced; count and lastReplaced tell how far the
        // run got.
        if (refused != 0) {
            r.message = refused == 4 ? str::kLinkPlcIllegal : str::kIllegalAddress;
            r.failingEdit = 1;
            return r;
        }
        ++r.count;
        r.lastReplaced = cell;
        ++cell.column;
    }
    // This message is also set when nothing matched, with count 0 and lastReplaced still at -1.
    r.message = str::kLinkReplacedItems;
    return r;
}

} // namespace korveld::tables
