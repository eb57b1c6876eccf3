// Replace all on the link table: every match once, on past each replaced
// cell, and a stop at the first refusal.

#include "tables/LinkTableReplace.h"
#include "tables/LinkTableStrings.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

// Line 0: 01 D010 -> 02 B000, 3F M000; line 1: 3F V000 -> 01 D010.
CLinkTable Sample()
{
    CLinkTable t(0);
    int half = 0;
    // Cells are {column, line}. Each entry takes two columns, number then address, so the source
    // is at columns 0 and 1 and the destinations start at 2 and 4.
    EXPECT_EQ(t.SetEntryTexts({0, 0}, "01", "D010", half), 0);
    EXPECT_EQ(t.SetEntryTexts({2, 0}, "02", "B000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({4, 0}, "3F", "M000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({0, 1}, "3F", "V000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({2, 1}, "01", "D010", half), 0);
    return t;
}

std::string Texts(const CLinkTable& t, LinkCell c)
{
    // Either column of an entry gives both of its texts, so a number cell and an address cell can
    // be passed alike.
    std::string plc, address;
    t.GetEntryTexts(c, plc, address);
    return plc + " " + address;
}

TEST(LinkTableReplace, ReplaceAllVisitsEveryMatchOnceAndStopsOnARefusal)
{
    struct Case {
        const char* what;
        LinkFind condition;
        const char* search;
        const char* replacing;
        std::uint32_t message;
        // -1 when no text is refused, 0 for the search text and 1 for the replacing text.
        int failingEdit;
        int count;
        LinkCell last;
        const char* line1Source; // texts of line 1's source afterwards
    };
    // Matching ignores case: 3f finds {4, 0} and then {0, 1}, so the count is 2 and the last cell
    // {0, 1}. Replacing 01 by itself leaves cells that still match, so the search must move past
    // each one to end. Finding nothing still gives the replaced-items message, with count 0 and
    // last cell {-1, -1}.
    const Case cases[] = {
        {"3F becomes 05", LinkFind::PlcNumber, "3f", "05", str::kLinkReplacedItems, -1, 2, {0, 1}, "05 V000"},
        {"a number replaced by itself ends", LinkFind::PlcNumber, "01", "01", str::kLinkReplacedItems, -1, 2, {2, 1},
         "3F V000"},
        {"an address", LinkFind::Address, "D010", "D020", str::kLinkReplacedItems, -1, 2, {3, 1}, "3F V000"},
        {"an address replaced by itself ends", LinkFind::Address, "V000", "v000", str::kLinkReplacedItems, -1, 1,
         {1, 1}, "3F V000"},
        {"nothing matches", LinkFind::PlcNumber, "22", "05", str::kLinkReplacedItems, -1, 0, {-1, -1}, "3F V000"},
        {"a refused address stops at once", LinkFind::Address, "V000", "QQQ", str::kIllegalAddress, 1, 0, {-1, -1},
         "3F V000"},
        {"no search text", LinkFind::Address, "", "D020", str::kLinkSpecifySearch, 0, 0, {-1, -1}, "3F V000"},
        {"a search number with G", LinkFind::PlcNumber, "G1", "05", str::kLinkPlcIllegal, 0, 0, {-1, -1}, "3F V000"},
        {"no replacing text", LinkFind::PlcNumber, "01", "", str::kLinkSpecifyReplaced, 1, 0, {-1, -1}, "3F V000"},
        {"a replacing number above 3F", LinkFind::PlcNumber, "01", "40", str::kLinkPlcIllegal, 1, 0, {-1, -1},
         "3F V000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh table, because ReplaceAll edits the one it is given.
        CLinkTable t = Sample();
        const ReplaceAllResult r = ReplaceAll(t, c.condition, c.search, c.replacing);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.failingEdit, c.failingEdit);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.lastReplaced, c.last);
        EXPECT_EQ(Texts(t, {0, 1}), c.line1Source);
    }
    CLinkTable t = Sample();
    (void)ReplaceAll(t, LinkFind::Address, "D010", "D020");
    EXPECT_EQ(Texts(t, {1, 0}), "01 D020");
    EXPECT_EQ(Texts(t, {3, 1}), "01 D020");
}

} // namespace
} // namespace korveld::tables
