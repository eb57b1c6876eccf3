// The printed link table's pages for given rows per page and destinations
// per row, the page records worked out by hand.

#include "tables/LinkTablePrintPages.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

// Line 0: a source and five destinations (entries 0, 1, 3, 4, 9); line 2: a
// source alone; line 5: a source and two destinations.
CLinkTable Sample()
{
    CLinkTable t(0);
    int half = 0;
    EXPECT_EQ(t.SetEntryTexts({0, 0}, "01", "D010", half), 0);
    for (int k : {0, 1, 3, 4, 9})
        EXPECT_EQ(t.SetEntryTexts({2 * k + 2, 0}, "02", "B000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({0, 2}, "03", "M000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({0, 5}, "04", "V000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({2, 5}, "05", "D010", half), 0);
    EXPECT_EQ(t.SetEntryTexts({4, 5}, "06", "D010", half), 0);
    return t;
}

TEST(LinkTablePrintPages, PagesEndWhereTheirRowsRunOut)
{
    using P = LinkPrintPage;
    const struct {
        int rows;
        std::vector<P> pages;
    } cases[] = {
        // 8 rows below the headings: 3 + 1 + 1 rows.
        {10, {{0, 0, 5, 1}}},
        // 2 rows: line 0 breaks after its fourth destination.
        {4, {{0, 0, 0, 3}, {0, 4, 2, 0}, {5, 0, 5, 1}}},
        // 1 row: one row per page.
        {3, {{0, 0, 0, 1}, {0, 2, 0, 3}, {0, 4, 0, 4}, {2, 0, 2, 0}, {5, 0, 5, 1}}},
    };
    const CLinkTable t = Sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto pages = SplitPrintPages(t, c.rows, 2);
        ASSERT_TRUE(pages);
        EXPECT_EQ(*pages, c.pages);
    }
    EXPECT_FALSE(SplitPrintPages(t, 2, 2)) << "no row below the headings: the budget would never move on";
    EXPECT_FALSE(SplitPrintPages(t, 10, 0));
    EXPECT_EQ(*SplitPrintPages(CLinkTable(0), 10, 2), std::vector<P>{P{}}) << "an empty table prints one page";

    EXPECT_EQ(GetLineTexts(t, 0, 3, 4), (std::vector<std::string>{"0", "01", "D010", "02", "B000", "02", "B000"}));
    EXPECT_EQ(GetLineTexts(t, 2, 0, 62), (std::vector<std::string>{"2", "03", "M000"}));
}

} // namespace
} // namespace korveld::tables
