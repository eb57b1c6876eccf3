/*
 * Turns a flat run of 16-bit words into table lines of one source and its destinations, and back.
 * A record is source PLC, source address, a count, then that many PLC and address pairs. Reading
 * shares one word pointer and one remaining count from the whole image down to the single entry,
 * so each step starts where the last stopped. Writing walks the same lines and packs the used ones
 * together.
 */
#include "app/transfer/LinkTableFile.h"

#include "plcdef/CPlcConfigList.h"
#include "plcdef/ConfigText.h"

#include <algorithm>
#include <limits>

namespace korveld::app {

LinkTableFile::LinkTableFile(int selector)
    : selector_(selector),
      entriesPerLine_(std::max(0, plcdef::PlcConfigList().GetLinkEntryCount(selector))),
      maxPlc_(static_cast<std::uint16_t>(std::clamp(plcdef::PlcConfigList().GetLinkMaxAddress(selector), 0, 0xFFFF))),
      lines_(static_cast<std::size_t>(std::max(0, plcdef::PlcConfigList().GetLinkPageCount(selector))))
{
    for (Line& l : lines_)
        l.destinations.resize(static_cast<std::size_t>(entriesPerLine_));
}

// The pointer and the remaining count move only after both words are accepted, so a refusal leaves
// them at the refused entry and the entry untouched.
int LinkTableFile::ReadEntry(Entry& e, const std::uint16_t*& words, std::size_t& remaining) const
{
    if (remaining < 2)
        return 3;
    const std::uint16_t plc = words[0];
    if (plc > maxPlc_)
        return 1;
    const std::uint16_t address = words[1];
    if (plcdef::PlcConfigList().MonitorAddressToValueText(address, selector_).empty())
        return 2;
    e.plc = plc;
    e.address = address;
    e.used = true;
    words += 2;
    remaining -= 2;
    return 0;
}

// Entries are reset in place rather than removed: the destinations must keep their full size,
// because reading indexes them directly.
void LinkTableFile::Clear(Line& line) const
{
    line.source = Entry{};
    for (Entry& e : line.destinations)
        e = Entry{};
}

int LinkTableFile::ReadLine(Line& line, const std::uint16_t*& words, std::size_t& remaining) const
{
    if (int r = ReadEntry(line.source, words, remaining); r != 0)
        return r;
    if (remaining == 0) {
        Clear(line);
        return 5;
    }
    const std::uint16_t count = words[0];
    // A zero count is the end mark. The two source words are already taken, the pointer stays on
    // the count word, and the lines before are kept because 4 is the normal end.
    if (count == 0) {
        Clear(line);
        return 4;
    }
    // This must come before the loop, since the count becomes the index limit into the
    // destinations.
    if (count > entriesPerLine_) {
        Clear(line);
        return 6;
    }
    ++words;
    --remaining;
    for (std::size_t i = 0; i < count; ++i) {
        if (int r = ReadEntry(line.destinations[i], words, remaining); r != 0) {
            Clear(line);
            return r;
        }
    }
    // Words running out exactly here also give 4, with this line kept. Seven valid words holding
    // one destination in the first record use five; the other two pass as a second source, and its
    // missing count gives 5, which empties both lines.
    return remaining == 0 ? 4 : 0;
}

int LinkTableFile::ReadWordImage(const std::uint16_t*& words, std::size_t& remainingWords)
{
    int result = 4;
    std::size_t read = 0;
    for (; read < lines_.size(); ++read) {
        if (remainingWords == 0)
            break;
        const int r = ReadLine(lines_[read], words, remainingWords);
        if (r == 0)
            continue;
        result = r;
        break;
    }
    // A damaged image gives no partial table: the lines before the fault go too.
    if (result != 4)
        for (std::size_t i = 0; i <= read && i < lines_.size(); ++i)
            Clear(lines_[i]);
    return result;
}

int LinkTableFile::WriteWordImage(std::uint16_t* buffer, std::size_t& errorPosition, std::size_t capacityWords,
                                  std::size_t& usedWords)
{
    std::size_t at = 0;
    const std::size_t columns = ColumnCount();
    auto fail = [&](int code, std::size_t line, std::size_t column) {
        errorPosition = line * columns + column;
        return code;
    };
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        const bool anyDestination =
            std::any_of(line.destinations.begin(), line.destinations.end(), [](const Entry& e) { return e.used; });
        if (!line.source.used) {
            if (anyDestination)
                return fail(3, li, 0);
            continue;
        }
        // Every write is preceded by such a test, so the position never passes the capacity and
        // the unsigned subtraction cannot wrap.
        if (capacityWords - at < 2)
            return fail(1, li, 0);
        buffer[at++] = line.source.plc;
        buffer[at++] = line.source.address;
        if (capacityWords - at < 1)
            return fail(1, li, 2);
        // The count's place is held until the used destinations are known; unused ones between
        // them are skipped.
        const std::size_t countAt = at++;
        std::uint16_t count = 0;
        for (std::size_t k = 0; k < line.destinations.size(); ++k) {
            const Entry& e = line.destinations[k];
            if (!e.used)
                continue;
            if (capacityWords - at < 2) {
                buffer[countAt] = count;
                return fail(1, li, 2 * k + 2);
            }
            buffer[at++] = e.plc;
            buffer[at++] = e.address;
            ++count;
        }
        // A record with a zero count would be read back as the end of the table.
        if (count == 0)
            return fail(4, li, 2);
        buffer[countAt] = count;
    }
    usedWords = at;
    return 0;
}

std::size_t LinkTableFile::UsedLineCount() const
{
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.source.used; }));
}

std::optional<std::vector<std::uint16_t>> LinkTableFile::ReadFileWords(const std::string& path)
{
    // Whole, whatever its length; a FIFO or a device is no table file and is never waited on.
    const auto bytes = plcdef::ReadRegularFile(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return std::nullopt;
    std::vector<std::uint16_t> words(bytes->size() / 2);
    // Bytes 0x82 0x01 give 0x0182; the unsigned casts keep 0x82 from being sign-extended over the
    // high byte.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>((*bytes)[2 * i]) |
                                              (static_cast<std::uint8_t>((*bytes)[2 * i + 1]) << 8));
    return words;
}

} // namespace korveld::app
