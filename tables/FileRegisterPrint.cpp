/*
 * Checks the bank range typed for printing and works out the pages it fills. The range is kept as
 * texts in one object for the run; CheckBankRange turns texts into bank numbers, and the layout
 * takes those numbers without checking them again, so the check must come first.
 */
#include "tables/FileRegisterPrint.h"

#include "tables/FileRegisterImage.h"
#include "tables/FileRegisterLayout.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace korveld::tables {

namespace {
// A signed integer 0-255 and nothing else.
std::optional<int> BankNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-')
        i = 1;
    if (i == text.size())
        return std::nullopt;
    for (std::size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j])))
            return std::nullopt;
    // The digit limit comes before atoi so that the value fits an int. Leading zeros count as
    // digits: "00255" passes, "000255" does not.
    if (text.size() - i > 5)
        return std::nullopt;
    const int v = std::atoi(text.c_str());
    if (v < 0 || v > 255)
        return std::nullopt;
    return v;
}
} // namespace

FileRegisterPrintRange& GetFileRegisterPrintRange()
{
    static FileRegisterPrintRange range;
    return range;
}

BankRangeCheck CheckBankRange(int choice, const std::string& from, const std::string& to)
{
    BankRangeCheck r;
    if (choice != 1) {
        r.ok = true;
        return r;
    }
    const auto a = BankNumber(from);
    if (!a) {
        r.message = kSpecifyBankByIntegerText;
        r.fromAtFault = true;
        return r;
    }
    const auto b = BankNumber(to);
    if (!b) {
        r.message = kSpecifyBankByIntegerText;
        return r;
    }
    // Each text is valid by itself here; a reversed pair is blamed on the From text.
    if (*a > *b) {
        r.message = kIllegalBankText;
        r.fromAtFault = true;
        return r;
    }
    r.ok = true;
    r.fromBank = *a;
    r.toBank = *b;
    return r;
}

std::optional<RegisterPrintLayout> LayoutFileRegisterPrint(int fromBank, int toBank, int pageWidth, int pageHeight,
                                                           double unitsPerMm, int lineHeight, int charWidth,
                                                           const plcdef::PrintSettings& s)
{
    RegisterPrintLayout l;
    auto mm = [unitsPerMm](int m) { return static_cast<int>(std::lround((m - 5) * unitsPerMm)); };
    l.area.left = mm(s.marginLeft);
    l.area.right = pageWidth - mm(s.marginRight);
    l.area.top = mm(s.marginTop);
    l.area.bottom = pageHeight - mm(s.marginBottom);
    // A row wider than the area only sets this flag; the layout is still worked out.
    l.rightMarginShort = kFileRegisterRowChars * charWidth > l.area.right - l.area.left;
    l.lineHeight = lineHeight > 0 ? lineHeight : 1;
    if (s.printFileName || s.printPageNumber) {
        l.header = true;
        l.headerX = l.area.left;
        l.headerY = l.area.top;
        // The header takes three line heights off the top, so this must precede the count of lines
        // per page.
        l.area.top += 3 * l.lineHeight;
    }
    l.linesPerPage = (l.area.bottom - l.area.top) / l.lineHeight;
    if (l.linesPerPage < 2)
        return std::nullopt;
    l.rowsPerPage = l.linesPerPage - 1;
    l.firstRow = fromBank * kWordsPerBank;
    l.lastRow = (toBank + 1) * kWordsPerBank - 1;
    const int rows = l.lastRow - l.firstRow + 1;
    // A part-filled last page counts: banks 3 to 4 are rows 384 to 639, 256 rows, and at 60 rows a
    // page fill 4 pages and 16 rows of a fifth.
    l.pages = rows / l.rowsPerPage + (rows % l.rowsPerPage != 0 ? 1 : 0);
    return l;
}

} // namespace korveld::tables
