// The comment printout's numbers worked out by hand: page area, column line,
// rows a page, longest comment and pages; the layout refused below two rows;
// comments cut by whole characters; the register filter and its check.

#include "tables/CommentPrintLayout.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

TEST(CommentPrintLayout, PageAreaRowsAndPagesByHand)
{
    // 10 pixels a millimetre, text 60 high and 30 wide, the default margins.
    const plcdef::PrintSettings page; // header on; top 10, bottom 10, left 25, right 10
    auto l = LayoutCommentPrint(1000, 2000, 10.0, 10.0, 60, 30, page, 33);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->left, 200);       // (25 - 5) x 10
    EXPECT_EQ(l->right, 950);      // 1000 - (10 - 5) x 10
    EXPECT_EQ(l->headerTop, 50);
    EXPECT_EQ(l->top, 50 + 180);   // three text heights for the header line
    EXPECT_EQ(l->bottom, 1950);
    EXPECT_EQ(l->columnLine, 450); // left + 7 x 30 + 40
    EXPECT_EQ(l->rowsPerPage, 17); // 1720 / 100
    EXPECT_EQ(l->longestComment, 15); // (950 - 450 - 40) / 30
    EXPECT_EQ(l->pages, 3);        // 33 entries, 16 a page
    EXPECT_EQ(l->EntriesOn(3), 1);
    // Exactly R - 1 entries: one page; R entries: two.
    EXPECT_EQ(LayoutCommentPrint(1000, 2000, 10.0, 10.0, 60, 30, page, 16)->pages, 1);
    EXPECT_EQ(LayoutCommentPrint(1000, 2000, 10.0, 10.0, 60, 30, page, 17)->pages, 2);
    EXPECT_EQ(LayoutCommentPrint(1000, 2000, 10.0, 10.0, 60, 30, page, 17)->EntriesOn(1), 16);

    // Both switches off: no header line, the table starts at the top margin.
    plcdef::PrintSettings bare = page;
    bare.printFileName = bare.printPageNumber = false;
    l = LayoutCommentPrint(1000, 2000, 10.0, 10.0, 60, 30, bare, 0);
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->header);
    EXPECT_EQ(l->top, 50);
    EXPECT_EQ(l->pages, 0);
}

TEST(CommentPrintLayout, RefusesFewerThanTwoRowsAndClampsTheCommentColumn)
{
    plcdef::PrintSettings page;
    page.marginTop = page.marginBottom = 50;
    // 1000 high: 450 off at each edge and 180 for the header leave 100 less
    // than two rows of 100.
    EXPECT_FALSE(LayoutCommentPrint(1000, 1000, 10.0, 10.0, 60, 30, page, 5));
    EXPECT_FALSE(LayoutCommentPrint(1000, 100, 10.0, 10.0, 60, 30, page, 5)) << "bottom above top";
    EXPECT_TRUE(LayoutCommentPrint(1000, 1280, 10.0, 10.0, 60, 30, page, 5)) << "exactly two rows";

    // Left and right margins of 50 on a page 500 wide: the comment column
    // lies right of the page's right edge.
    page = {};
    page.marginLeft = page.marginRight = 50;
    const auto l = LayoutCommentPrint(500, 2000, 10.0, 10.0, 60, 30, page, 5);
    ASSERT_TRUE(l);
    EXPECT_LT(l->right, l->columnLine);
    EXPECT_EQ(l->longestComment, 0);
    EXPECT_EQ(CutComment("Pump", l->longestComment), "");
}

TEST(CommentPrintLayout, CommentsAreCutByWholeCharacters)
{
    ASSERT_TRUE(platform::SetCodePage("CP932"));
    struct Case {
        std::string comment;
        int longest;
        std::string printed;
    };
    // 0x82 0xA0 is one double-byte character; 0x82 0x88 one whose trail byte
    // has a lead byte's value.
    const Case cases[] = {
        {"ABCDEF", 6, "ABCDEF"},                    // exactly as long: whole
        {"ABCDEFG", 6, "ABC..."},                   // one longer: cut
        {"AB\x82\xA0XYZ", 6, "AB..."},              // the character would straddle the cut
        {"A\x82\x88\x82\xA0ZZZZ", 6, "A\x82\x88..."}, // a trail byte is no lead byte
        {"ABCDEFG", 3, "..."},
        {"ABCDEFG", 2, ".."},
        {"ABCDEFG", -4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutComment(c.comment, c.longest), c.printed) << c.comment << " " << c.longest;
}

TEST(CommentPrintLayout, RegisterFilterAndItsCheck)
{
    const std::vector<std::string> list = {"X001", "a", "Y002", "b", "D000", "c", "X003", "d", "Y004", "e", "M000"};
    // Y before X, in list order within each; D left out; the half pair too.
    EXPECT_EQ(FilterCommentList(list, "yx"),
              (std::vector<std::string>{"Y002", "b", "Y004", "e", "X001", "a", "X003", "d"}));
    EXPECT_EQ(CommentPrintList(list, {0, "X"}).size(), 10u) << "all whole pairs";
    EXPECT_EQ(CommentPrintList(list, {1, "X"}), (std::vector<std::string>{"X001", "a", "X003", "d"}));
    EXPECT_EQ(NormalizeRegisterLetters("x\\d"), "X$D");

    EXPECT_TRUE(CheckRegisterLetters("xyd"));
    EXPECT_FALSE(CheckRegisterLetters("")) << "empty";
    EXPECT_FALSE(CheckRegisterLetters("XYx")) << "a letter twice";
    EXPECT_FALSE(CheckRegisterLetters("XF")) << "F000 names no device";
    EXPECT_FALSE(CheckRegisterLetters(std::string(19, 'X')));
}

} // namespace
} // namespace korveld::tables
