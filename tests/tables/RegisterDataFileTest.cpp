/*
 * Checks the raw register memory image: loading it from and saving it to a file, naming the save
 * file, and the table view's arithmetic from byte address to row, column, cell text and read
 * request. The image holds the high byte of each word first while the file holds the low byte
 * first, so loading and encoding both swap pairs. The view helpers are called as plain functions
 * with literal inputs. Only the wheel accumulator carries state between calls, so the order of its
 * steps matters.
 */
#include "tables/RegisterDataFile.h"
#include "tables/RegisterLayout.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

TEST(RegisterDataFile, WordsAreStoredLowByteFirstAndShortFilesFillOnlyTheirLength)
{
    RegisterImage image{};
    // 0xEE marks bytes the load never wrote. The file is zero-filled, so image[99] turning 0x00
    // and image[100] staying 0xEE pin the copy to exactly 100 bytes.
    image.fill(0xEE);
    // D000 = 0x1234, D001 = 0xABCD as the file stores them; 100 bytes in all.
    std::vector<std::uint8_t> file(100, 0);
    file[0] = 0x34;
    file[1] = 0x12;
    file[2] = 0xCD;
    file[3] = 0xAB;
    EXPECT_EQ(LoadRegisterData(image, file), 100u);
    EXPECT_EQ(image[0], 0x12);
    EXPECT_EQ(image[1], 0x34);
    EXPECT_EQ(image[2], 0xAB);
    EXPECT_EQ(image[3], 0xCD);
    EXPECT_EQ(image[99], 0x00);
    EXPECT_EQ(image[100], 0xEE) << "past the file's length the image keeps its bytes";
    EXPECT_EQ(image[0x6FFF], 0xEE);

    // A longer file: only the image's size is taken.
    std::vector<std::uint8_t> big(0x7000 + 10, 0x55);
    // The return value is the number of bytes taken, not the file's size: 0x7000 of the 0x700A
    // offered.
    EXPECT_EQ(LoadRegisterData(image, big), 0x7000u);

    RegisterImage fresh{};
    fresh[0] = 0x12;
    fresh[1] = 0x34;
    const auto out = EncodeRegisterData(fresh);
    // Saving writes the full image even when only its first word is set, so a saved file is 28,672
    // bytes long.
    ASSERT_EQ(out.size(), 0x7000u);
    EXPECT_EQ(out[0], 0x34);
    EXPECT_EQ(out[1], 0x12);
    EXPECT_EQ(fresh[0], 0x12) << "the image is not changed by saving";
}

TEST(RegisterDataFile, OldFilesAreKnownByTheirExtensionAndSaveAsProposesKdt)
{
    // The match ignores case and needs a real extension: the bare name "dat" has no dot and is
    // refused. The proposed name drops the folder for both slash styles.
    EXPECT_TRUE(IsDosRegisterFile("/data/OLD.DAT"));
    EXPECT_TRUE(IsDosRegisterFile("c:\\x\\old.dat"));
    EXPECT_FALSE(IsDosRegisterFile("/data/old.kdt"));
    EXPECT_FALSE(IsDosRegisterFile("dat"));
    EXPECT_EQ(ProposedRegisterSaveName("/data/OLD.DAT"), "OLD.kdt");
    EXPECT_EQ(ProposedRegisterSaveName("c:\\x\\plant.kdt"), "plant.kdt");
}

TEST(RegisterLayout, AddressTextsOfEveryArea)
{
    // Addresses are byte offsets, two per word. In the D, P and U areas the middle digit runs 0-7
    // between two hexadecimal ones: 0x0FFE is word 2047 = 15 * 128 + 7 * 16 + 15, hence DF7F.
    // Areas with two digits count in octal, so 0x3010, word 8 of its area, is Z10. The texts are
    // four characters wide, padded with a blank.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x0000, "D000"}, {0x0FFE, "DF7F"}, {0x1000, "P000"}, {0x17FE, "P77F"}, {0x1800, "V000"},
        {0x2000, "B000"}, {0x3000, "Z00 "}, {0x300E, "Z07 "}, {0x3010, "Z10 "}, {0x3100, "R00 "},
        {0x3180, "$00 "}, {0x31C0, "L00 "}, {0x31D0, "S00 "}, {0x31E0, "A00 "}, {0x31FC, "A16 "},
        {0x31FE, "Res."}, {0x3200, "G00 "}, {0x3300, "H00 "}, {0x3400, "$40 "}, {0x343E, "$77 "},
        {0x3440, "Res."}, {0x3480, "E00 "}, {0x3500, "Res."}, {0x3600, "?00 "}, {0x3700, "J00 "},
        {0x3800, "K00 "}, {0x3900, "Res."}, {0x4000, "M000"}, {0x5000, "Q000"}, {0x6FFE, "UF7F"},
    };
    for (const auto& [address, text] : cases)
        EXPECT_EQ(FormatRowAddress(address), text) << std::hex << address;
    // Online: the module types choose the letters.
    auto xy = [](int, int slot) -> std::uint8_t { return slot == 0 ? 0 : slot == 1 ? 4 : slot == 2 ? 0x10 : 7; };
    // Both callbacks ignore their first argument and answer by slot. In the 0x3000 area type 0
    // gives X, 4 gives Y, 0x10 gives n and 7 falls back to Z; in the 0x3600 area 0 gives I, 4
    // gives O and 9 stays "?".
    auto io = [](int, int slot) -> std::uint8_t { return slot == 0 ? 0 : slot == 1 ? 4 : 9; };
    EXPECT_EQ(FormatRowAddress(0x3000, xy, io), "X00 ");
    EXPECT_EQ(FormatRowAddress(0x3002, xy, io), "Y01 ");
    EXPECT_EQ(FormatRowAddress(0x3004, xy, io), "n02 ");
    EXPECT_EQ(FormatRowAddress(0x3006, xy, io), "Z03 ");
    EXPECT_EQ(FormatRowAddress(0x3600, xy, io), "I00 ");
    EXPECT_EQ(FormatRowAddress(0x3602, xy, io), "O01 ");
    EXPECT_EQ(FormatRowAddress(0x3604, xy, io), "?02 ");
    // The protected words tried here are ones whose address text is "Res."; 0x3480 begins the E
    // area and may be edited.
    EXPECT_TRUE(IsProtectedWord(0x31FE));
    EXPECT_TRUE(IsProtectedWord(0x3440));
    EXPECT_FALSE(IsProtectedWord(0x3480));
}

TEST(RegisterLayout, ReadRangesAndPieces)
{
    struct Case {
        int kind, first, rows;
        std::uint16_t extent;
        std::uint16_t start, length;
        std::vector<std::uint16_t> pieces;
    };
    const int bitRows = 0x7000 / 2;
    const int hexRows = 0x7000 / 16;
    // A bit row covers 2 bytes, the other kinds 16. The expected length is rows * row size + 2,
    // cut at the extent: 30 hexadecimal rows give 482, but from row 1762 only 480 bytes are left.
    // Zero rows still read one word.
    const Case cases[] = {
        {kKindBit, 0, 30, 0x7000, 0, 62, {62}},
        {kKindHex, 0, 30, 0x7000, 0, 482, {420, 62}},
        {kKindHex, hexRows - 30, 30, 0x7000, static_cast<std::uint16_t>((hexRows - 30) * 16), 480, {420, 60}},
        {kKindBit, 5, 0, 0x7000, 10, 2, {2}},
        {kKindSigned, 100, 10, 0x7000, 1600, 162, {162}},
        // A window taller than the data never reads past the extent.
        {kKindHex, 0, 2000, 0x3500, 0, 0x3500, {}},
        {kKindBit, bitRows - 30, 30, 0x7000, static_cast<std::uint16_t>((bitRows - 30) * 2), 60, {60}},
    };
    for (const Case& c : cases) {
        const int total = TotalRows(c.kind, c.extent);
        const ReadRange r = ComputeReadRange(c.kind, c.first, c.rows, total, c.extent);
        EXPECT_EQ(r.start, c.start) << c.kind << " " << c.first;
        EXPECT_EQ(r.length, c.length) << c.kind << " " << c.first;
        const auto pieces = SplitReadRange(r);
        // The pieces must join without gap or overlap, so each one starts where the last ended and
        // their lengths add up to the whole range.
        std::uint32_t at = r.start;
        std::uint32_t sum = 0;
        for (const ReadPiece& p : pieces) {
            EXPECT_LE(p.length, kRegisterReadPiece);
            EXPECT_EQ(p.start, at);
            at += p.length;
            sum += p.length;
        }
        EXPECT_EQ(sum, r.length);
        // An empty list means the exact split is not compared; the checks on limit, order and sum
        // above still apply.
        if (!c.pieces.empty()) {
            ASSERT_EQ(pieces.size(), c.pieces.size());
            for (std::size_t i = 0; i < pieces.size(); ++i)
                EXPECT_EQ(pieces[i].length, c.pieces[i]);
        }
    }
    // Online, type 6 shows the short extent and type 7 the full one; offline the type does not
    // matter.
    EXPECT_EQ(VisibleExtent(true, 6), 0x3500);
    EXPECT_EQ(VisibleExtent(true, 7), 0x7000);
    EXPECT_EQ(VisibleExtent(false, 0), 0x7000);
    EXPECT_EQ(TotalRows(kKindBit, 0x7000) - 1, 14335);
    EXPECT_EQ(TotalRows(kKindBit, 0x3500) - 1, 6783);
}

TEST(RegisterLayout, HitTestAndCellTexts)
{
    const int cw = 10;
    EXPECT_EQ(HitTestColumn(kKindBit, 4 * cw, cw), -1) << "left of the bit columns";
    // Each bit column is two characters wide from character 5 on, so bit column 15 covers
    // characters 35 and 36. Columns 16 to 19 are the value texts to the right, and the blanks
    // between them hit nothing.
    EXPECT_EQ(HitTestColumn(kKindBit, 5 * cw, cw), 0);
    EXPECT_EQ(HitTestColumn(kKindBit, 36 * cw, cw), 15);
    EXPECT_EQ(HitTestColumn(kKindBit, 40 * cw, cw), 16);
    EXPECT_EQ(HitTestColumn(kKindBit, 50 * cw, cw), 18);
    EXPECT_EQ(HitTestColumn(kKindBit, 57 * cw, cw), 19);
    EXPECT_EQ(HitTestColumn(kKindBit, 55 * cw, cw), -1);
    // Hexadecimal cells: the two leading blanks do not count.
    EXPECT_EQ(HitTestColumn(kKindHex, 65, cw), -1);
    EXPECT_EQ(HitTestColumn(kKindHex, 75, cw), -1);
    EXPECT_EQ(HitTestColumn(kKindHex, 85, cw), 0);
    // The first cell starts at character 6. A signed cell has its sign there, so x = 65 already
    // hits, while an unsigned cell has a blank there and misses.
    EXPECT_EQ(HitTestColumn(kKindSigned, 65, cw), 0);
    EXPECT_EQ(HitTestColumn(kKindUnsigned, 65, cw), -1);
    // Columns run from the most significant bit: bit = 15 - column, and -1 for the value columns.
    EXPECT_EQ(GetBit(0), 15);
    EXPECT_EQ(GetBit(15), 0);
    EXPECT_EQ(GetBit(16), -1);

    EXPECT_EQ(BitRowValues(0x12, 0x34, false), "  018 052   04660  1234 ");
    // The decimal word value is signed with five digits, so 0xFFFF reads -00001, while the two
    // byte values stay unsigned. The last argument replaces the digits with asterisks and keeps
    // the width.
    EXPECT_EQ(BitRowValues(0xFF, 0xFF, false), "  255 255  -00001  FFFF ");
    EXPECT_EQ(BitRowValues(0, 0, true), "  *** ***  ******  **** ");
    EXPECT_EQ(WordCellText(kKindHex, 0x1234, false), "  1234 ");
    EXPECT_EQ(WordCellText(kKindSigned, 0xFFFF, false), "-00001 ");
    EXPECT_EQ(WordCellText(kKindSigned, 5, false), " 00005 ");
    EXPECT_EQ(WordCellText(kKindUnsigned, 65535, false), " 65535 ");
    EXPECT_EQ(WordCellText(kKindUnsigned, 1, true), " ***** ");
    EXPECT_EQ(WordHeaderText(), "        +0     +1     +2     +3     +4     +5     +6     +7     ");
}

TEST(RegisterLayout, SmallWheelDeltasAddUpToNotches)
{
    // A notch is 120 units. The remainder is kept between calls, so -60 twice gives 0 and then -1.
    WheelAccumulator w;
    EXPECT_EQ(w.Add(40), 0);
    EXPECT_EQ(w.Add(40), 0);
    EXPECT_EQ(w.Add(40), 1) << "three thirds of a notch make one";
    EXPECT_EQ(w.Add(240), 2);
    EXPECT_EQ(w.Add(-60), 0);
    EXPECT_EQ(w.Add(-60), -1);
}

} // namespace
} // namespace korveld::tables
