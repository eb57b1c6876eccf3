/*
 * Picks the comments to print, divides them into pages and shortens those too long for their line.
 * Lists are flat pairs of device text and comment, so the filter steps by two and copies both.
 * Checking and filtering normalize the letters alike, so a lower-case letter that passes the check
 * also finds its entries.
 */
#include "tables/CommentPrintLayout.h"

#include "platform/CodePage.h"
#include "plcdef/DeviceAddress.h"

#include <algorithm>
#include <cctype>

namespace korveld::tables {

CommentPrintFilter& GetCommentPrintFilter()
{
    // One object for the whole run: a change made through the reference is seen by every later
    // caller.
    static CommentPrintFilter filter;
    return filter;
}

std::string NormalizeRegisterLetters(std::string_view letters)
{
    std::string out(letters);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '\\')
            c = '$';
    }
    return out;
}

bool CheckRegisterLetters(std::string_view letters)
{
    const std::string l = NormalizeRegisterLetters(letters);
    if (l.empty() || l.size() > kMaxRegisterLetters)
        return false;
    for (std::size_t i = 0; i < l.size(); ++i) {
        // Each letter is tried as a device of its own, "D" as "D000".
        if (!plcdef::DeviceTextToAddress(std::string(1, l[i]) + "000", true).IsValid())
            return false;
        // A repeated letter would make FilterCommentList copy its entries twice.
        if (l.find(l[i], i + 1) != std::string::npos)
            return false;
    }
    return true;
}

std::vector<std::string> FilterCommentList(const std::vector<std::string>& list, std::string_view letters)
{
    std::vector<std::string> out;
    // The letters lead the order: "MD" gives all M entries, then all D entries, each group in list
    // order.
    for (const char letter : NormalizeRegisterLetters(letters))
        for (std::size_t i = 0; i + 1 < list.size(); i += 2)
            if (!list[i].empty() && list[i].front() == letter) {
                out.push_back(list[i]);
                out.push_back(list[i + 1]);
            }
    return out;
}

std::vector<std::string> CommentPrintList(const std::vector<std::string>& list, const CommentPrintFilter& filter)
{
    if (filter.selection == 1)
        return FilterCommentList(list, filter.letters);
    // An odd last text has no partner and is dropped: 7 texts give 6.
    std::vector<std::string> out(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2 * 2));
    return out;
}

int CommentPrintLayout::EntriesOn(int page) const
{
    if (page < 1 || page > pages)
        return 0;
    const int first = FirstEntry(page);
    return std::clamp(entries - first, 0, EntriesPerPage());
}

std::optional<CommentPrintLayout> LayoutCommentPrint(int pageWidth, int pageHeight, double pixelsPerMmX,
                                                     double pixelsPerMmY, int charHeight, int charWidth,
                                                     const plcdef::PrintSettings& page, std::size_t entries)
{
    CommentPrintLayout l;
    // At least 1, as both sizes end up in divisors below.
    l.charHeight = std::max(1, charHeight);
    l.charWidth = std::max(1, charWidth);
    l.pitch = l.charHeight + 40;
    // Five millimetres come off each margin before scaling: 20 mm at 10 pixels per mm gives 150.
    l.left = static_cast<int>((page.marginLeft - 5) * pixelsPerMmX);
    l.right = pageWidth - static_cast<int>((page.marginRight - 5) * pixelsPerMmX);
    l.top = static_cast<int>((page.marginTop - 5) * pixelsPerMmY);
    l.bottom = pageHeight - static_cast<int>((page.marginBottom - 5) * pixelsPerMmY);
    l.header = page.printFileName || page.printPageNumber;
    if (l.header) {
        l.headerTop = l.top;
        // Must come before the rows are counted, so that they share only the height below the
        // header.
        l.top += 3 * l.charHeight;
    }
    l.columnLine = l.left + 7 * l.charWidth + 40;
    l.rowsPerPage = l.bottom > l.top ? (l.bottom - l.top) / l.pitch : 0;
    if (l.rowsPerPage < 2)
        return std::nullopt;
    // Margins wider than the page leave no room right of the column line:
    // nothing of a comment prints, rather than a negative count.
    l.longestComment = std::max(0, (l.right - l.columnLine - 40) / l.charWidth);
    l.entries = static_cast<int>(std::min<std::size_t>(entries, 0x7FFFFFFF));
    // Rounds up for a part page: at 10 entries a page, 21 give (21 + 9) / 10 = 3.
    l.pages = (l.entries + l.EntriesPerPage() - 1) / l.EntriesPerPage();
    return l;
}

std::string CutComment(const std::string& comment, int longest)
{
    longest = std::max(0, longest);
    if (comment.size() <= static_cast<std::size_t>(longest))
        return comment;
    const std::string dots = "...";
    if (longest <= static_cast<int>(dots.size()))
        return dots.substr(0, static_cast<std::size_t>(longest));
    // Walk whole characters: a lead byte and its trail byte go together.
    const std::size_t budget = static_cast<std::size_t>(longest) - dots.size();
    std::size_t at = 0;
    // With longest 10 the budget is 7 bytes: two-byte characters stop at 6, as a fourth would end
    // at 8, and the result has 9 bytes.
    while (at < comment.size()) {
        const std::size_t width = platform::IsLeadByte(static_cast<unsigned char>(comment[at])) ? 2 : 1;
        if (at + width > budget)
            break;
        at += width;
    }
    return comment.substr(0, at) + dots;
}

} // namespace korveld::tables
