/*
 * Fills one link entry from typed texts, single values or two stored words, and writes it back as
 * two words. Each filling method checks its input in full before it assigns a field, so a refused
 * value leaves the entry as it was. Number and number text are set together, as are address word
 * and address text. A number alone makes the entry used, an address alone does not.
 */
#include "tables/CLinkTableEntry.h"

#include "plcdef/CPlcConfigList.h"

#include <cctype>
#include <cstdio>

namespace korveld::tables {
namespace {

std::string HexText(std::int32_t value)
{
    // Two digits are the least width, not the most: 5 gives "05", 0x123 gives "123".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value));
    return buf;
}

// The canonical text of a device the link's word cannot hold: a byte ("H"
// or "L"), which the table would store as its word and read back as that.
bool NamesAByte(const std::string& canonical)
{
    return !canonical.empty() && (canonical.back() == 'H' || canonical.back() == 'L');
}

} // namespace

int CLinkTableEntry::SetFromTexts(const std::string& plcText, const std::string& addressText, int& failingHalf)
{
    if (plcText.empty()) {
        failingHalf = 0;
        return 1;
    }
    if (addressText.empty()) {
        failingHalf = 1;
        return 2;
    }
    // Any length of digits is taken; the value is bounded before it can overflow.
    std::int64_t value = 0;
    // Once above 0xFFFF the value is pinned at 0x10000, so the next step reaches 0x1000F0 at most,
    // however long the text. The loop still runs on, so "12345G" returns 3 for its last letter
    // rather than 4 for its size.
    bool tooLarge = false;
    for (char ch : plcText) {
        const int c = std::toupper(static_cast<unsigned char>(ch));
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else {
            failingHalf = 0;
            return 3;
        }
        value = value * 16 + digit;
        if (value > 0xFFFF)
            tooLarge = true, value = 0x10000;
    }
    const auto& config = plcdef::PlcConfigList();
    if (tooLarge || value > config.GetLinkMaxAddress(selector_)) {
        failingHalf = 0;
        return 4;
    }
    const std::string canonical = config.NormalizeValueTextUpper(addressText, selector_);
    std::uint16_t word = 0xFFFF;
    std::int32_t bit = -1;
    if (canonical.empty() || NamesAByte(canonical) ||
        !config.ValueTextToMonitorAddress(canonical, word, bit, false, selector_)) {
        failingHalf = 1;
        return 5;
    }
    plc_ = static_cast<std::int32_t>(value);
    plcText_ = HexText(plc_);
    addressText_ = canonical;
    addressWord_ = word;
    return 0;
}

int CLinkTableEntry::SetPlcNumber(std::int32_t value)
{
    if (value < 0 || value > plcdef::PlcConfigList().GetLinkMaxAddress(selector_))
        return 4;
    plc_ = value;
    plcText_ = HexText(value);
    return 0;
}

int CLinkTableEntry::SetAddress(const std::string& addressText)
{
    const auto& config = plcdef::PlcConfigList();
    const std::string canonical = config.NormalizeValueTextUpper(addressText, selector_);
    std::uint16_t word = 0xFFFF;
    std::int32_t bit = -1;
    if (canonical.empty() || NamesAByte(canonical) ||
        !config.ValueTextToMonitorAddress(canonical, word, bit, false, selector_))
        return 5;
    addressText_ = canonical;
    addressWord_ = word;
    return 0;
}

int CLinkTableEntry::ReadWordImage(const std::uint16_t*& words, std::size_t& remaining)
{
    if (remaining < 2)
        return 3;
    const auto& config = plcdef::PlcConfigList();
    const std::uint16_t plc = words[0];
    if (plc > config.GetLinkMaxAddress(selector_))
        return 1;
    // The pair is passed over only once both words are accepted; on 1 or 2 the caller's pointer
    // and count still stand at the refused pair.
    const std::uint16_t address = words[1];
    std::string text = config.MonitorAddressToValueText(address, selector_);
    if (text.empty())
        return 2;
    plc_ = plc;
    plcText_ = HexText(plc);
    addressText_ = std::move(text);
    addressWord_ = address;
    words += 2;
    remaining -= 2;
    return 0;
}

void CLinkTableEntry::WriteWordImage(std::uint16_t* out) const
{
    // A cleared entry would come out as 0xFFFF twice, since -1 narrows to that, so ask IsUsed
    // first.
    out[0] = static_cast<std::uint16_t>(plc_);
    out[1] = addressWord_;
}

bool CLinkTableEntry::Clear()
{
    // Taken before the texts are emptied; an address without a number counts too.
    const bool had = !plcText_.empty() || !addressText_.empty();
    plc_ = -1;
    plcText_.clear();
    addressText_.clear();
    addressWord_ = 0xFFFF;
    return had;
}

} // namespace korveld::tables
