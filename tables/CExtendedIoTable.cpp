/*
 * Keeps sixteen two-way settings and converts them between controller bytes, in which 1 means I/O,
 * and a text file with one word per line. Each way into the table reduces its input to 0 or 1, so
 * the stored slots hold no other value. Reading a file goes through ReadEntries and ParseEntries,
 * which report how many entries were found; Load uses that count to keep the remaining slots,
 * while ReadTableFile sets them to 0.
 */
#include "tables/CExtendedIoTable.h"

#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <cctype>

namespace korveld::tables {

void CExtendedIoTable::SetFromBytes(const std::uint8_t (&bytes)[kEntries])
{
    // Bytes such as 2 or 0xFF become 0 here, so GetBytes may return something other than what was
    // set.
    for (std::size_t i = 0; i < kEntries; ++i)
        slots_[i] = bytes[i] == 1 ? 1 : 0;
}

void CExtendedIoTable::GetBytes(std::uint8_t (&bytes)[kEntries]) const
{
    std::copy(slots_.begin(), slots_.end(), bytes);
}

void CExtendedIoTable::SetEntry(std::size_t i, int value)
{
    if (i < kEntries)
        slots_[i] = value == 1 ? 1 : 0;
}

// Writes only the entries it finds and leaves the rest of the array alone, so callers pass a
// zeroed one. For " io \r\nabc\nXY" it stores 1 and 0 and returns 2: the middle line is skipped
// without using up a position.
std::size_t CExtendedIoTable::ParseEntries(std::string_view text, Slots& entries)
{
    std::size_t count = 0;
    std::size_t at = 0;
    while (count < kEntries && at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // The position moves on before the blank-line test, since its continue would otherwise
        // meet the same line again. After a last line without a newline it lies past the end,
        // which stops the loop.
        at = end + 1;
        const auto first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string_view::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r\v\f");
        std::string word(line.substr(first, last - first + 1));
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (word == "IO")
            entries[count++] = 1;
        else if (word == "XY")
            entries[count++] = 0;
    }
    return count;
}

bool CExtendedIoTable::ReadEntries(const std::string& path, Slots& entries, std::size_t& count)
{
    count = 0;
    // 16 lines of a few characters: a huge file is still only read this far
    // into (the lines after the sixteenth entry are never looked at).
    const auto bytes = platform::ReadRegularFile(path, 1u << 20);
    if (!bytes)
        return false;
    count = ParseEntries(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), entries);
    return true;
}

bool CExtendedIoTable::Load(const std::string& path)
{
    Slots entries{};
    std::size_t count = 0;
    if (!ReadEntries(path, entries, count))
        return false;
    // A file with three entries changes slots 0 to 2 only. A readable file with no entries changes
    // nothing and still counts as loaded.
    std::copy_n(entries.begin(), count, slots_.begin());
    return true;
}

bool CExtendedIoTable::Save(const std::string& path) const
{
    std::uint8_t bytes[kEntries];
    GetBytes(bytes);
    return WriteTableFile(path, bytes);
}

std::string CExtendedIoTable::FileText(const std::uint8_t (&bytes)[kEntries])
{
    std::string text;
    for (std::uint8_t b : bytes)
        text += b == 1 ? "IO\r\n" : "XY\r\n";
    return text;
}

bool CExtendedIoTable::WriteTableFile(const std::string& path, const std::uint8_t (&bytes)[kEntries])
{
    return platform::WriteFileReplacing(path, FileText(bytes));
}

bool CExtendedIoTable::ReadTableFile(const std::string& path, std::uint8_t (&bytes)[kEntries])
{
    Slots entries{};
    std::size_t count = 0;
    const bool ok = ReadEntries(path, entries, count);
    // The copy is made on failure too, so the caller's bytes are overwritten with zeros and hold
    // no old values.
    std::copy(entries.begin(), entries.end(), bytes);
    return ok;
}

bool CExtendedIoTable::CompareTableFile(const std::string& path, const std::uint8_t (&bytes)[kEntries])
{
    std::uint8_t fromFile[kEntries] = {};
    if (!ReadTableFile(path, fromFile))
        return false;
    // Both sides are reduced to "is 1" before comparing, so a controller byte of 2 agrees with XY.
    // Entries the file lacks were read as 0 and count as XY as well.
    for (std::size_t i = 0; i < kEntries; ++i)
        if ((fromFile[i] == 1) != (bytes[i] == 1))
            return false;
    return true;
}

} // namespace korveld::tables
