// Ladder printing laid out without a printer: the Set page dialog's checks,
// the printable area, the magnifications and the columns worked out by hand
// on a 10-pixels-a-millimetre page, the refusals, and the blocks a page takes.
#include "editor/LadderPrintLayout.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

LadderSetPageTexts Texts(std::string columns, std::string interval, std::string bottom, std::string left,
                         std::string right, std::string top)
{
    LadderSetPageTexts t;
    t.columns = std::move(columns);
    t.interval = std::move(interval);
    t.bottom = std::move(bottom);
    t.left = std::move(left);
    t.right = std::move(right);
    t.top = std::move(top);
    return t;
}

TEST(LadderSetPage, EachValueIsCheckedInTheDialogsOrder)
{
    using F = LadderSetPageField;
    struct Case {
        LadderSetPageTexts texts;
        F field;
        std::uint32_t message;
    };
    // A4 is 210 mm wide: margins 25 and 10, less the 5 mm each the printer keeps, leave 185 mm across.
    const Case cases[] = {
        {Texts("1", "10", "10", "25", "10", "10"), F::None, 0},
        {Texts("10", "10", "50", "5", "50", "200"), F::None, 0},
        {Texts("0", "10", "10", "25", "10", "10"), F::Columns, kColumnsRangeText},
        {Texts("11", "10", "10", "25", "10", "10"), F::Columns, kColumnsRangeText},
        {Texts("x", "10", "10", "25", "10", "10"), F::Columns, kColumnsRangeText},
        {Texts("1", "10", "4", "25", "10", "10"), F::Bottom, kMarginRangeText},
        {Texts("1", "10", "10", "51", "10", "10"), F::Left, kMarginRangeText},
        {Texts("1", "10", "10", "25", "4", "10"), F::Right, kMarginRangeText},
        {Texts("1", "10", "10", "25", "10", "201"), F::Top, kTopMarginRangeText},
        {Texts("1", "10", "10", "25", "10", "4"), F::Top, kTopMarginRangeText},
        // Ten columns 20 mm apart leave 5 mm for the ten; 21 mm apart nothing.
        {Texts("10", "20", "10", "25", "10", "10"), F::None, 0},
        {Texts("10", "21", "10", "25", "10", "10"), F::Interval, kIntervalRoomText},
        {Texts("2", "-1", "10", "25", "10", "10"), F::Interval, kIntervalRoomText},
        {Texts("2", "", "10", "25", "10", "10"), F::Interval, kIntervalRoomText},
        // A bad column count is named before the interval.
        {Texts("0", "500", "10", "25", "10", "10"), F::Columns, kColumnsRangeText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.columns + "/" + c.texts.interval + "/" + c.texts.bottom + "/" + c.texts.left + "/" +
                     c.texts.right + "/" + c.texts.top);
        const LadderSetPageCheck check =
            CheckLadderSetPage(c.texts, plcdef::PrintSettings{}, LadderPrintSettings{}, 210);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST(LadderSetPage, MarginsAndSwitchesAreTheSharedPageSettings)
{
    LadderSetPageTexts t = Texts("3", "12", "20", "30", "15", "150");
    t.printFileName = false;
    t.printPageNumber = true;
    t.withCrossReference = true;
    plcdef::PrintSettings shared;
    shared.marginTop = 40;
    const LadderSetPageCheck check = CheckLadderSetPage(t, shared, LadderPrintSettings{}, 210);
    ASSERT_TRUE(check.Ok());
    EXPECT_EQ(check.page.marginTop, 150) << "up to 200 mm in the ladder's dialog";
    EXPECT_EQ(check.page.marginBottom, 20);
    EXPECT_EQ(check.page.marginLeft, 30);
    EXPECT_EQ(check.page.marginRight, 15);
    EXPECT_FALSE(check.page.printFileName);
    EXPECT_TRUE(check.page.printPageNumber);
    EXPECT_EQ(check.ladder.columns, 3);
    EXPECT_EQ(check.ladder.interval, 12);
    EXPECT_TRUE(check.ladder.withCrossReference);
}

// 200 x 300 mm at 10 pixels a millimetre; the view font 8 x 16.
constexpr LadderPaper kPaper{2000, 3000, 10.0, 10.0};
constexpr ladder::CanvasTextMetrics kFont{8, 16};

TEST(LadderPrintLayout, OneAndThreeColumnsWithAndWithoutTheHeader)
{
    plcdef::PrintSettings page; // margins top 10, bottom 10, left 25, right 10; both switches on
    LadderPrintSettings ladder;
    // Area 200..1950 across, 50..2950 down; a ladder 500 wide fits 3 times.
    auto one = LayoutLadderPrint(kPaper, kFont, 500, 40, page, ladder);
    ASSERT_TRUE(one.layout);
    const LadderPrintLayout& a = *one.layout;
    EXPECT_EQ(a.left, 200);
    EXPECT_EQ(a.right, 1950);
    EXPECT_EQ(a.headerZoom, 3);
    EXPECT_EQ(a.ladderZoom, 3);
    EXPECT_TRUE(a.header);
    EXPECT_EQ(a.fileNameX, 66);
    EXPECT_EQ(a.fileNameY, 16);
    EXPECT_EQ(a.pageNumberX, 1950 / 3 - 15 * 8);
    // Three header text heights at the header's magnification: 50 + 144.
    EXPECT_EQ(a.top, 194);
    EXPECT_EQ(a.originX, 66);
    EXPECT_EQ(a.originY, 64);
    EXPECT_EQ(a.printableWidth, 583);
    EXPECT_EQ(a.printableHeight, (2950 - 194) / 3);
    EXPECT_EQ(a.columnWidth, 583);

    // Three columns 10 mm apart: 1750 - 200 leaves 1550 for three ladders of 500.
    ladder.columns = 3;
    page.printFileName = page.printPageNumber = false;
    auto three = LayoutLadderPrint(kPaper, kFont, 500, 40, page, ladder);
    ASSERT_TRUE(three.layout);
    const LadderPrintLayout& b = *three.layout;
    EXPECT_FALSE(b.header);
    EXPECT_EQ(b.top, 50);
    EXPECT_EQ(b.headerZoom, 3);
    EXPECT_EQ(b.ladderZoom, 1);
    EXPECT_EQ(b.interval, 100);
    EXPECT_EQ(b.intervalLogical, 100);
    EXPECT_EQ(b.columnWidth, (1750 - 200) / 3);
    EXPECT_EQ(b.printableHeight, 2900);

    // Wider than the page: magnification 1, cut at the column.
    auto wide = LayoutLadderPrint(kPaper, kFont, 5000, 40, page, LadderPrintSettings{});
    ASSERT_TRUE(wide.layout);
    EXPECT_EQ(wide.layout->ladderZoom, 1);
    EXPECT_EQ(wide.layout->headerZoom, 1);
    EXPECT_EQ(wide.layout->columnWidth, 1750);
}

TEST(LadderPrintLayout, ALayoutWithoutRoomIsRefused)
{
    plcdef::PrintSettings page;
    struct Case {
        const char* what;
        LadderPaper paper;
        int columns, interval, top, rowHeight;
        std::uint32_t message;
    };
    const Case cases[] = {
        // The margins alone take the page's width.
        {"narrow", {200, 3000, 10.0, 10.0}, 1, 10, 10, 40, kPrintNoRoomText},
        // Ten columns 20 mm apart need 1800 of the 1750 across.
        {"interval", kPaper, 10, 20, 10, 40, kPrintNoRoomText},
        // 2950 - 1950 - 144 = 856 down at magnification 3: 285 for rows of 150.
        {"one row", kPaper, 1, 10, 200, 150, kPrintTooFewRowsText},
        {"top past bottom", {2000, 1500, 10.0, 10.0}, 1, 10, 200, 40, kPrintTooFewRowsText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LadderPrintSettings ladder;
        ladder.columns = c.columns;
        ladder.interval = c.interval;
        plcdef::PrintSettings top = page;
        top.marginTop = c.top;
        const auto r = LayoutLadderPrint(c.paper, kFont, 500, c.rowHeight, top, ladder);
        EXPECT_FALSE(r.layout);
        EXPECT_EQ(r.message, c.message);
    }
    // Two rows of 142 fit the 285.
    plcdef::PrintSettings top = page;
    top.marginTop = 200;
    EXPECT_TRUE(LayoutLadderPrint(kPaper, kFont, 500, 142, top, LadderPrintSettings{}).layout);
}

TEST(LadderPrintLayout, PagesTakeTheirColumnsOfBlocks)
{
    EXPECT_EQ(LadderPrintPageCount(7, 3), 3);
    EXPECT_EQ(LadderPrintPageCount(6, 3), 2);
    EXPECT_EQ(LadderPrintPageCount(7, 1), 7);
    const LadderPageBlocks last = LadderBlocksOfPage(3, 3, 7);
    EXPECT_EQ(last.first, 6);
    EXPECT_EQ(last.end, 7);
    const LadderPageBlocks second = LadderBlocksOfPage(2, 3, 7);
    EXPECT_EQ(second.first, 3);
    EXPECT_EQ(second.end, 6);
    const LadderPageBlocks beyond = LadderBlocksOfPage(4, 3, 7);
    EXPECT_EQ(beyond.first, beyond.end);
}

} // namespace
} // namespace korveld::editor
