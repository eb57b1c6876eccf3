/*
 * Checks how controller device texts, byte addresses, bit numbers and DOS comment codes turn into
 * one another, and when two texts count as the same device. The tests walk tables or number ranges
 * and share no state, so their order does not matter. Two of them go round in a loop: one builds
 * texts from the kDeviceAreas rows and parses them back, the other formats comment codes and hands
 * the result to the parser. A change to an area's bounds, to the formatter or to the parser can
 * therefore fail a test that names one of the others.
 */
#include "plcdef/DeviceAddress.h"
#include "plcdef/ByteSwap.h"
#include "plcdef/DeviceMemoryMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace korveld::plcdef;

namespace {

// One call of ParseDeviceAddress with the result it must give. The first four fields are its
// arguments in order, the last three are the members compared.
struct ParseCase {
    const char* text;
    int mode;
    bool flag;
    bool allowA;
    std::uint32_t address; // kNoDeviceAddress: invalid
    // 0 to 15 where the text names a single bit; 255 in the other rows, among them D005, X01W,
    // M000 and the rejected texts.
    std::uint8_t bit;
    // Four characters on success, in upper case or as typed depending on flag, and empty for a
    // rejected text.
    const char* norm;
};

constexpr std::uint32_t kBad = kNoDeviceAddress;

} // namespace

TEST(DeviceAddress, ParseDeviceAddressCases)
{
    // In a register text the word is first digit * 128 + second * 16 + third, at two bytes a word:
    // D012 is word 18, address 0x24, and DF7F is word 2047, address 0xFFE. In a bit device the
    // first two digits give the word and the third the bit: R170 is word 1 * 8 + 7 = 15 from
    // 0x3100, so 0x311E, plus one because bit 0 sits in the low byte.
    const std::vector<ParseCase> cases = {
        // Short texts are padded; the flag upper-cases, the address does not care.
        {"d5", 2, true, true, 0x000A, 255, "D005"},
        {"d5", 2, false, true, 0x000A, 255, "d005"},
        {"D12", 2, true, true, 0x0024, 255, "D012"},
        {"D0012", 2, true, true, 0x0024, 255, "D012"},
        {"D0000", 2, true, true, 0x0000, 255, "D000"},
        {"D000", 2, true, true, 0x0000, 255, "D000"},
        {"D008", 2, true, true, 0x0010, 255, "D008"},
        {"DF7F", 2, true, true, 0x0FFE, 255, "DF7F"},
        {"UF7F", 2, true, true, 0x6FFE, 255, "UF7F"},
        // Bits 0-7 in the low (odd) byte, 8-F in the high (even) byte.
        {"X01A", 2, true, true, 0x3002, 10, "X01A"},
        {"X017", 2, true, true, 0x3003, 7, "X017"},
        {"X01W", 2, true, true, 0x3002, 255, "X01W"},
        {"X01H", 2, true, true, 0x3002, 255, "X01H"},
        {"X01L", 2, true, true, 0x3003, 255, "X01L"},
        {"N01L", 2, true, true, 0x3003, 255, "N01L"},
        {"R170", 2, true, true, 0x311F, 0, "R170"},
        {"R17L", 2, true, true, 0x311F, 255, "R17L"},
        {"R01A", 2, true, true, 0x3102, 10, "R01A"},
        {"R01W", 0, true, true, 0x3102, 255, "R01W"},
        {"T005", 2, true, true, 0x3181, 5, "T005"},
        {"T37F", 2, true, true, 0x31BE, 15, "T37F"},
        // First digits 4-7 of T/C are the extended area.
        {"T400", 2, true, true, 0x3401, 0, "T400"},
        {"T405", 2, true, true, 0x3401, 5, "T405"},
        {"T40W", 2, true, true, 0x3400, 255, "T40W"},
        {"C77F", 2, true, true, 0x343E, 15, "C77F"},
        {"T800", 2, true, true, kBad, 255, ""},
        {"\\123", 2, true, true, 0x3195, 3, "$123"},
        {"\\123", 2, false, true, 0x3195, 3, "\\123"},
        {"$123", 2, true, true, 0x3195, 3, "$123"},
        {"L077", 2, true, true, 0x31CF, 7, "L077"},
        {"L100", 2, true, true, kBad, 255, ""},
        {"S07W", 2, true, true, 0x31DE, 255, "S07W"},
        // A has words 00-07 and 10-16 only.
        {"A160", 2, true, true, 0x31FD, 0, "A160"},
        {"A170", 2, true, true, kBad, 255, ""},
        {"A200", 2, true, true, kBad, 255, ""},
        {"a000", 2, true, false, kBad, 255, ""},
        {"a000", 2, true, true, 0x31E1, 0, "A000"},
        {"GF7F", 2, true, true, 0x32FE, 15, "GF7F"},
        {"H000", 2, true, true, 0x3301, 0, "H000"},
        {"E777", 2, true, true, 0x34FF, 7, "E777"},
        {"E800", 2, true, true, kBad, 255, ""},
        {"?F7F", 2, true, true, 0x36FE, 15, "?F7F"},
        {"O010", 2, true, true, 0x3603, 0, "O010"},
        {"J000", 2, true, true, 0x3701, 0, "J000"},
        {"KF7L", 2, true, true, 0x38FF, 255, "KF7L"},
        {"P77F", 2, true, true, 0x17FE, 255, "P77F"},
        {"P800", 2, true, true, kBad, 255, ""},
        {"V77F", 2, true, true, 0x1FFE, 255, "V77F"},
        {"BF7F", 2, true, true, 0x2FFE, 255, "BF7F"},
        {"M000", 2, true, true, 0x4000, 255, "M000"},
        {"QF7F", 2, true, true, 0x5FFE, 255, "QF7F"},
        // No device: other letters, bad digits, register views, wrong lengths.
        {"F000", 2, true, true, kBad, 255, ""},
        {"W000", 2, true, true, kBad, 255, ""},
        {"1000", 2, true, true, kBad, 255, ""},
        {"D080", 2, true, true, kBad, 255, ""},
        {"DG00", 2, true, true, kBad, 255, ""},
        {"D00G", 2, true, true, kBad, 255, ""},
        {"D00W", 2, true, true, kBad, 255, ""},
        {"X00Z", 2, true, true, kBad, 255, ""},
        {"X1001", 2, true, true, kBad, 255, ""},
        {"\\1234", 2, true, true, kBad, 255, ""},
        {"X0001", 2, true, true, 0x3001, 1, "X001"},
        {"MS", 2, true, true, kBad, 255, ""},
        {"mR", 2, true, true, kBad, 255, ""},
        {"D", 2, true, true, kBad, 255, ""},
        {"", 2, true, true, kBad, 255, ""},
        // Mode 0 takes registers and bit-device views; mode 1 only bits.
        {"X010", 0, true, true, kBad, 255, ""},
        {"X01w", 0, true, true, 0x3002, 255, "X01W"},
        {"D5", 0, true, true, 0x000A, 255, "D005"},
        {"D000", 1, true, true, kBad, 255, ""},
        {"X01W", 1, true, true, kBad, 255, ""},
        {"x01l", 1, true, true, kBad, 255, ""},
        {"X010", 1, true, true, 0x3003, 0, "X010"},
        // Any other mode skips the access check.
        {"X010", 7, true, true, 0x3003, 0, "X010"},
    };
    for (const ParseCase& c : cases) {
        // Text and mode identify most failures, but rows that differ in flag or allowA alone, such
        // as the two for d5, print the same trace.
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        const CDeviceAddress r = ParseDeviceAddress(c.text, c.mode, c.flag, c.allowA);
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.bit, c.bit);
        EXPECT_EQ(r.text, c.norm);
        // Validity and the invalid address must go together, so a caller may test either one.
        EXPECT_EQ(r.IsValid(), c.address != kBad);
    }
}

// ParseSpecialDeviceName shortens or pads a text without judging whether the device exists. X1001,
// which the parser rejects, comes back unchanged here, and a lone letter or a two-letter name such
// as dW gets no zeros.
TEST(DeviceAddress, NormalisationKeepsViewsAndCoilNames)
{
    // Digits are brought to three by adding zeros or by dropping leading ones: D5 becomes D005 and
    // D00012 becomes D012. A non-zero digit is not dropped, so \1234 stays five characters long
    // even where the flag turns its backslash into $.
    const std::vector<std::array<const char*, 3>> cases = {
        // text, flag 0, flag 1
        {"X", "X", "X"},         {"D5", "D005", "D005"},  {"dW", "dW", "DW"},    {"Xh", "Xh", "XH"},
        {"ms", "ms", "MS"},      {"Mr", "Mr", "MR"},      {"x12", "x012", "X012"}, {"X0001", "X001", "X001"},
        {"X1001", "X1001", "X1001"}, {"D00012", "D012", "D012"}, {"\\5", "\\005", "$005"},
        {"\\1234", "\\1234", "$1234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSpecialDeviceName(c[0], false), c[1]) << c[0];
        EXPECT_EQ(ParseSpecialDeviceName(c[0], true), c[2]) << c[0];
    }
}

TEST(DeviceAddress, EveryAreaSpansItsImageRange)
{
    // The first and last word of each area, read through the parser; the areas
    // together stay inside the register data image.
    for (const DeviceArea& a : kDeviceAreas) {
        const char letter = a.letters.front();
        // A word number splits into an octal second digit and a first digit counted from firstMin.
        // With firstMin 0 and maxWord 14 that gives 14 / 8 = 1 and 14 % 8 = 6, the word A16.
        const int lastFirst = a.firstMin + a.maxWord / 8;
        const int lastSecond = a.maxWord % 8;
        // A register needs a third digit to name a word, while a bit device needs the W view; a
        // plain 0 there would name a bit in the low byte, one address above the base.
        const std::string lo{letter, "0123456789ABCDEF"[a.firstMin], '0',
                             a.kind == DeviceAreaKind::Register ? '0' : 'W'};
        // The cast is required because '0' + lastSecond is an int, and a braced list does not
        // allow that narrowing. L picks the low byte, which is the last byte of the area.
        const std::string hi{letter, "0123456789ABCDEF"[lastFirst], static_cast<char>('0' + lastSecond),
                             a.kind == DeviceAreaKind::Register ? 'F' : 'L'};
        SCOPED_TRACE(lo + " " + hi);
        const CDeviceAddress l = DeviceTextToAddress(lo, true);
        const CDeviceAddress h = DeviceTextToAddress(hi, true);
        EXPECT_EQ(l.address, a.base);
        // maxWord counts the two leading digits, and for a register each such step covers 16
        // words, or 32 bytes. A maxWord of 127 gives 128 * 32 = 0x1000 bytes, so the last register
        // word starts at base + 0xFFE; a bit device ends on a byte, hence 2 against 1 below.
        const std::uint32_t span = a.kind == DeviceAreaKind::Register ? (a.maxWord + 1u) * 32u : (a.maxWord + 1u) * 2u;
        EXPECT_EQ(h.address, a.base + span - (a.kind == DeviceAreaKind::Register ? 2 : 1));
        EXPECT_LT(h.address, kRegisterImageBytes);
        // Every other letter of the row names the same memory.
        for (char other : a.letters) {
            // Letters in one row are aliases, so swapping the letter must leave the address at the
            // row's base.
            std::string t = lo;
            t[0] = other;
            EXPECT_EQ(DeviceTextToAddress(t, false).address, a.base) << t;
        }
    }
}

// A bit number is the start of the device's range plus first digit * 128 + second * 16 + third.
// R170 gives 0x0800 + 128 + 112 = 0x08F0. T405 lies in the extended range, whose first digit
// counts from 4, so it gives 0x2000 + 5.
TEST(DeviceAddress, BitNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t number;
    };
    // The length is judged after padding, which is why x1 succeeds as X001. Since 0 is also where
    // the X numbers begin, a caller has to look at the return value and not at the number.
    const std::vector<Case> cases = {
        {"X00F", true, 0x000F},  {"ZF70", true, 0x07F0},  {"R170", true, 0x08F0}, {"T005", true, 0x0C05},
        {"T405", true, 0x2005},  {"C77F", true, 0x21FF},  {"\\405", true, 0x2005}, {"L07F", true, 0x0E7F},
        {"S000", true, 0x0E80},  {"A16F", true, 0x0FEF},  {"G000", true, 0x1000}, {"HF7F", true, 0x1FFF},
        {"E77F", true, 0x27FF},  {"x1", true, 0x0001},
        // Four characters but no bit number: 0.
        {"D000", false, 0},      {"X01W", false, 0},      {"I000", false, 0},     {"J000", false, 0},
        {"K000", false, 0},      {"A170", false, 0},      {"R800", false, 0},     {"M000", false, 0},
        // Not four characters: 0xFFFFFFFF.
        {"X", false, 0xFFFFFFFF}, {"X12345", false, 0xFFFFFFFF}, {"", false, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a call that leaves the output unwritten shows up, on failure as
        // well as on success.
        std::uint32_t n = 12345;
        EXPECT_EQ(DeviceTextToBitNumber(c.text, n), c.ok) << c.text;
        EXPECT_EQ(n, c.number) << c.text;
    }
}

TEST(DeviceAddress, AddressCodesOfDosComments)
{
    // The index counts from the start of the code's range, in bits, words or registers; a byte
    // view shares one index between its L and H codes.
    struct Case {
        std::uint16_t code;
        const char* letter;
        std::uint16_t index;
        const char* suffix;
        const char* text;
    };
    // Code 0x26FF is 0xFF past 0x2600: halved it is index 0x7F, and the odd remainder makes it H,
    // so ZF7H. Code 0xFFFF is 0xBB5F past 0x44A0; its low seven bits are 0x5F = 95, and 95 / 8 =
    // 11 with 7 left over prints HB7W.
    const std::vector<Case> cases = {
        {0x0000, "Z", 0, "", "Z000"},       {0x000F, "Z", 15, "", "Z00F"},    {0x07FF, "Z", 0x7FF, "", "ZF7F"},
        {0x0800, "R", 0, "", "R000"},       {0x0C00, "$", 0, "", "$000"},     {0x1000, "L", 0, "", "L000"},
        {0x1080, "S", 0, "", "S000"},       {0x1100, "E", 0, "", "E000"},     {0x1500, "A", 0, "", "A000"},
        {0x1600, "G", 0, "", "G000"},       {0x1E00, "H", 0, "", "H000"},     {0x25FF, "H", 0x7FF, "", "HF7F"},
        // Byte views: the even code is the low byte.
        {0x2600, "Z", 0, "L", "Z00L"},      {0x2601, "Z", 0, "H", "Z00H"},    {0x26FF, "Z", 0x7F, "H", "ZF7H"},
        {0x2700, "R", 0, "L", "R00L"},      {0x2780, "$", 0, "L", "$00L"},    {0x2800, "L", 0, "L", "L00L"},
        {0x2810, "S", 0, "L", "S00L"},      {0x2820, "E", 0, "L", "E00L"},    {0x28A0, "A", 0, "L", "A00L"},
        {0x28C0, "G", 0, "L", "G00L"},      {0x29C0, "H", 0, "L", "H00L"},    {0x2ABF, "H", 0x7F, "H", "HF7H"},
        {0x2AC0, "D", 0, "", "D000"},       {0x32BF, "D", 0x7FF, "", "DF7F"}, {0x32C0, "P", 0, "", "P000"},
        {0x36C0, "V", 0, "", "V000"},       {0x3AC0, "B", 0, "", "B000"},     {0x42BF, "B", 0x7FF, "", "BF7F"},
        {0x42C0, "Z", 0, "W", "Z00W"},      {0x42C8, "Z", 8, "W", "Z10W"},    {0x4340, "R", 0, "W", "R00W"},
        {0x4380, "$", 0, "W", "$00W"},      {0x43C0, "L", 0, "W", "L00W"},    {0x43C8, "S", 0, "W", "S00W"},
        {0x43D0, "E", 0, "W", "E00W"},      {0x4410, "A", 0, "W", "A00W"},    {0x4420, "G", 0, "W", "G00W"},
        {0x44A0, "H", 0, "W", "H00W"},      {0x451F, "H", 0x7F, "W", "HF7W"},
        // Past the H words the index is cut to the digit widths.
        {0x4520, "H", 0x80, "W", "H00W"},   {0xFFFF, "H", 0xBB5F, "W", "HB7W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CDeviceLocation loc = WordAddressToDevice(c.code);
        EXPECT_EQ(loc.letter, c.letter);
        EXPECT_EQ(loc.index, c.index);
        EXPECT_EQ(loc.suffix, c.suffix);
        EXPECT_EQ(FormatDeviceAddressCode(c.code), c.text);
        // The code lies low byte first, so 0x42C8 is stored as C8 42. The two bytes after it must
        // not affect the text.
        const std::array<std::uint8_t, 4> record{static_cast<std::uint8_t>(c.code & 0xFF),
                                                 static_cast<std::uint8_t>(c.code >> 8), 'x', 'y'};
        EXPECT_EQ(FormatDeviceAddress(record), c.text);
    }
    // One byte cannot hold a code, and the result is an empty text.
    const std::array<std::uint8_t, 1> shortRecord{0x01};
    EXPECT_EQ(FormatDeviceAddress(shortRecord), "");
}

TEST(DeviceAddress, EveryCommentCodeNamesADevice)
{
    // The comment file's code ranges and the memory map agree: each code up to
    // the last H word formats to a text the parser accepts, but for A17x, which
    // the code ranges hold and the controller has not.
    for (unsigned code = 0; code <= 0x451F; ++code) {
        // The counter is wider than 16 bits and is cut down for the call. It stops at HF7W because
        // higher codes only repeat H words.
        const std::string text = FormatDeviceAddressCode(static_cast<std::uint16_t>(code));
        const bool a17 = text[0] == 'A' && text[1] == '1' && text[2] == '7';
        // The excluded texts come from three ranges: sixteen bit codes from 0x15F0 (0xF0 past
        // 0x1500, so A170), the bytes A17L and A17H, and the word A17W.
        EXPECT_EQ(ParseDeviceAddress(text, kAnyAccess, true, true).IsValid(), !a17) << code << " " << text;
    }
}

TEST(DeviceAddress, BitTextsAndDuplicates)
{
    // This looks at the form of the text, not at whether the device exists: an empty text counts
    // as a bit, and so does M000, for which the parser reports no bit number.
    for (const char* t : {"X010", "M000", "Q00F", "u000", "R170", "T405", ""})
        EXPECT_TRUE(IsBitDeviceText(t)) << t;
    for (const char* t : {"D000", "p000", "V000", "B00F", "X01W", "X01h", "R17L", "M00W"})
        EXPECT_FALSE(IsBitDeviceText(t)) << t;

    struct Case {
        const char* newText;
        const char* other;
        const char* own;
        bool ok;
    };
    // True means the new text may be used. It is refused when it names the same device as other,
    // unless own names that device too: X010 against Y010 fails with own D000 and passes with own
    // Z010.
    const std::vector<Case> cases = {
        {"X010", "Y010", "D000", false}, {"X010", "Y010", "Z010", true},  {"N010", "X010", "D000", false},
        {"T005", "C005", "D000", false}, {"$005", "T005", "D000", false}, {"I010", "?010", "D000", false},
        {"O010", "I010", "O010", true},  {"X011", "Y010", "D000", true},  {"d000", "D000", "D001", false},
        // The alias letters are unified in either case.
        {"x010", "y010", "d000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDuplicateDevice(c.newText, c.other, c.own), c.ok)
            << c.newText << " " << c.other << " " << c.own;
}

// Words cross between the controller (high byte first) and files (low byte first).
static_assert(SwapBytes16(0x1234) == 0x3412);
// Both checks run at compile time, so SwapBytes16 must stay constexpr. A signed 16-bit result
// would fail here, as it would compare as -256 and not as 0xFF00.
static_assert(SwapBytes16(0x00FF) == 0xFF00);
