// The remote I/O table's text form in the grid, its rebuild into the 256
// bytes, the duplicate check, the input data checks and the print pages.
// Tables are put together byte by byte: per channel IN code, IN count, OUT
// code, OUT count, 16 bits low byte first; X/Y word w is code 0x3000 + 2w,
// I/O word w code 0x3600 + 2w.

#include "tables/RioInputData.h"
#include "tables/RioTable.h"
#include "tables/RioTableStrings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korveld::tables {
namespace {

void Put(RioTableBytes& t, int channel, int field, std::uint16_t v)
{
    const std::size_t at = static_cast<std::size_t>(channel) * 8 + static_cast<std::size_t>(field) * 2;
    t[at] = static_cast<std::uint8_t>(v & 0xFF);
    t[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// ch 00 IN X10W x4; ch 01 OUT Y12W x1; ch 10 IN X27W x3 (words 23-25);
// ch 1F OUT O00W x2.
RioTableBytes Fixture()
{
    RioTableBytes t{};
    t[0] = 0x10, t[1] = 0x30, t[2] = 0x04, t[3] = 0x00;
    t[8 + 4] = 0x14, t[8 + 5] = 0x30, t[8 + 6] = 0x01;
    t[128] = 0x2E, t[129] = 0x30, t[130] = 0x03;
    t[248 + 4] = 0x00, t[248 + 5] = 0x36, t[248 + 6] = 0x02;
    return t;
}

platform::GridCells Grid()
{
    platform::GridCells g;
    SetupRioGrid(g);
    return g;
}

TEST(RioTable, TheTableShowsInBothHalvesOfTheGrid)
{
    platform::GridCells g = Grid();
    EXPECT_EQ(g.TextMatrix(0, 1), "IN address");
    EXPECT_EQ(g.TextMatrix(16, 0), "0F");
    EXPECT_EQ(g.TextMatrix(1, 6), "10");
    FillRioGrid(g, Fixture(), 0, false);
    EXPECT_EQ(g.TextMatrix(1, 1), "X10W~X13W");
    EXPECT_EQ(g.TextMatrix(1, 2), "4");
    EXPECT_EQ(g.TextMatrix(2, 3), "Y12W") << "one word shows its start only";
    EXPECT_EQ(g.TextMatrix(1, 7), "X27W~X31W") << "channel 10 is the first record of the second half";
    EXPECT_EQ(g.TextMatrix(1, 8), "3");
    EXPECT_EQ(g.TextMatrix(16, 9), "O00W~O01W");
    EXPECT_EQ(g.TextMatrix(2, 1), "");
    EXPECT_EQ(g.TextMatrix(2, 2), "") << "an empty range leaves its cells empty";

    RioTableBytes back{};
    RioGridToTable(g, 0, back);
    EXPECT_EQ(back, Fixture());
}

TEST(RioTable, RangesOutsideTheRegisterWordsAreShownByTheirRawCode)
{
    RioTableBytes t{};
    Put(t, 0, 0, 0x0020); // D010, not a register word
    Put(t, 0, 1, 1);
    Put(t, 1, 2, 0x3602); // O01W
    Put(t, 1, 3, 1);
    Put(t, 2, 0, 0x3011); // an odd code, which no word text names exactly
    Put(t, 2, 1, 3);
    for (bool online : {false, true}) {
        SCOPED_TRACE(online);
        platform::GridCells g = Grid();
        FillRioGrid(g, t, 0, online);
        EXPECT_EQ(g.TextMatrix(1, 1), "0020H");
        EXPECT_EQ(g.TextMatrix(1, 2), "1");
        EXPECT_EQ(g.TextMatrix(2, 3), "O01W");
        EXPECT_EQ(g.TextMatrix(3, 1), "3011H");
        EXPECT_TRUE(CheckRioDuplicates(g).Passed()) << "a raw code claims no register word";
        RioTableBytes back{};
        RioGridToTable(g, 0, back);
        EXPECT_EQ(back, t);
    }
    // The input dialog offers nothing of a raw range.
    const RioInputFields f = RioPresetFromCells({"0020H", "1", "Y12W", "1"});
    EXPECT_EQ(f.inAddress + f.inWords, "");
    EXPECT_EQ(f.outAddress, "12");
    EXPECT_EQ(f.kind, 0);
}

TEST(RioTable, RangesTheConfigurationCannotNameAreCheckedBeforeUse)
{
    RioTableBytes t{};
    Put(t, 0, 0, 0x30FE); // XF7W, and a count that runs past the address space
    Put(t, 0, 1, 0xFFFF);
    Put(t, 1, 0, 0xFFFF); // a code without a text
    Put(t, 1, 1, 2);
    platform::GridCells g = Grid();
    FillRioGrid(g, t, 0, false);
    EXPECT_EQ(g.TextMatrix(1, 1), "XF7W");
    EXPECT_EQ(g.TextMatrix(1, 2), "65535");
    EXPECT_EQ(g.TextMatrix(2, 1), "FFFFH");
    EXPECT_EQ(g.TextMatrix(2, 2), "2");
    // What is shown converts back to what was read.
    RioTableBytes back{};
    RioGridToTable(g, 0, back);
    EXPECT_EQ(back, t);
}

TEST(RioTable, TheDuplicateCheckNamesEveryWordClaimedTwice)
{
    platform::GridCells g = Grid();
    FillRioGrid(g, Fixture(), 0, false);
    RioDuplicateResult r = CheckRioDuplicates(g);
    ASSERT_EQ(r.units, std::vector<int>{10});
    EXPECT_TRUE(r.outside.empty());
    EXPECT_EQ(DualAddressText(r, "-"), "Z12W");

    // I/O words count from unit 128 and show with "?".
    g.SetTextMatrix(3, 1, "I05W~I07W");
    g.SetTextMatrix(3, 2, "3");
    g.SetTextMatrix(4, 9, "O06W~O10W");
    g.SetTextMatrix(4, 10, "3");
    r = CheckRioDuplicates(g);
    EXPECT_EQ(r.units, (std::vector<int>{10, 128 + 6, 128 + 7}));
    EXPECT_EQ(DualAddressText(r, "-"), "Z12W\r\n?06W\r\n?07W");

    g.SetTextMatrix(1, 3, "Y12W");
    g.SetTextMatrix(1, 4, "1");
    EXPECT_EQ(CheckRioDuplicates(g).units.size(), 3u) << "a channel's own IN and OUT share the units too";
}

TEST(RioTable, TheDuplicateCheckClipsRangesToTheTableAndReportsTheRest)
{
    // As read from a file: an I/O range of 40 words from IF0W runs 8 units
    // past the last one.
    RioTableBytes t{};
    Put(t, 0x1F, 0, 0x36F0);
    Put(t, 0x1F, 1, 40);
    Put(t, 0x1E, 2, 0x36FE); // OF7W x1, inside and claimed twice
    Put(t, 0x1E, 3, 1);
    platform::GridCells g = Grid();
    FillRioGrid(g, t, 0, false);
    const RioDuplicateResult r = CheckRioDuplicates(g);
    EXPECT_EQ(r.units, std::vector<int>{255});
    ASSERT_EQ(r.outside.size(), 1u);
    EXPECT_EQ(r.outside[0].channel, 0x1F);
    EXPECT_TRUE(r.outside[0].in);
    EXPECT_FALSE(r.Passed());
    EXPECT_EQ(DualAddressText(r, "Out:"), "?F7W\r\n\r\nOut:\r\n1F " + g.TextMatrix(16, 7));
}

struct InputCase {
    const char* inAddress;
    const char* inWords;
    const char* outAddress;
    const char* outWords;
    std::optional<std::uint32_t> refused;
    RioInputFocus focus;
};

TEST(RioInputData, TheOkChecksRefuseInTheirOrder)
{
    using F = RioInputFocus;
    const InputCase cases[] = {
        {"", "3", "", "", str::kRioSpecifyAddress, F::InAddress},
        {"10", "", "", "", str::kRioSpecifyWords, F::InWords},
        {"", "", "", "2", str::kRioSpecifyAddress, F::OutAddress},
        {"", "", "10", "", str::kRioSpecifyWords, F::OutWords},
        {"G0", "1", "", "", str::kRioIllegalAddress, F::InAddress},
        {"18", "1", "", "", str::kRioIllegalAddress, F::InAddress},
        {"10", "0", "", "", str::kRioWordsIllegal, F::InWords},
        {"10", "16", "", "", str::kRioWordsIllegal, F::InWords},
        {"F7", "2", "", "", str::kRioExceedsLimit, F::InWords},
        {"", "", "F7", "2", str::kRioExceedsLimit, F::OutWords},
        {"00", "15", "20", "2", str::kRioWordsOver16, F::InWords},
        {"00", "10", "20", "6", std::nullopt, F::InAddress},
        {"F7", "1", "", "", std::nullopt, F::InAddress},
        {"5", "3", "", "", std::nullopt, F::InAddress},
        {"", "", "", "", std::nullopt, F::InAddress},
    };
    for (const InputCase& c : cases) {
        RioInputFields f{c.inAddress, c.inWords, c.outAddress, c.outWords, 0};
        const auto r = CheckRioInput(f, 0);
        SCOPED_TRACE(std::string(c.inAddress) + "/" + c.inWords + " " + c.outAddress + "/" + c.outWords);
        ASSERT_EQ(r.has_value(), c.refused.has_value());
        if (r) {
            EXPECT_EQ(r->message, *c.refused);
            EXPECT_EQ(r->focus, c.focus);
        }
    }
}

TEST(RioInputData, RangeLabelsAndCellsFollowTheInput)
{
    EXPECT_EQ(RioRangeLabel("5", "3", true, 0, 0), "W~X07W");
    EXPECT_EQ(RioRangeLabel("10", "4", false, 1, 0), "W~O13W");
    EXPECT_EQ(RioRangeLabel("F7", "1", true, 0, 0), "W");
    // (s + n - 1) / 8 as "%X": an end past the last word is not wrapped.
    EXPECT_EQ(RioRangeLabel("F7", "15", true, 0, 0), "W~X115W");
    EXPECT_EQ(RioRangeLabel("F0", "8", false, 0, 0), "W~YF7W");
    EXPECT_EQ(RioRangeLabel("F1", "8", false, 0, 0), "W~Y100W");
    EXPECT_EQ(RioRangeLabel("", "4", true, 0, 0), "W");
    EXPECT_EQ(RioRangeLabel("1Z", "4", true, 0, 0), "W");

    const RioChannelCells c = RioCellsFromInput({"5", "3", "f7", "01", 0});
    EXPECT_EQ(c, (RioChannelCells{"X05W~X07W", "3", "YF7W", "1"}));
    EXPECT_EQ(RioCellsFromInput({"10", "05", "", "", 1}), (RioChannelCells{"I10W~I14W", "5", "", ""}));
}

// A side shown by its raw code is offered empty; left so, it keeps its cells,
// whatever the other side becomes. Filled, or emptied by a change of kind, it
// follows the input.
TEST(RioInputData, AnUntouchedRawRangeKeepsItsCells)
{
    const RioChannelCells before{"3011H", "1", "Y20W", "1"};
    const RioInputFields preset = RioPresetFromCells(before);
    EXPECT_EQ(preset, (RioInputFields{"", "", "20", "1", 0}));
    struct Case {
        RioInputFields result;
        RioChannelCells after;
    };
    for (const Case& c : {Case{preset, before},
                          Case{{"", "", "21", "2", 0}, {"3011H", "1", "Y21W~Y22W", "2"}},
                          Case{{"", "", "", "", 0}, {"3011H", "1", "", ""}},
                          Case{{"30", "1", "20", "1", 0}, {"X30W", "1", "Y20W", "1"}},
                          Case{{"", "", "", "", 1}, {"", "", "", ""}}}) {
        SCOPED_TRACE(c.result.outAddress + "/" + c.result.outWords + " kind " + std::to_string(c.result.kind));
        EXPECT_EQ(RioCellsAfterInput(before, preset, c.result), c.after);
    }
    const RioChannelCells both{"FFFFH", "2", "3100H", "1"};
    EXPECT_EQ(RioCellsAfterInput(both, RioPresetFromCells(both), RioPresetFromCells(both)), both);
}

TEST(RioInputData, ThePresetKeepsTheRegisterKindOfTheChannel)
{
    EXPECT_EQ(RioPresetFromCells({"X10W~X13W", "4", "", ""}), (RioInputFields{"10", "4", "", "", 0}));
    EXPECT_EQ(RioPresetFromCells({"I10W", "1", "O20W", "1"}).kind, 1);
    // Without an IN range the OUT range's letter decides: an unchanged OK
    // must not move an I/O output range into the X/Y registers.
    const RioChannelCells io{"", "", "O20W~O21W", "2"};
    const RioInputFields preset = RioPresetFromCells(io);
    EXPECT_EQ(preset, (RioInputFields{"", "", "20", "2", 1}));
    EXPECT_EQ(RioCellsFromInput(preset), io);
}

TEST(RioTable, PrintLinesSplitIntoPagesWithTheTitleRowRepeated)
{
    const auto pages = RioPrintPages(20);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].first, 0);
    EXPECT_EQ(pages[0].count, 19);
    EXPECT_EQ(pages[1].first, 19);
    EXPECT_EQ(pages[1].count, 13);
    EXPECT_EQ(RioPrintPages(33).size(), 1u);
    EXPECT_EQ(RioPrintPages(2).size(), 32u);
    EXPECT_TRUE(RioPrintPages(1).empty()) << "no room for a line under the title row";
    EXPECT_TRUE(RioPrintPages(0).empty());

    platform::GridCells g = Grid();
    FillRioGrid(g, Fixture(), 0, false);
    const auto lines = RioPrintLines(g);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], (std::array<std::string, 5>{"00", "X10W~X13W", "4", "", ""}));
    EXPECT_EQ(lines[16], (std::array<std::string, 5>{"10", "X27W~X31W", "3", "", ""}));
}

} // namespace
} // namespace korveld::tables
