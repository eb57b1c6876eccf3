// The file register image's file form, the labels and texts of the bit table,
// its column hit test, the read cycle's range, and the change-data dialog's
// texts and checks.

#include "tables/ChangeData.h"
#include "tables/FileRegisterImage.h"
#include "tables/FileRegisterLayout.h"

#include <gtest/gtest.h>

namespace korveld::tables {
namespace {

// The image keeps each word high byte first and the file low byte first, so loading swaps the two
// bytes of each word and encoding swaps them back into a separate buffer.
TEST(FileRegisterFile, WordsAreStoredLowByteFirstAndShortFilesFillOnlyTheirLength)
{
    FileRegisterImage image{};
    // A fill that the files below do not contain shows which bytes a load has written and which it
    // has left alone.
    image.fill(0xEE);
    // Word 0 (#000 00) = 0x1234 and the last word (#255 7F) = 0xABCD as the file holds them.
    std::vector<std::uint8_t> file(0x10000, 0);
    file[0] = 0x34;
    file[1] = 0x12;
    file[0xFFFE] = 0xCD;
    file[0xFFFF] = 0xAB;
    EXPECT_EQ(LoadFileRegisterData(image, file), 0x10000u);
    EXPECT_EQ(image[0], 0x12);
    EXPECT_EQ(image[1], 0x34);
    EXPECT_EQ(image[0xFFFE], 0xAB);
    EXPECT_EQ(image[0xFFFF], 0xCD);
    EXPECT_EQ(EncodeFileRegisterData(image), file) << "saved byte for byte as it was read";
    EXPECT_EQ(image[0], 0x12) << "encoding leaves the image as it was";

    // A 100-byte file: only its own length changes.
    image.fill(0xEE);
    // All bytes of this file are equal, so the swap does not show here. Bytes 99 and 100 stand on
    // either side of the point where loading must stop.
    EXPECT_EQ(LoadFileRegisterData(image, std::vector<std::uint8_t>(100, 0x01)), 100u);
    EXPECT_EQ(image[99], 0x01);
    EXPECT_EQ(image[100], 0xEE);
    // A 70,000-byte file: its first 65,536 bytes.
    std::vector<std::uint8_t> big(70000, 0x22);
    // The return value counts the bytes taken into the image, not the size of the file.
    EXPECT_EQ(LoadFileRegisterData(image, big), 0x10000u);
    EXPECT_EQ(image[0xFFFF], 0x22);

    FileRegisterImage zero{};
    const auto bytes = EncodeFileRegisterData(zero);
    EXPECT_EQ(bytes.size(), 65536u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 65536);
}

TEST(FileRegisterLayout, LabelsShowTheBankAtTheTopOfABlockAndAtEachBankStart)
{
    EXPECT_EQ(FormatFileRegisterLabel(0), "#000 00");
    // A label is the word index split into a decimal bank and a hexadecimal offset of 128 words a
    // bank: 32767 = 255 x 128 + 127, which gives #255 7F.
    EXPECT_EQ(FormatFileRegisterLabel(32767), "#255 7F");
    EXPECT_EQ(FormatFileRegisterLabel(3 * 128 + 0x2A), "#003 2A");
    // Without the bank, five blanks keep the label seven characters wide, so the columns after it
    // stay aligned. Row 128 below shows its bank even with the flag false, because its offset is
    // 0.
    EXPECT_EQ(FileRegisterRowLabel(5, false), "     05");
    EXPECT_EQ(FileRegisterRowLabel(5, true), "#000 05");
    EXPECT_EQ(FileRegisterRowLabel(128, false), "#001 00");

    const std::string head = FileRegisterHeaderText();
    EXPECT_EQ(head.size(), 59u);
    EXPECT_EQ(head.size() + 4, static_cast<std::size_t>(kFileRegisterRowChars));
    // The high byte comes first: 0x12 is 18, 0x34 is 52, and the word 0x1234 is 4660. The bytes
    // print unsigned but the decimal word signed, so 0xFFFF gives -00001 beside 255 255.
    EXPECT_EQ(FileRegisterRowValues(0x12, 0x34), "  018 052   04660  1234 ");
    EXPECT_EQ(FileRegisterRowValues(0xFF, 0xFF), "  255 255  -00001  FFFF ");
}

TEST(FileRegisterLayout, HitTestFindsEachColumnAndNothingBetween)
{
    // At 10 pixels a character, eight characters of label come before column 0, and each of the 16
    // bit columns is two characters wide, so column 15 ends at x 399. Column 18 covers six
    // characters, 510 to 569, enough for a sign and five digits. The cases probe the edges of the
    // gaps, where a click must give -1.
    const int cw = 10;
    struct Case {
        int x;
        int column;
    } cases[] = {{0, -1},        {79, -1},       {80, 0},        {99, 0},        {100, 1},      {390, 15},
                 {419, -1},      {420, 16},      {449, 16},      {450, -1},      {460, 17},     {500, -1},
                 {510, 18},      {569, 18},      {580, -1},      {590, 19},      {629, 19},     {630, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FileRegisterHitTest(c.x, cw), c.column) << "x " << c.x;
    // Column 3 stands for bit 4 of the high byte; column 12 for bit 3 of the low byte.
    EXPECT_EQ(FileRegisterBitOfColumn(3), 12);
    // Word 0x100 starts at byte 0x200. Column 3 is word bit 12, which lies in the high byte at the
    // even address as bit 12 - 8 = 4; column 12 is word bit 3, in the low byte one address
    // further.
    const BitPlace high = FileRegisterBitPlace(3, 0x100);
    EXPECT_EQ(high.address, 0x200u);
    EXPECT_EQ(high.bit, 4);
    const BitPlace low = FileRegisterBitPlace(12, 0x100);
    EXPECT_EQ(low.address, 0x201u);
    EXPECT_EQ(low.bit, 3);
}

TEST(FileRegisterLayout, ReadRangeIsTheVisibleRowsAndOneWordAndAlwaysFitsTheReply)
{
    // Start and length are in bytes, two to a row. From the top, 30 rows and one more word make 31
    // x 2 = 62 bytes. Near the end the extra word is dropped, and the start is held back so that
    // the range ends within the 65,536 bytes.
    struct Case {
        int first, rows;
        std::uint32_t start, length;
    } cases[] = {
        {0, 30, 0, 62},              // the top: one word more
        {32768 - 30, 30, 65476, 60}, // the last rows: no extra word
        {32768 - 31, 30, 65474, 60}, // f = 32768 - p - 1 counts as the end
        {100, 0, 200, 2},            // too small for one row
        {32767, 5, 65534, 2},        // never past the image
    };
    for (const Case& c : cases) {
        const FileRegisterRange r = ComputeFileRegisterReadRange(c.first, c.rows);
        EXPECT_EQ(r.start, c.start) << c.first << "/" << c.rows;
        EXPECT_EQ(r.length, c.length) << c.first << "/" << c.rows;
    }
    // A window of 300 rows is read in pieces that each fit one reply.
    const auto pieces = SplitFileRegisterRange(ComputeFileRegisterReadRange(1000, 300));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].start, 2000u);
    EXPECT_EQ(pieces[0].length, 420u);
    EXPECT_EQ(pieces[1].start, 2420u);
    EXPECT_EQ(pieces[1].length, 182u);
}

TEST(ChangeData, ModesShowTheirRangeAndValueAndCheckTheText)
{
    EXPECT_EQ(ChangeDataRangeText(16), "[     0 ~ 255]\n[-128 ~ 127]");
    EXPECT_EQ(ChangeDataRangeText(17), "[     0 ~ 255]\n[-128 ~ 127]");
    EXPECT_EQ(ChangeDataRangeText(18), "[-32768 ~ 32767]\n[0 ~ 65535]");
    EXPECT_EQ(ChangeDataRangeText(19), "[0 ~ FFFF]");
    // The second argument is the byte and the third the word; the mode decides which one is shown.
    // Modes 16 and 17 edit a byte, 18 a decimal word and 19 a hexadecimal word.
    EXPECT_EQ(ChangeDataValueText(16, 7, 0), "007");
    EXPECT_EQ(ChangeDataValueText(18, 0, 0xFFFF), "-00001");
    EXPECT_EQ(ChangeDataValueText(18, 0, 5), "00005");
    EXPECT_EQ(ChangeDataValueText(19, 0, 0x00AB), "00AB");

    // The decimal modes accept the signed and the unsigned range together and keep the two's
    // complement bits, so -128 becomes 0x80, and -1 and 65535 both become 0xFFFF.
    struct Case {
        int mode;
        const char* text;
        ChangeDataCheck check;
        int value; // the byte or word taken on Ok
    } cases[] = {
        {16, "255", ChangeDataCheck::Ok, 255},      {16, "-128", ChangeDataCheck::Ok, 0x80},
        {17, "0", ChangeDataCheck::Ok, 0},          {16, "256", ChangeDataCheck::Illegal, 0},
        {17, "-129", ChangeDataCheck::Illegal, 0},  {16, "1A", ChangeDataCheck::Illegal, 0},
        {18, "65535", ChangeDataCheck::Ok, 0xFFFF}, {18, "-32768", ChangeDataCheck::Ok, 0x8000},
        {18, "-1", ChangeDataCheck::Ok, 0xFFFF},    {18, "65536", ChangeDataCheck::Illegal, 0},
        {18, "-32769", ChangeDataCheck::Illegal, 0}, {19, "FFFF", ChangeDataCheck::Ok, 0xFFFF},
        {19, "00ab", ChangeDataCheck::Ok, 0xAB},    {19, "10000", ChangeDataCheck::Illegal, 0},
        {19, "G1", ChangeDataCheck::Illegal, 0},    {16, "", ChangeDataCheck::Empty, 0},
        {19, "", ChangeDataCheck::Empty, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start with a marker value, so a write made before the text is refused would
        // show.
        std::uint8_t byte = 0x5A;
        std::uint16_t word = 0x5A5A;
        EXPECT_EQ(ParseChangeData(c.mode, c.text, byte, word), c.check) << c.mode << " '" << c.text << "'";
        if (c.check == ChangeDataCheck::Ok)
            EXPECT_EQ(c.mode < 18 ? byte : word, c.value) << c.mode << " '" << c.text << "'";
        else
            EXPECT_TRUE(byte == 0x5A && word == 0x5A5A) << "a refused text changes nothing";
    }
}


TEST(FileRegisterLayout, JumpChecksBankThenAddress)
{
    // The bank is read as decimal up to 255 and the address as hexadecimal up to 7F; the row is
    // bank x 128 + address. Blanks around a number and leading zeros are accepted, while a text of
    // blanks alone counts as empty. With both texts wrong, as in 999 and G, the bank is the one
    // reported.
    struct Case {
        const char* bank;
        const char* address;
        bool ok;
        int row;
        std::uint32_t message;
        bool bankAtFault;
    } cases[] = {
        {"255", "7F", true, 32767, 0, false},
        {"003", "2a", true, 3 * 128 + 0x2A, 0, false},
        {" 0 ", "0", true, 0, 0, false},
        {"0000010", "0005", true, 10 * 128 + 5, 0, false},
        {"", "00", false, 0, kSpecifyBankText, true},
        {"1", "  ", false, 0, kSpecifyAddressText, false},
        {"256", "00", false, 0, kIllegalBankSpecifiedText, true},
        {"1x", "00", false, 0, kIllegalBankSpecifiedText, true},
        {"1", "80", false, 0, kIllegalAddressSpecifiedText, false},
        {"1", "G", false, 0, kIllegalAddressSpecifiedText, false},
        {"999", "G", false, 0, kIllegalBankSpecifiedText, true},
    };
    for (const Case& c : cases) {
        const FileRegisterJumpCheck r = CheckFileRegisterJump(c.bank, c.address);
        EXPECT_EQ(r.ok, c.ok) << c.bank << "/" << c.address;
        if (c.ok)
            EXPECT_EQ(r.row, c.row) << c.bank << "/" << c.address;
        else {
            EXPECT_EQ(r.message, c.message) << c.bank << "/" << c.address;
            EXPECT_EQ(r.bankAtFault, c.bankAtFault) << c.bank << "/" << c.address;
        }
    }
}

} // namespace
} // namespace korveld::tables
