/*
 * Checks the page setup texts and turns print settings into a layout. CheckLadderSetPage works in
 * millimetres on copies of the settings; LayoutLadderPrint converts to device units, picks
 * whole-number zooms and divides the positions by them. The last two functions spread blocks over
 * pages, one block to a column.
 */
#include "editor/LadderPrintLayout.h"

#include <algorithm>
#include <charconv>

namespace korveld::editor {

LadderPrintSettings& GetLadderPrintSettings()
{
    static LadderPrintSettings settings;
    return settings;
}

namespace {

// The framework's integer exchange: optional blanks around an optional sign and digits.
std::optional<long long> ParseInteger(const std::string& text)
{
    std::size_t b = text.find_first_not_of(" \t");
    std::size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars takes a minus sign but no plus, so the plus is skipped by hand.
    if (*first == '+')
        ++first;
    long long v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // Refuses overflow as well as a rest such as the mm in "12mm".
    if (ec != std::errc{} || end != last)
        return std::nullopt;
    return v;
}

} // namespace

LadderSetPageCheck CheckLadderSetPage(const LadderSetPageTexts& texts, const plcdef::PrintSettings& page,
                                      const LadderPrintSettings& ladder, double paperWidthMm)
{
    LadderSetPageCheck check;
    check.page = page;
    check.ladder = ladder;
    check.page.printPageNumber = texts.printPageNumber;
    check.page.printFileName = texts.printFileName;
    check.ladder.withCrossReference = texts.withCrossReference;
    struct Range {
        const std::string* text;
        LadderSetPageField field;
        long long low, high;
        std::uint32_t message;
        int* target;
    };
    // The order decides which field is reported when several are wrong. Values are stored as they
    // pass, so after a failure the copies are partly updated.
    const Range ranges[] = {
        {&texts.columns, LadderSetPageField::Columns, 1, 10, kColumnsRangeText, &check.ladder.columns},
        {&texts.bottom, LadderSetPageField::Bottom, 5, 50, kMarginRangeText, &check.page.marginBottom},
        {&texts.left, LadderSetPageField::Left, 5, 50, kMarginRangeText, &check.page.marginLeft},
        {&texts.right, LadderSetPageField::Right, 5, 50, kMarginRangeText, &check.page.marginRight},
        {&texts.top, LadderSetPageField::Top, 5, 200, kTopMarginRangeText, &check.page.marginTop},
    };
    for (const Range& r : ranges) {
        const auto v = ParseInteger(*r.text);
        if (!v || *v < r.low || *v > r.high) {
            check.field = r.field;
            check.message = r.message;
            return check;
        }
        *r.target = static_cast<int>(*v);
    }
    // The interval is checked last: whether it leaves the columns room
    // depends on the columns and the side margins.
    const auto interval = ParseInteger(texts.interval);
    // A margin of 5 takes nothing off the width. With 200 mm of paper and side margins of 15, 180
    // remain; 4 columns with an interval of 60 use it all up and are refused, while 59 leaves 3
    // and passes.
    const double across = paperWidthMm - (check.page.marginLeft - 5) - (check.page.marginRight - 5);
    if (!interval || *interval < 0 || *interval > 10000 ||
        across - static_cast<double>(check.ladder.columns - 1) * static_cast<double>(*interval) <= 0) {
        check.field = LadderSetPageField::Interval;
        check.message = kIntervalRoomText;
        return check;
    }
    check.ladder.interval = static_cast<int>(*interval);
    return check;
}

LadderLayoutResult LayoutLadderPrint(const LadderPaper& paper, const ladder::CanvasTextMetrics& font, int ladderWidth,
                                     int rowHeight, const plcdef::PrintSettings& page,
                                     const LadderPrintSettings& ladder)
{
    LadderLayoutResult result;
    LadderPrintLayout l;
    l.columns = std::clamp(ladder.columns, 1, 10);
    l.left = static_cast<int>((page.marginLeft - 5) * paper.perMmX);
    l.right = paper.width - static_cast<int>((page.marginRight - 5) * paper.perMmX);
    l.top = static_cast<int>((page.marginTop - 5) * paper.perMmY);
    l.bottom = paper.height - static_cast<int>((page.marginBottom - 5) * paper.perMmY);
    l.interval = static_cast<int>(paper.perMmX * std::max(0, ladder.interval));
    const int across = l.right - l.left;
    const int forColumns = across - (l.columns - 1) * l.interval;
    // Also keeps the divisions below from a zero ladderWidth.
    if (ladderWidth <= 0 || font.charWidth <= 0 || font.charHeight <= 0 || across <= 0 || forColumns < l.columns) {
        result.message = kPrintNoRoomText;
        return result;
    }
    // Both zooms round down, but not below 1: 4800 units across and a ladder 700 wide give a
    // header zoom of 6; two columns 200 apart leave 4600, so the ladder zoom is 3.
    l.headerZoom = std::max(1, across / ladderWidth);
    l.ladderZoom = std::max(1, forColumns / (l.columns * ladderWidth));

    l.header = page.printFileName || page.printPageNumber;
    if (l.header) {
        // Header positions use the header zoom and the old top; top then moves down three text
        // rows, before the ladder's origin and height are taken from it.
        const int hz = l.headerZoom;
        l.fileNameX = l.left / hz;
        l.fileNameY = l.top / hz;
        l.pageNumberX = (l.right - 15 * font.charWidth * hz) / hz;
        l.pageNumberY = l.top / hz;
        l.top += 3 * font.charHeight * hz;
    }
    const int lz = l.ladderZoom;
    l.originX = l.left / lz;
    l.originY = l.top / lz;
    l.printableWidth = across / lz;
    l.printableHeight = (l.bottom - l.top) / lz;
    l.intervalLogical = l.interval / lz;
    l.columnWidth = (l.printableWidth - (l.columns - 1) * l.intervalLogical) / l.columns;
    if (l.columnWidth <= 0) {
        result.message = kPrintNoRoomText;
        return result;
    }
    // Room for two rows is the least accepted; a rowHeight of zero or less counts as 1.
    if (l.bottom <= l.top || l.printableHeight < 2 * std::max(1, rowHeight)) {
        result.message = kPrintTooFewRowsText;
        return result;
    }
    result.layout = l;
    return result;
}

int LadderPrintPageCount(int blocks, int columns)
{
    if (blocks <= 0 || columns <= 0)
        return 0;
    // Rounds up: 7 blocks in 3 columns need 3 pages.
    return (blocks + columns - 1) / columns;
}

LadderPageBlocks LadderBlocksOfPage(int page, int columns, int blocks)
{
    // Pages count from 1 and the range excludes its end: with 7 blocks in 3 columns, page 3 gets 6
    // to 7, the last block alone, and page 4 an empty range. blocks must not be negative, or
    // std::clamp has no valid bounds.
    const int first = std::max(0, (page - 1) * columns);
    return {std::min(first, blocks), std::clamp(first + columns, 0, blocks)};
}

} // namespace korveld::editor
