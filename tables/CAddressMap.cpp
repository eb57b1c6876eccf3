#include "tables/CAddressMap.h"

#include "platform/CodePage.h"
#include "platform/RegularFileRead.h"
#include "plcdef/DeviceAddress.h"
#include "res/StringTable.h"
#include "tables/AdrsmapStrings.h"

#include <algorithm>
#include <cstdio>

namespace korveld::tables {
namespace {

std::string_view TrimLeading(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string WithArg(std::uint32_t id, std::string_view arg)
{
    std::string text(res::LoadString(id));
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

// The address text as a result line names it: at most
// kMaxResultAddressChars characters, a double-byte one kept whole.
std::string ShownAddress(std::string_view address)
{
    const std::string_view shown = platform::LeadingCharacters(address, kMaxResultAddressChars);
    if (shown.size() == address.size())
        return std::string(address);
    return std::string(shown) + "...";
}

// The offset of a table address inside the byte and bit regions.
std::size_t Relative(std::uint32_t a)
{
    if (a < 0x3440)
        return a - 0x3000;
    if (a < 0x3500)
        return a - 0x3040;
    return a - 0x3140;
}

// Marks one flag of one entry; false when it was set already.
bool TestAndSet(std::uint8_t& entry, std::uint8_t flag)
{
    if ((entry & flag) != 0)
        return false;
    entry = static_cast<std::uint8_t>(entry | flag);
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::vector<std::string> CAddressMap::Parse(std::string_view text)
{
    std::vector<std::string> pairs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            pairs.emplace_back();
            pairs.emplace_back(line);
        } else {
            pairs.emplace_back(line.substr(0, comma));
            pairs.emplace_back(line.substr(comma + 1));
        }
    }
    return pairs;
}

std::optional<std::vector<std::string>> CAddressMap::ReadFile(const std::string& path)
{
    const auto bytes = platform::ReadWholeRegularFile(path, kLargestAddressMapFile);
    if (!bytes)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Each line is a pair, the last one also without its line feed; a map
    // with more pairs than the grid has rows is refused whole.
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + (text.empty() || text.back() == '\n' ? 0 : 1);
    if (lines > kMaxAddressMapPairs)
        return std::nullopt;
    auto pairs = Parse(text);
    // A text of no more bytes than the edit takes characters fits; only a
    // longer one is counted.
    for (const std::string& field : pairs)
        if (field.size() > kMaxAddressMapFieldChars && platform::CharacterCount(field) > kMaxAddressMapFieldChars)
            return std::nullopt;
    return pairs;
}

std::string CAddressMap::Format(const std::vector<std::string>& pairs)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        size += pairs[i].size() + pairs[i + 1].size() + 2;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        text += pairs[i];
        text += ',';
        text += pairs[i + 1];
        text += '\n';
    }
    return text;
}

bool CAddressMap::MarkAddressUsed(std::uint32_t a, std::uint8_t bit, std::string_view t, CAddressUsage& usage)
{
    enum Region { kWords, kBytes, kBits };
    const char last = t.empty() ? '\0' : t.back();
    Region region = kWords;
    std::uint8_t flag = 1;
    int digit = 0;
    if (bit != plcdef::kNoDeviceBit) {
        region = kBits;
        digit = HexDigit(last);
        if (digit < 0)
            digit = bit;
        flag = static_cast<std::uint8_t>(1u << (digit % 8));
    } else if (last == 'H' || last == 'L') {
        region = kBytes;
        flag = last == 'H' ? 1 : 2;
    }

    // The table is laid out for the bit devices' block only: a register, or
    // any device outside the block, would index past its region or past the
    // table itself. Those are told apart by their own keys.
    if (a < CAddressUsage::kFirstTableAddress || a > CAddressUsage::kLastTableAddress) {
        const std::uint64_t key = (static_cast<std::uint64_t>(a) << 16) | (static_cast<std::uint64_t>(region) << 8) |
                                  static_cast<std::uint64_t>(region == kBits ? digit : flag);
        return usage.outside.insert(key).second;
    }

    // Inside the block every index stays in its region: at most 0x37FF for
    // the words, 28,416 + 0x7BF for the bytes, 30,464 + 2 x 0x7BF for the bits.
    std::size_t index = 0;
    switch (region) {
    case kWords: index = a < 0x3500 ? a : a - 0x100; break;
    case kBytes: index = CAddressUsage::kBytesRegion + Relative(a); break;
    case kBits: index = CAddressUsage::kBitsRegion + (digit < 8 ? Relative(a) : 2 * Relative(a)); break;
    }
    return TestAndSet(usage.table[index], flag);
}

void CAddressMap::CheckAddressMap()
{
    usage_.emplace();
    messages_.clear();
    error_ = false;
    const int n = PairCount();
    for (int i = 0; i < n; ++i) {
        const std::string& nameText = pairs_[2 * static_cast<std::size_t>(i)];
        const std::string& addressText = pairs_[2 * static_cast<std::size_t>(i) + 1];
        const std::string_view name = TrimLeading(nameText);
        const std::string_view address = TrimLeading(addressText);
        const plcdef::CDeviceAddress parsed = plcdef::ParseDeviceAddress(address, plcdef::kAnyAccess, true, true);
        std::string message;
        if (name.empty() && address.empty())
            message = res::LoadString(str::kAdrsmapNoData);
        else if (name.empty())
            message = res::LoadString(str::kAdrsmapNoSignal);
        else if (!parsed.IsValid())
            message = WithArg(str::kAdrsmapIllegalAddress, ShownAddress(address));
        else if (name.find(',') != std::string_view::npos)
            message = res::LoadString(str::kAdrsmapIllegalSignal);
        else if (!MarkAddressUsed(parsed.address, parsed.bit, parsed.text, *usage_))
            message = WithArg(str::kAdrsmapDuplicate, ShownAddress(address));
        if (message.empty())
            continue;
        error_ = true;
        char number[16];
        std::snprintf(number, sizeof number, "%06d  ", i + 1);
        messages_.push_back(number + message);
    }
}

} // namespace korveld::tables
