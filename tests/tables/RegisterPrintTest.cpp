/*
 * Checks printing of the register table: the typed range is validated into inclusive byte offsets,
 * the page layout is computed from them in device units, and each cell is then tested against the
 * same offsets. Rows are counted from the start of the printed table, not of the page's memory
 * area.
 */
#include "tables/RegisterLayout.h"
#include "tables/RegisterPrint.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

TEST(RegisterPrint, RangeCheckOfThePageSetUp)
{
    auto r = CheckPrintRange(1, "D010", "D01F", true);
    ASSERT_TRUE(r.ok);
    // Offsets are in bytes and the end is inclusive: D010 is word 16, so it starts at 0x20, and
    // D01F is word 31, whose second byte is 0x3F.
    EXPECT_EQ(r.start, 0x20u);
    EXPECT_EQ(r.end, 0x3Fu);

    r = CheckPrintRange(1, "D020", "D010", false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kIllegalAddressText);
    EXPECT_TRUE(r.fromAtFault);

    // A range must cover whole words: it may end on a low byte but not on a high one (R10H), and
    // it may not start on a low byte. The word views, chosen by the last argument, refuse byte
    // suffixes altogether.
    EXPECT_TRUE(CheckPrintRange(1, "D000", "R10L", false).ok) << "a low byte in the bit view";
    r = CheckPrintRange(1, "D000", "R10L", true);
    EXPECT_EQ(r.message, kSpecifyByWordText);
    EXPECT_FALSE(r.fromAtFault);
    r = CheckPrintRange(1, "R10L", "R20W", false);
    EXPECT_EQ(r.message, kIllegalAddressText);
    EXPECT_TRUE(r.fromAtFault);
    EXPECT_EQ(CheckPrintRange(1, "D000", "R10H", false).message, kIllegalAddressText);
    EXPECT_FALSE(CheckPrintRange(1, "", "D010", false).ok);

    r = CheckPrintRange(0, "junk", "more", true);
    ASSERT_TRUE(r.ok) << "all addresses: the texts are not parsed";
    EXPECT_EQ(r.start, 0u);
    EXPECT_EQ(r.end, 0x6FFFu);
}

TEST(RegisterPrint, PagesAndPrintedWords)
{
    // A4 at 600 dpi: 4961 x 7016 units, 23.62 units per mm; margins 10/10/25/10
    // less 5 mm: top 118, bottom 7016 - 118; the header takes 3 x 85.
    const plcdef::PrintSettings s;
    const double perMm = 600 / 25.4;
    auto l = LayoutRegisterPrint(kKindBit, 0, 0x1FF, 4961, 7016, perMm, 85, 50, s);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->area.top, 118 + 255);
    EXPECT_EQ(l->area.bottom, 7016 - 118);
    EXPECT_EQ(l->linesPerPage, (6898 - 373) / 85); // 76
    // One line of each page goes to the column header, so 76 lines leave 75 rows.
    EXPECT_EQ(l->rowsPerPage, 75);
    EXPECT_EQ(l->pages, 4); // 256 rows: 75 + 75 + 75 + 31
    EXPECT_EQ(RowsOfPage(*l, 4).first, 225);
    EXPECT_EQ(RowsOfPage(*l, 4).count, 31);
    EXPECT_FALSE(l->rightMarginShort);

    plcdef::PrintSettings off = s;
    off.printFileName = off.printPageNumber = false;
    l = LayoutRegisterPrint(kKindHex, 0, 0x6FFF, 4961, 7016, perMm, 85, 50, off);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->area.top, 118) << "without the header the table starts at the top margin";
    EXPECT_EQ(l->rowsPerPage, (6898 - 118) / 85 - 1); // 78
    EXPECT_EQ(l->pages, 23);                           // 1792 rows / 78 = 22 rest 76

    // A page with room for the column header only is refused.
    EXPECT_FALSE(LayoutRegisterPrint(kKindBit, 0, 0x1FF, 591, 591, perMm, 85, 50, s).has_value());
    // Only the character width changes, from 50 to 100. A table too wide for the page is still
    // laid out and merely flagged, unlike one without room for a row.
    EXPECT_TRUE(LayoutRegisterPrint(kKindBit, 0, 0x1FF, 4961, 7016, perMm, 85, 100, s)->rightMarginShort);

    // D003 to D00A: row 0 without columns 0-2, row 1 without columns 3-7.
    l = LayoutRegisterPrint(kKindHex, 6, 0x15, 4961, 7016, perMm, 85, 50, s);
    ASSERT_TRUE(l.has_value());
    for (int c = 0; c < 8; ++c) {
        // Bytes 6 to 0x15 are words 3 to 10; word 10 falls in row 1, column 2.
        EXPECT_EQ(WordPrinted(*l, 6, 0x15, 1, 0, c), c >= 3) << c;
        EXPECT_EQ(WordPrinted(*l, 6, 0x15, 1, 1, c), c < 3) << c;
    }
    // D002 to D005 in one row: words 2-5 only. D000 to D00F: two full rows.
    l = LayoutRegisterPrint(kKindHex, 4, 0xB, 4961, 7016, perMm, 85, 50, s);
    // Here the first row is also the last, so both limits must apply to it at once.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(WordPrinted(*l, 4, 0xB, 1, 0, c), c >= 2 && c <= 5) << c;
    // The end, 0x1F, is the second byte of word 15, the last column of row 1, so no cell may be
    // cut off.
    l = LayoutRegisterPrint(kKindHex, 0, 0x1F, 4961, 7016, perMm, 85, 50, s);
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 8; ++c)
            EXPECT_TRUE(WordPrinted(*l, 0, 0x1F, 1, row, c));
}

} // namespace
} // namespace korveld::tables
