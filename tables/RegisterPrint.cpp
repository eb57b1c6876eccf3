/*
 * Checks the chosen print range and works out how it falls onto pages. CheckPrintRange yields an
 * inclusive byte range, LayoutRegisterPrint turns that into rows and pages, and RowsOfPage and
 * WordPrinted then answer from the layout for each page and word. The same start and end must be
 * passed to the layout and to WordPrinted, or the partly printed rows will not match.
 */
#include "tables/RegisterPrint.h"

#include "plcdef/DeviceAddress.h"
#include "tables/RegisterLayout.h"

#include <cctype>
#include <cmath>

namespace korveld::tables {

namespace {
bool EndsIn(const std::string& s, char c)
{
    return !s.empty() && std::toupper(static_cast<unsigned char>(s.back())) == c;
}
} // namespace

// Returns a reference to a function static, so changes made through it last until the program
// ends.
RegisterPrintRange& GetRegisterPrintRange()
{
    static RegisterPrintRange range;
    return range;
}

RangeCheck CheckPrintRange(int choice, const std::string& from, const std::string& to, bool wordOnly)
{
    RangeCheck r;
    if (choice != 1) {
        // With any choice other than 1 the texts are not checked, only handed back as they came.
        const auto a = plcdef::ParseDeviceAddress("D000", plcdef::kWordAccess, false, true);
        const auto b = plcdef::ParseDeviceAddress("UF7F", plcdef::kWordAccess, false, true);
        r.ok = true;
        r.start = a.address;
        r.end = b.address + 1;
        r.fromText = from;
        r.toText = to;
        return r;
    }
    auto refuse = [&](std::uint32_t message, bool fromAtFault) {
        r.ok = false;
        r.message = message;
        r.fromAtFault = fromAtFault;
        return r;
    };
    const auto a = plcdef::ParseDeviceAddress(from, plcdef::kWordAccess, true, true);
    if (!a.IsValid() || a.address >= kRegisterExtentFull)
        return refuse(kIllegalAddressText, true);
    // The range consists of whole words: it cannot start at a low byte, nor, further down, end at
    // a high byte.
    if (EndsIn(from, 'L'))
        return refuse(kIllegalAddressText, true);
    auto b = plcdef::ParseDeviceAddress(to, plcdef::kWordAccess, true, true);
    if (!b.IsValid() || b.address >= kRegisterExtentFull)
        return refuse(kIllegalAddressText, false);
    if (EndsIn(to, 'H'))
        return refuse(kIllegalAddressText, false);
    if (EndsIn(to, 'L') && wordOnly)
        return refuse(kSpecifyByWordText, false);
    std::uint32_t toAddress = b.address;
    // Without an L the address is that of the word's high byte, and adding one includes its low
    // byte: a last word at 0x001E gives the end 0x001F.
    if (!EndsIn(to, 'L'))
        ++toAddress;
    if (a.address > toAddress)
        return refuse(kIllegalAddressText, true);
    r.ok = true;
    r.start = a.address;
    r.end = toAddress;
    r.fromText = a.text;
    r.toText = b.text;
    return r;
}

std::optional<RegisterPrintLayout> LayoutRegisterPrint(int kind, std::uint32_t start, std::uint32_t end, int pageWidth,
                                                       int pageHeight, double unitsPerMm, int lineHeight,
                                                       int charWidth, const plcdef::PrintSettings& s)
{
    RegisterPrintLayout l;
    // Five millimetres come off each margin before scaling: a margin of 20 at 10 units per mm
    // gives 150.
    auto mm = [unitsPerMm](int m) { return static_cast<int>(std::lround((m - 5) * unitsPerMm)); };
    l.area.left = mm(s.marginLeft);
    l.area.right = pageWidth - mm(s.marginRight);
    l.area.top = mm(s.marginTop);
    l.area.bottom = pageHeight - mm(s.marginBottom);
    l.rightMarginShort = 60 * charWidth > l.area.right - l.area.left;
    // The line height is a divisor below, so zero or less becomes 1.
    l.lineHeight = lineHeight > 0 ? lineHeight : 1;
    if (s.printFileName || s.printPageNumber) {
        l.header = true;
        l.headerX = l.area.left;
        l.headerY = l.area.top;
        l.area.top += 3 * l.lineHeight;
    }
    l.linesPerPage = (l.area.bottom - l.area.top) / l.lineHeight;
    // The column header takes a line; without a row below it the pages
    // cannot be counted.
    if (l.linesPerPage < 2)
        return std::nullopt;
    l.rowsPerPage = l.linesPerPage - 1;
    const int w = kind == kKindBit ? 1 : kWordsPerRow;
    l.firstRow = static_cast<int>(start / 2 / static_cast<std::uint32_t>(w));
    // end is the last byte itself, not one past it, so its row is counted: 0x0000 to 0x001F in a
    // word view is rows 0 and 1.
    l.lastRow = static_cast<int>(end / 2 / static_cast<std::uint32_t>(w));
    const int rows = l.lastRow - l.firstRow + 1;
    // Rounds up: 100 rows at 48 per page make 3 pages, and RowsOfPage gives the third page the
    // remaining 4.
    l.pages = rows / l.rowsPerPage + (rows % l.rowsPerPage != 0 ? 1 : 0);
    return l;
}

PageRows RowsOfPage(const RegisterPrintLayout& l, int page)
{
    PageRows r;
    r.first = (page - 1) * l.rowsPerPage + l.firstRow;
    const int rest = (l.lastRow - l.firstRow + 1) % l.rowsPerPage;
    r.count = (rest == 0 || page != l.pages) ? l.rowsPerPage : rest;
    return r;
}

bool WordPrinted(const RegisterPrintLayout& l, std::uint32_t start, std::uint32_t end, int page, int row, int column)
{
    const int first = static_cast<int>((start / 2) % kWordsPerRow);
    // limit is the column after the last word, and 0 means that the last row is full. For 0x000A
    // to 0x0035, first is 5 and limit is 3: row 0 prints columns 5 to 7, and row 3 prints columns
    // 0 to 2.
    const int limit = static_cast<int>((end / 2 + 1) % kWordsPerRow);
    int mode = 0;
    // A range within a single row is cut on both sides, so this case has to be tested before the
    // last-row and first-row cases.
    if (l.pages == 1 && row == l.firstRow && row == l.lastRow)
        mode = 3;
    else if (page == l.pages && row == l.lastRow)
        mode = 2;
    else if (page == 1 && row == l.firstRow)
        mode = 1;
    switch (mode) {
    case 1: return first == 0 || column >= first;
    case 2: return limit == 0 || column < limit;
    case 3: return column >= first && column < (limit == 0 ? kWordsPerRow : limit);
    default: return true;
    }
}

} // namespace korveld::tables
