// The device list's usage tables and layouts: the fixture's double coil and
// doubly written word marked, the three layouts' shapes and labels, the T/C
// texts, the reserved A word, and area sizes held to the memory map.
#include "ladder/LadderSketch.h"

#include "editor/DeviceListFill.h"
#include "editor/DeviceUsageTables.h"
#include "platform/GridCells.h"
#include "plcdef/OperandDescriptor.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

using ladder::sketch::Build;
using F = DeviceListFill;

std::unique_ptr<ladder::CLadderProgram> Fixture()
{
    return Build({{"X000 | Y010"},
                  {"X000 | FL000 D010 D020"},
                  {"X001 | FL000 D010 D021"},
                  {"X000 | FL000 D030 D010"},
                  {"X002 | FL000 D031 D010"},
                  {"X000 | FL000 D032 D010"},
                  {"X003 | Y010"}});
}

TEST(DeviceList, TheFixtureMarksTheDoubleCoilAndTheWordWrittenTwice)
{
    auto p = Fixture();
    DeviceUsageTables t;
    t.Build(*p, 0);
    platform::GridCells g;

    // Word layout of D: 16 words a row, address 0 in the last column.
    EXPECT_EQ(F::Fill(g, t, 0, F::kWordLayout, 0), 128);
    EXPECT_EQ(g.Cols(), 17);
    EXPECT_EQ(g.TextMatrix(0, 0), "Address");
    EXPECT_EQ(g.TextMatrix(0, 1), "F");
    EXPECT_EQ(g.TextMatrix(0, 16), "0");
    EXPECT_EQ(g.TextMatrix(2, 0), "D01");
    EXPECT_EQ(g.TextMatrix(9, 0), "D10");
    EXPECT_EQ(g.TextMatrix(2, 16), "S/D"); // D010
    EXPECT_EQ(g.CellBackColorAt(2, 16), F::kYellow);
    EXPECT_EQ(g.TextMatrix(3, 16), "S");  // D020, read once
    EXPECT_EQ(g.TextMatrix(4, 16), "D");  // D030, written once
    EXPECT_NE(g.CellBackColorAt(4, 16), F::kYellow);
    EXPECT_EQ(g.ColWidth(1), g.ColWidth(0) / 2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);

    // Relay layout of X/Y: Y010 is bit 0 of word 1.
    EXPECT_EQ(F::Fill(g, t, F::kKindXY, F::kRelayLayout, 0), 128);
    EXPECT_EQ(g.TextMatrix(1, 0), "Z00");
    EXPECT_EQ(g.TextMatrix(2, 0), "Z01");
    EXPECT_EQ(g.TextMatrix(1, 16), "I");   // X000
    EXPECT_EQ(g.TextMatrix(1, 13), "I");   // X003
    EXPECT_EQ(g.TextMatrix(2, 16), "O");   // Y010
    EXPECT_EQ(g.CellBackColorAt(2, 16), F::kYellow);
    EXPECT_NE(g.CellBackColorAt(1, 16), F::kYellow);

    // Refilling another kind leaves no colour behind.
    EXPECT_EQ(F::Fill(g, t, 1, F::kWordLayout, 0), 64);
    EXPECT_NE(g.CellBackColorAt(2, 16), F::kYellow);
}

TEST(DeviceList, ByteAndEightWordLayouts)
{
    auto p = Build({{"X000 | FL002 R17H R17L"}, {"X001 | FL000 R01W D000"}});
    DeviceUsageTables t;
    t.Build(*p, 0);
    platform::GridCells g;
    EXPECT_EQ(F::Fill(g, t, 8, F::kByteLayout, 0), 8); // 64 R words, 8 a row
    EXPECT_EQ(g.TextMatrix(0, 1), "7H");
    EXPECT_EQ(g.TextMatrix(0, 2), "7L");
    EXPECT_EQ(g.TextMatrix(0, 16), "0L");
    EXPECT_EQ(g.TextMatrix(1, 0), "R0");
    EXPECT_EQ(g.TextMatrix(2, 0), "R1");
    // R17: word 15, the last of row R1; H written, L read.
    EXPECT_EQ(g.TextMatrix(2, 1), "D");
    EXPECT_EQ(g.TextMatrix(2, 2), "S");
    EXPECT_EQ(F::Fill(g, t, 8, F::kWordLayout, 0), 8);
    EXPECT_EQ(g.Cols(), 9);
    EXPECT_EQ(g.TextMatrix(0, 1), "7W");
    EXPECT_EQ(g.TextMatrix(1, 7), "D"); // R01W: word 1
    EXPECT_EQ(g.ColWidth(1), g.ColWidth(0));

    // The reserved last word of A is blanked in both word-wise layouts.
    EXPECT_EQ(F::Fill(g, t, F::kKindA, F::kByteLayout, 0), 2);
    EXPECT_EQ(g.CellBackColorAt(2, 1), F::kMaskedColor);
    EXPECT_EQ(g.CellBackColorAt(2, 2), F::kMaskedColor);
    EXPECT_NE(g.CellBackColorAt(2, 3), F::kMaskedColor);
    EXPECT_EQ(F::Fill(g, t, F::kKindA, F::kWordLayout, 0), 2);
    EXPECT_EQ(g.CellBackColorAt(2, 1), F::kMaskedColor);
    EXPECT_NE(g.CellBackColorAt(2, 2), F::kMaskedColor);
}

TEST(DeviceList, CellTexts)
{
    struct Case {
        int layout, kind, usage;
        const char* text;
    };
    const Case cases[] = {
        {F::kRelayLayout, 8, 3, "I/O"},      {F::kRelayLayout, 8, 2 | 8, "O"},  {F::kRelayLayout, F::kKindTC, 3, "I/T"},
        {F::kRelayLayout, F::kKindTC, 5, "I/C"}, {F::kRelayLayout, F::kKindTC, 6, ""}, {F::kRelayLayout, F::kKindTC, 4, "C"},
        {F::kByteLayout, 8, 3, "S/D"},       {F::kWordLayout, 0, 2 | 8, "D"},   {F::kWordLayout, 0, 4, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(F::CellText(c.layout, c.kind, static_cast<std::uint8_t>(c.usage)), c.text)
            << c.layout << "/" << c.kind << "/" << c.usage;
}

TEST(DeviceList, TimersAndCountersInTheRelayLayout)
{
    auto p = Build({{"T005 | T005 10"}, {"T006 | C006 10", "X001 | +"}, {"X000 | T007 10"}, {"X001 | C007 10", "X002 | +"}});
    DeviceUsageTables t;
    t.Build(*p, 0);
    platform::GridCells g;
    ASSERT_GT(F::Fill(g, t, F::kKindTC, F::kRelayLayout, 0), 0);
    EXPECT_EQ(g.TextMatrix(1, 16 - 5), "I/T");
    EXPECT_EQ(g.TextMatrix(1, 16 - 6), "I/C");
    EXPECT_EQ(g.TextMatrix(1, 16 - 7), ""); // timer and counter coil on one number
}

// Digits far beyond the controller's memory are held to its map, so the
// tables stay small and their 16-bit offsets true.
TEST(DeviceList, AreaSizesAreHeldToTheMemoryMap)
{
    plcdef::CValueArgument d;
    d.Location = {{{15, 4, 0}, {7, 3, 4}, {15, 4, 7}}};
    EXPECT_EQ(DeviceUsageTables::EntryCount(DeviceUsageTables::kWord, d, 2048), 2048u);
    d.Location = {{{15, 4, 0}, {7, 3, 4}, {2, -1, 0}}};
    EXPECT_EQ(DeviceUsageTables::EntryCount(DeviceUsageTables::kWord, d, 128), 128u);
    EXPECT_EQ(DeviceUsageTables::EntryCount(DeviceUsageTables::kByte, d, 128), 256u);
    d.Location = {{{65535, 16, 0}, {65535, 16, 16}, {65535, 16, 32}}};
    EXPECT_EQ(DeviceUsageTables::EntryCount(DeviceUsageTables::kWord, d, 2048), 2048u);
    EXPECT_EQ(DeviceUsageTables::EntryCount(DeviceUsageTables::kBit, d, 128), 2048u);
    EXPECT_EQ(DeviceUsageTables::EntryCount(DeviceUsageTables::kByte, d, 64), 128u);

    DeviceUsageTables t;
    t.Build(*Fixture(), 0);
    std::uint16_t offset = 0, count = 0;
    EXPECT_FALSE(t.Area(DeviceUsageTables::kBit, 2, offset, count)); // TC counts in EX_TC
    ASSERT_TRUE(t.Area(DeviceUsageTables::kBit, 8, offset, count));
    EXPECT_EQ(count, 64 * 16);
    std::size_t total = 0;
    for (int area = 0; area < 13; ++area)
        if (t.Area(DeviceUsageTables::kBit, area, offset, count)) {
            EXPECT_EQ(offset, total);
            total += count;
        }
    EXPECT_EQ(t.Usage(DeviceUsageTables::kBit).size(), total);
}

} // namespace
} // namespace korveld::editor
