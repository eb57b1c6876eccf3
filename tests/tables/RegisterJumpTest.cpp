/*
 * Checks the two ways of jumping within the register table: a key that selects an area, and an
 * address typed into the dialog. Both first yield a position independent of the view, which is
 * then turned into a row, and for addresses a column, using the view kind and its row count.
 */
#include "tables/RegisterJump.h"
#include "tables/RegisterLayout.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

TEST(RegisterJump, AreaKeysLandOnTheFirstRowOfTheirArea)
{
    const int bitRows = TotalRows(kKindBit, kRegisterExtentFull);
    const int hexRows = TotalRows(kKindHex, kRegisterExtentFull);
    struct Case {
        char key;
        bool ctrl;
        int firstWord;
    };
    // Word numbers are half the byte address: 'P' is 0x1000 / 2 = 2048. Ctrl moves 'C' from $00
    // (6336) to $40 (6656).
    const Case cases[] = {{'D', false, 0},     {'P', false, 2048},  {'Y', false, 6144}, {'C', false, 6336},
                          {'C', true, 6656},   {'T', true, 6656},   {'O', false, 6912}, {'U', false, 12288}};
    for (const Case& c : cases) {
        const auto j = AreaJumpOfKey(c.key, true, c.ctrl);
        ASSERT_TRUE(j.has_value()) << c.key;
        EXPECT_EQ(j->firstWord, c.firstWord) << c.key;
        // A bit row holds one word and a hexadecimal row eight, so word 6336 is row 6336 or row
        // 792.
        EXPECT_EQ(AreaJumpTarget(kKindBit, j->firstWord, bitRows).row, c.firstWord);
        EXPECT_EQ(AreaJumpTarget(kKindHex, j->firstWord, hexRows).row, c.firstWord / 8);
    }
    EXPECT_FALSE(AreaJumpOfKey('D', false, false).has_value()) << "a plain letter is no jump";
    EXPECT_FALSE(AreaJumpOfKey('F', true, false).has_value());
    EXPECT_EQ(AreaJumps().size(), 20u);
    // The I/O area lies beyond a short extent: the last row.
    const int shortRows = TotalRows(kKindBit, kRegisterExtentShort);
    // The short extent has 6784 bit rows, so word 6912 is clamped to row 6783.
    EXPECT_EQ(AreaJumpTarget(kKindBit, 6912, shortRows).row, shortRows - 1);
}

TEST(RegisterJump, DialogTextAndTypedAddresses)
{
    // The suffix fills the blank fourth character of a short address; D123 already has four
    // characters and takes none.
    EXPECT_EQ(JumpDialogText("R10 ", 15, ""), "R10F");
    EXPECT_EQ(JumpDialogText("R10 ", 0, JumpSuffixOfColumn(kKindBit, 16)), "R10H");
    EXPECT_EQ(JumpDialogText("R10 ", 0, JumpSuffixOfColumn(kKindBit, 17)), "R10L");
    EXPECT_EQ(JumpDialogText("D123", 3, ""), "D123");

    const int bitRows = TotalRows(kKindBit, kRegisterExtentFull);
    const int hexRows = TotalRows(kKindHex, kRegisterExtentFull);
    auto uf7f = ParseJumpText("UF7F");
    ASSERT_TRUE(uf7f.has_value());
    // UF7F is word 14335 = 1791 * 8 + 7, the last cell of the last row.
    EXPECT_EQ(AddressJumpTarget(kKindHex, *uf7f, hexRows).row, 1791);
    EXPECT_EQ(AddressJumpTarget(kKindHex, *uf7f, hexRows).column, 7);
    EXPECT_EQ(AddressJumpTarget(kKindBit, *uf7f, bitRows).row, 14335);
    EXPECT_EQ(AddressJumpTarget(kKindBit, *uf7f, bitRows).column, 0);

    auto r10l = ParseJumpText("R10L");
    ASSERT_TRUE(r10l.has_value());
    // L stands for the low byte by its top bit, 7, which the bit view shows in column 15 - 7 = 8.
    // R10 is octal, so it lies 8 words, or 16 bytes, into its area.
    EXPECT_EQ(r10l->bit, 7);
    const JumpTarget t = AddressJumpTarget(kKindBit, *r10l, bitRows);
    EXPECT_EQ(t.column, 8);
    EXPECT_EQ(t.row, (0x3100 + 16) / 2);

    // Empty text, a character that is no digit and an unknown area letter are each refused.
    EXPECT_FALSE(ParseJumpText("").has_value());
    EXPECT_FALSE(ParseJumpText("Q#1").has_value());
    EXPECT_FALSE(ParseJumpText("W000").has_value());
}

} // namespace
} // namespace korveld::tables
