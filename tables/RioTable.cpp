/*
 * Moves remote I/O ranges between the packed byte table and the editor's grid, then checks and
 * prints from the grid's texts alone. SetupRioGrid sizes the grid and writes its headings before
 * FillRioGrid adds the ranges, and RioGridToTable later turns the cells back into records. Both
 * directions go through the PLC configuration list and need the same selector, since FillRioGrid
 * tests each word text by reading it back under that selector. A range with no stable word text
 * travels as raw hex, which ParseRioRawRangeText recognises on the way back and CheckRioDuplicates
 * skips.
 */
#include "tables/RioTable.h"

#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"
#include "tables/RioTableStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace korveld::tables {
namespace {

// First column of each half of the grid. These must agree with RioColOf, which the table
// conversions use instead; column 5 between the halves carries no text.
constexpr int kChannelCols[2] = {0, 6};

// The array index is unchecked, so `at + 1` must lie inside the 256 bytes.
std::uint16_t Get16(const RioTableBytes& t, std::size_t at)
{
    return static_cast<std::uint16_t>(t[at] | (t[at + 1] << 8));
}

void Put16(RioTableBytes& t, std::size_t at, std::uint16_t v)
{
    t[at] = static_cast<std::uint8_t>(v & 0xFF);
    t[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The fallback serves an empty string only; text without leading digits gives 0 through atoi. The
// copy into std::string gives atoi a terminated text.
int StringNumber(std::uint32_t id, int fallback)
{
    const auto s = res::LoadString(id);
    return s.empty() ? fallback : std::atoi(std::string(s).c_str());
}

// The decimal value of the leading digits; 0 without one.
int LeadingNumber(const std::string& s)
{
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        // The cap keeps long digit runs from overflowing: from 1000000 the next step reaches at
        // most 10000009, which fits a 32-bit long.
        v = std::min(v * 10 + (c - '0'), 1000000L);
    }
    return static_cast<int>(v);
}

// Takes both cases and gives -1 for any other character, so callers test for a negative result
// before they use the digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Characters 2 to 4 of a configuration text ("Z10W" gives "10W"); none when
// the text is too short to carry them.
bool Tail3(const std::string& t, std::string& tail)
{
    if (t.size() < 4)
        return false;
    tail = t.substr(1, 3);
    return true;
}

// Eight words share one hex digit: word 83 is 83 / 8 = 10 and 83 % 8 = 3, so "A3". The first digit
// wraps after word 127, and word 130 gives "02"; callers with higher units reduce them first.
std::string WordText(int word)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%X%d", (word / 8) % 16, word % 8);
    return buf;
}

} // namespace

// Channel 5 starts at byte 40: IN code at 40, IN count at 42, OUT code at 44, OUT count at 46. The
// channel must be 0-31.
RioChannel GetRioChannel(const RioTableBytes& table, int channel)
{
    const std::size_t at = static_cast<std::size_t>(channel) * 8;
    RioChannel r;
    r.in = {Get16(table, at), Get16(table, at + 2)};
    r.out = {Get16(table, at + 4), Get16(table, at + 6)};
    return r;
}

// Writes both sides at once, so a caller that changes one side must first load the record with
// GetRioChannel to keep the other.
void SetRioChannel(RioTableBytes& table, int channel, const RioChannel& record)
{
    const std::size_t at = static_cast<std::size_t>(channel) * 8;
    Put16(table, at, record.in.code);
    Put16(table, at + 2, record.in.count);
    Put16(table, at + 4, record.out.code);
    Put16(table, at + 6, record.out.count);
}

void SetupRioGrid(platform::GridCells& cells)
{
    cells.SetRows(kRioGridRows);
    cells.SetCols(kRioGridCols);
    cells.SetFixedRows(1);
    cells.SetFixedCols(0);
    const int addressWidth = StringNumber(str::kRioAddressWidth, 1200);
    const int wordWidth = StringNumber(str::kRioWordWidth, 500);
    const std::string ch(res::LoadString(str::kRioCh));
    const std::string in(res::LoadString(str::kRioInAddress));
    const std::string out(res::LoadString(str::kRioOutAddress));
    const std::string word(res::LoadString(str::kRioWord));
    for (int half = 0; half < 2; ++half) {
        const int c = kChannelCols[half];
        cells.SetColWidth(c, 500);
        cells.SetColWidth(c + 1, addressWidth);
        cells.SetColWidth(c + 2, wordWidth);
        cells.SetColWidth(c + 3, addressWidth);
        cells.SetColWidth(c + 4, wordWidth);
        cells.SetTextMatrix(0, c, ch);
        cells.SetTextMatrix(0, c + 1, in);
        cells.SetTextMatrix(0, c + 2, word);
        cells.SetTextMatrix(0, c + 3, out);
        cells.SetTextMatrix(0, c + 4, word);
        for (int r = 1; r < kRioGridRows; ++r) {
            char buf[4];
            // Rows 1-16 of the second half continue at 16, so its last row shows (16 - 1) + 16 =
            // 31 as "1F". CheckRioDuplicates uses the same formula to get from a cell back to its
            // channel.
            std::snprintf(buf, sizeof buf, "%02X", (r - 1) + 16 * half);
            cells.SetTextMatrix(r, c, buf);
            cells.SetCellBackColorAt(r, c, platform::kGridColorButtonFace);
        }
    }
    // A narrow gap between the two halves.
    cells.SetColWidth(5, 50);
    cells.SetColAlignment(-1, platform::GridCells::kAlignCenter);
    cells.SetFixedAlignment(-1, platform::GridCells::kAlignCenter);
}

// The end word is inclusive: letter X, start word 16 and count 4 give "X20W", the tilde text and
// "X23W", since word 19 is 19 / 8 = 2 and 19 % 8 = 3. A count of 0 or 1 shows the start alone.
std::string RioRangeText(char letter, int startWord, int count)
{
    std::string text = std::string(1, letter) + WordText(startWord) + "W";
    if (count > 1)
        text += std::string(res::LoadString(str::kRioTilde)) + letter + WordText(startWord + count - 1) + "W";
    return text;
}

// Zero padding matters, because ParseRioRawRangeText insists on five characters: code 0x1A0
// becomes "01A0H".
std::string RioRawRangeText(std::uint16_t code)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04XH", static_cast<unsigned>(code));
    return buf;
}

// Accepts exactly what RioRawRangeText writes and leaves `code` untouched on failure, so
// RioGridToTable can go on to try the same cell as a word text.
bool ParseRioRawRangeText(const std::string& text, std::uint16_t& code)
{
    // Word texts begin with X, Y, I or O, never with a digit or A-F.
    if (text.size() != 5 || text[4] != 'H')
        return false;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = HexValue(text[static_cast<std::size_t>(i)]);
        // HexValue also takes lower case, which is refused here because the writer prints capitals
        // only.
        if (d < 0 || (text[static_cast<std::size_t>(i)] >= 'a' && text[static_cast<std::size_t>(i)] <= 'f'))
            return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    code = static_cast<std::uint16_t>(v);
    return true;
}

void FillRioGrid(platform::GridCells& cells, const RioTableBytes& table, int selector, bool online)
{
    (void)online; // online and offline tables are shown alike
    const plcdef::CPlcConfigList& list = plcdef::PlcConfigList();
    const std::string tilde(res::LoadString(str::kRioTilde));
    for (int channel = 0; channel < kRioChannels; ++channel) {
        const RioChannel rec = GetRioChannel(table, channel);
        const int row = RioRowOf(channel), col = RioColOf(channel);
        for (int side = 0; side < 2; ++side) {
            const RioRange& range = side == 0 ? rec.in : rec.out;
            // An unused range leaves its cells alone; RioGridToTable then finds an empty address
            // and skips the range too.
            if (range.count == 0)
                continue;
            const std::string t = list.MonitorAddressToValueText(range.code, selector);
            const bool xy = !t.empty() && t[0] == 'Z';
            const bool io = !t.empty() && t[0] == '?';
            const char letter = side == 0 ? (xy ? 'X' : 'I') : (xy ? 'Y' : 'O');
            std::string tail;
            std::uint16_t back = 0;
            std::int32_t bit = -1;
            // The grid is the table's only working copy: a range whose word
            // text would read back to another code (or to none) keeps its
            // raw code instead of being dropped or moved on the next save.
            if (!(xy || io) || !Tail3(t, tail) ||
                !list.ValueTextToMonitorAddress(std::string(1, letter) + tail, back, bit, true, selector) ||
                back != range.code) {
                // Address cells lie at offsets 1 and 3 from the channel column and their counts at
                // 2 and 4, hence the `2 * side` step.
                cells.SetTextMatrix(row, col + 1 + 2 * side, RioRawRangeText(range.code));
                cells.SetTextMatrix(row, col + 2 + 2 * side, std::to_string(range.count));
                continue;
            }
            std::string text = std::string(1, letter) + tail;
            if (range.count != 1) {
                // The end lies 2n - 1 bytes on; a range that runs past the
                // address space or the configuration shows its start only,
                // and its count still says how far it goes.
                const std::uint32_t end = static_cast<std::uint32_t>(range.code) + 2u * range.count - 1u;
                std::string endTail;
                if (end <= 0xFFFFu && Tail3(list.MonitorAddressToValueText(end, selector), endTail))
                    text += tilde + letter + endTail;
            }
            cells.SetTextMatrix(row, col + 1 + 2 * side, text);
            cells.SetTextMatrix(row, col + 2 + 2 * side, std::to_string(range.count));
        }
    }
}

void RioGridToTable(const platform::GridCells& cells, int selector, RioTableBytes& table)
{
    const plcdef::CPlcConfigList& list = plcdef::PlcConfigList();
    for (int channel = 0; channel < kRioChannels; ++channel) {
        const int row = RioRowOf(channel), col = RioColOf(channel);
        // Loaded first because the whole record is written back, and a side with an empty address
        // must keep the fields it had.
        RioChannel rec = GetRioChannel(table, channel);
        for (int side = 0; side < 2; ++side) {
            const std::string& cell = cells.TextMatrix(row, col + 1 + 2 * side);
            // Only the start is converted: "X10W~X13W" is cut to "X10W", and the range's length
            // comes from the count cell. The raw form needs the uncut cell, as its "H" is the
            // fifth character.
            const std::string start = cell.substr(0, 4);
            if (start.empty())
                continue;
            std::uint16_t code = 0;
            std::int32_t bit = -1;
            // Cells come from the table or the input dialog, so each converts;
            // one that does not is stored as address 0.
            if (!ParseRioRawRangeText(cell, code) && !list.ValueTextToMonitorAddress(start, code, bit, true, selector))
                code = 0;
            RioRange& range = side == 0 ? rec.in : rec.out;
            range.code = code;
            // A count cell without leading digits gives 0, which FillRioGrid treats as an unused
            // range.
            range.count = static_cast<std::uint16_t>(LeadingNumber(cells.TextMatrix(row, col + 2 + 2 * side)));
        }
        SetRioChannel(table, channel, rec);
    }
}

RioDuplicateResult CheckRioDuplicates(const platform::GridCells& cells)
{
    std::array<int, kRioUnits> count{};
    RioDuplicateResult result;
    for (int row = 1; row < kRioGridRows; ++row) {
        for (int half = 0; half < 2; ++half) {
            for (int side = 0; side < 2; ++side) {
                const int col = kChannelCols[half] + 1 + 2 * side;
                const std::string& text = cells.TextMatrix(row, col);
                std::uint16_t raw = 0;
                if (text.empty() || ParseRioRawRangeText(text, raw))
                    continue;
                // A text too short for its digits gets -1 here and is reported as outside, with no
                // unit counted.
                const int hi = text.size() > 1 ? HexValue(text[1]) : -1;
                const int lo = text.size() > 2 ? text[2] - '0' : -1;
                const int n = LeadingNumber(cells.TextMatrix(row, col + 1));
                const int channel = (row - 1) + 16 * half;
                if (hi < 0 || lo < 0 || lo > 9) {
                    result.outside.push_back({channel, side == 0, text});
                    continue;
                }
                const bool io = text[0] == (side == 0 ? 'I' : 'O');
                const int unit = hi * 8 + lo + (io ? 128 : 0);
                const int last = unit + n - 1;
                // "IF6W" with 4 words starts at unit 254 and would end at 257: units 254 and 255
                // are counted, and the range is also listed as outside. A count of 0 puts `last`
                // below `unit`, so nothing is claimed.
                for (int u = unit; u <= std::min(last, kRioUnits - 1); ++u)
                    ++count[static_cast<std::size_t>(u)];
                if (last >= kRioUnits)
                    result.outside.push_back({channel, side == 0, text});
            }
        }
    }
    for (int u = 0; u < kRioUnits; ++u)
        if (count[static_cast<std::size_t>(u)] > 1)
            result.units.push_back(u);
    return result;
}

std::string DualAddressText(const RioDuplicateResult& result, const std::string& outsideHeading)
{
    std::string text;
    for (std::size_t i = 0; i < result.units.size(); ++i) {
        const int unit = result.units[i];
        // Each later unit first closes the line before it, and the last "W" follows the loop.
        // Units 8 and 130 give "Z10W", a line break and "?02W".
        if (i > 0)
            text += "W\r\n";
        text += unit < 128 ? "Z" : "?";
        text += WordText(unit % 128);
    }
    if (!result.units.empty())
        text += "W";
    if (!result.outside.empty()) {
        // The blank line is needed only when unit lines come first; with both lists empty the
        // result is an empty text.
        if (!text.empty())
            text += "\r\n\r\n";
        text += outsideHeading;
        for (const RioOutsideRange& r : result.outside) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02X ", r.channel);
            text += "\r\n" + std::string(buf) + r.text;
        }
    }
    return text;
}

std::vector<std::array<std::string, 5>> RioPrintLines(const platform::GridCells& cells)
{
    std::vector<std::array<std::string, 5>> lines;
    // The half is the outer loop, so a line's index equals its channel number, and the `first` of
    // a RioPrintPage can index these lines directly.
    for (int half = 0; half < 2; ++half)
        for (int row = 1; row < kRioGridRows; ++row) {
            std::array<std::string, 5> line;
            for (int i = 0; i < 5; ++i)
                line[static_cast<std::size_t>(i)] = cells.TextMatrix(row, kChannelCols[half] + i);
            lines.push_back(std::move(line));
        }
    return lines;
}

std::vector<RioPrintPage> RioPrintPages(int linesPerPage, int lineCount)
{
    std::vector<RioPrintPage> pages;
    // With one line there is room for the title only, and a step of 0 below would never end the
    // loop.
    if (linesPerPage < 2)
        return pages;
    const int per = linesPerPage - 1;
    // 20 lines a page and 32 table lines give pages {0, 19} and {19, 13}.
    for (int first = 0; first < lineCount; first += per)
        pages.push_back({first, std::min(per, lineCount - first)});
    // An empty table still gets one page, which carries just the title.
    if (pages.empty())
        pages.push_back({0, 0});
    return pages;
}

} // namespace korveld::tables
