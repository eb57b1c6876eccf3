// The ON/OFF trace configuration block and the checks of its dialog, and the
// system composition cells, against values worked out by hand from the block
// layout, the device numbering and the module code table.
#include "monitors/CompositionLayout.h"
#include "monitors/COnOffTraceCore.h"
#include "monitors/MonitorStrings.h"
#include "monitors/TraceChartLayout.h"
#include "monitors/TraceConfig.h"
#include "monitors/TraceStrings.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace korveld::monitors;
using Box = TraceConfigProblem::Box;

namespace {

// Flattens a block into the byte order the expected tables use: the words first, each high byte
// before low, so 0x08F0 becomes 08 F0, then the tail bytes unchanged. Sixteen words and twelve
// tail bytes make 44 bytes.
std::vector<std::uint8_t> Wire(const TraceConfigBlock& b)
{
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : b.words)
        out.insert(out.end(), {static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
    out.insert(out.end(), b.tail.begin(), b.tail.end());
    return out;
}

} // namespace

// Channel i uses words[2*i] for its address and words[2*i+1] for its set value, while its kind
// sits in tail[i]. The kind depends on both the form of the address and the trigger tick: a ticked
// bit gives 3 and an unticked one 1, D012 ticked gives 4 and X01W unticked 2.
TEST(TraceConfig, EveryChannelKindAndOptionEncodes)
{
    TraceDialogSettings s;
    s.trigger = {1, 0, 1, 0, 1, 0, 0, 0};
    s.address = {"X00F", "R170", "D012", "X01W", "R17L", "X01H", "", ""};
    // Negative and unsigned spellings share one 16-bit word: -2 is stored as 0xFFFE and 65535 as
    // 0xFFFF.
    s.setValue = {"", "", "-2", "", "65535", "", "", ""};
    s.sampling = 5;
    s.combination = 1;
    s.tracePoint = 2;
    s.timing = 1;
    TraceConfigBlock block{};
    block.words[15] = 0x1234; // channel 8's set value, left as it was
    EncodeTraceConfig(s, block);
    const std::vector<std::uint8_t> expected = {
        0x00, 0x0F, 0x00, 0x00, // X00F: bit 0x000F
        0x08, 0xF0, 0x00, 0x00, // R170: bit 0x08F0
        0x00, 0x24, 0xFF, 0xFE, // D012: address 0x0024, -2
        0x30, 0x02, 0x00, 0x00, // X01W: address 0x3002
        0x31, 0x1F, 0xFF, 0xFF, // R17L: address 0x311F, 65535
        0x30, 0x02, 0x00, 0x00, // X01H: address 0x3002
        0x00, 0x00, 0x00, 0x00, // empty
        0x00, 0x00, 0x12, 0x34, // empty, the old set value kept
        3, 1, 4, 2, 8, 10, 0, 0, // kinds
        6, 0, 0, 3,              // 1 s, trace down, OR, cross move
    };
    EXPECT_EQ(Wire(block), expected);
}

// Each radio index is stored as index + 1 while it is in range. Outside the range, sampling,
// timing and combination fall back to 1, but the trace point falls back to 2.
TEST(TraceConfig, RadiosOutsideTheirRangeFallBack)
{
    // The fields are not in byte order: the four bytes hold sampling, timing, combination and
    // trace point, so tracePoint, second here, is checked against the last byte.
    struct Case {
        int sampling, tracePoint, timing, combination;
        std::array<std::uint8_t, 4> bytes;
    };
    // The first and third rows step just below and just above the ranges. The second, all zeros,
    // shows that a trace point of 0 is a real choice stored as 1, not a fallback to 2.
    for (const Case& c : {Case{-1, -1, -1, -1, {1, 1, 1, 2}}, Case{0, 0, 0, 0, {1, 1, 1, 1}},
                          Case{6, 3, 2, 2, {1, 1, 1, 2}}, Case{1, 1, 0, 0, {2, 1, 1, 2}}}) {
        TraceDialogSettings s;
        s.sampling = c.sampling;
        s.tracePoint = c.tracePoint;
        s.timing = c.timing;
        s.combination = c.combination;
        TraceConfigBlock block{};
        EncodeTraceConfig(s, block);
        EXPECT_EQ((std::array<std::uint8_t, 4>{block.tail[8], block.tail[9], block.tail[10], block.tail[11]}), c.bytes)
            << c.sampling << " " << c.tracePoint;
    }
}

// The box needs both a ticked trigger and an address read as a word. X000 is a single bit and an
// empty box has no kind, so neither enables it even when ticked.
TEST(TraceConfig, SetValueBoxFollowsTriggerAndWordAccess)
{
    struct Case {
        const char* address;
        int trigger;
        bool enabled;
    };
    for (const Case& c : {Case{"D012", 1, true}, Case{"R17L", 1, true}, Case{"X01W", 1, true},
                          Case{"D012", 0, false}, Case{"X000", 1, false}, Case{"", 1, false}}) {
        TraceDialogSettings s;
        s.address[3] = c.address;
        s.trigger[3] = c.trigger;
        EXPECT_EQ(IsSetValueEnabled(s, 3), c.enabled) << c.address << c.trigger;
    }
}

// The row with neither address nor tick must complain about the address, which fixes that check
// ahead of the one for a missing trigger. Channels are zero-based: a problem on channel 3 is
// reported as 2. With no address at all, the ticked channel is named, or channel 0 if none is
// ticked; with no trigger, the channel that has an address is named.
TEST(TraceConfig, OkChecksInOrder)
{
    struct Case {
        const char* name;
        std::array<int, 8> trigger;
        std::array<const char*, 8> address;
        std::array<const char*, 8> setValue;
        Box box;
        int channel;
        std::uint32_t message;
    };
    const std::array<const char*, 8> none{"", "", "", "", "", "", "", ""};
    const std::vector<Case> cases = {
        {"no address, channel 3 ticked", {0, 0, 1, 0, 0, 0, 0, 0}, none, none, Box::Address, 2,
         str::kTraceSpecifyAddress},
        {"no address, none ticked", {}, none, none, Box::Address, 0, str::kTraceSpecifyAddress},
        {"no trigger", {}, {"", "X000", "", "", "", "", "", ""}, none, Box::Trigger, 1, str::kTraceSpecifyTrigger},
        {"ticked without address", {1, 0, 0, 1, 0, 0, 0, 0}, {"X000", "", "", "", "", "", "", ""}, none,
         Box::Address, 3, str::kTraceSpecifyAddress},
        {"illegal address", {1, 0, 0, 0, 0, 0, 0, 0}, {"X000", "Q9999", "", "", "", "", "", ""}, none, Box::Address,
         1, str::kIllegalAddress},
        {"register trigger without set value", {1, 0, 0, 0, 0, 0, 0, 0}, {"D012", "", "", "", "", "", "", ""}, none,
         Box::SetValue, 0, str::kTraceInputSetValue},
        {"register without trigger needs none", {1, 0, 0, 0, 0, 0, 0, 0}, {"X000", "d012", "", "", "", "", "", ""},
         none, Box::None, 0, 0},
        {"set value out of range", {1, 0, 0, 0, 0, 0, 0, 0}, {"D012", "", "", "", "", "", "", ""},
         {"70000", "", "", "", "", "", "", ""}, Box::SetValue, 0, str::kTraceSetValueIllegal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each row, since validation writes normalised addresses back into the
        // settings it is given.
        TraceDialogSettings s;
        s.trigger = c.trigger;
        for (int i = 0; i < 8; ++i) {
            s.address[static_cast<std::size_t>(i)] = c.address[static_cast<std::size_t>(i)];
            s.setValue[static_cast<std::size_t>(i)] = c.setValue[static_cast<std::size_t>(i)];
        }
        const TraceConfigProblem p = ValidateTraceConfig(s);
        EXPECT_EQ(p.box, c.box);
        // The row that passes has no channel or message to compare; its zeros only fill the
        // fields.
        if (!p.Ok()) {
            EXPECT_EQ(p.channel, c.channel);
            EXPECT_EQ(p.message, c.message);
        }
    }
}

// ValidateTraceConfig changes its argument, so it has to run before EncodeTraceConfig for the
// block to be built from the upper-case address. The kind is checked as well as the address word,
// because x00f must not be taken for a word address.
TEST(TraceConfig, LowerCaseBitAddressIsNormalisedAndStaysABit)
{
    TraceDialogSettings s;
    s.trigger[0] = 1;
    s.address[0] = "x00f";
    ASSERT_TRUE(ValidateTraceConfig(s).Ok());
    EXPECT_EQ(s.address[0], "X00F");
    TraceConfigBlock block{};
    EncodeTraceConfig(s, block);
    EXPECT_EQ(block.tail[0], kTraceKindBitTrigger);
    EXPECT_EQ(block.words[0], 0x000F);
}

// The arguments are the codes stored in the block, sampling 1 to 6 and trace point 1 to 3, not the
// zero-based radio indices. With 80 samples, sampling 4 and point 1 put the trigger 4 samples
// before the end, at 76. A code outside either range gives -1.
TEST(TraceChart, TriggerIndexBySamplingAndTracePoint)
{
    struct Case {
        std::uint8_t sampling, point;
        int index;
    };
    for (const Case& c : {Case{1, 1, 78}, Case{1, 2, 61}, Case{1, 3, 70}, Case{2, 2, 42}, Case{3, 3, 60},
                          Case{4, 1, 76}, Case{6, 2, 4}, Case{5, 3, 40}, Case{0, 1, -1}, Case{7, 1, -1},
                          Case{4, 0, -1}, Case{4, 4, -1}})
        EXPECT_EQ(TraceTriggerIndex(c.sampling, c.point, 80), c.index) << int(c.sampling) << " " << int(c.point);
}

// A full block is a 12-byte header and 80 two-byte samples: 12 + 80 * 2 = 172. The lengths tried
// lie on both sides of the header's end and of that total, and a status byte of 2 does not rescue
// a wrong length.
TEST(TraceChart, OnlyAWholeBlockIsTakenAndItsCountIsHeld)
{
    TraceChannelData d;
    for (const std::size_t length : {0u, 11u, 12u, 100u, 171u, 173u}) {
        std::vector<std::uint8_t> reply(length, 0);
        // An empty reply has no status byte to set.
        if (length > 0)
            reply[0] = 2;
        EXPECT_FALSE(COnOffTraceCore::DecodeBlock(reply, d)) << length;
    }
    std::vector<std::uint8_t> reply(172, 0);
    reply[0] = 2;
    // The count is stored high byte first at offsets 10 and 11, so 01 00 reads as 256 and is held
    // to 80, the number of samples the block has room for.
    reply[10] = 0x01; // 256 samples claimed
    reply[12] = 0x80;
    reply[13] = 0x01;
    // The last sample, index 79, starts at 12 + 79 * 2 = 170.
    reply[170] = 0xAB;
    reply[171] = 0xCD;
    ASSERT_TRUE(COnOffTraceCore::DecodeBlock(reply, d));
    EXPECT_EQ(d.count, 80);
    EXPECT_EQ(d.samples[0], 0x8001);
    EXPECT_EQ(d.samples[79], 0xABCD);
}

TEST(TraceChart, BeforeAnyConfigurationTheHeaderIsUnsetAndTheGridHas32Lines)
{
    // A host with no port and no connection is enough here, as the test configures and draws but
    // starts no trace. WaitForRequests reports at once that nothing is outstanding.
    struct NoHost final : IMonitorHost {
        [[nodiscard]] std::shared_ptr<korveld::comm::CPlcPort> Port() const override { return nullptr; }
        [[nodiscard]] bool IsConnected() const override { return false; }
        void ShowCommError() override {}
        void RearmCommError() override {}
        void SetStatus(int, std::uint32_t) override {}
        void SetStatusIdle() override {}
        bool WaitForRequests(const std::atomic<int>&) override { return true; }
    } host;
    // Declared after the host it is given, so it is destroyed first.
    COnOffTraceCore core(host);
    EXPECT_FALSE(core.CanStart());
    EXPECT_EQ(TraceHeaderText(core), "[Trace configration > Unset]");
    const TraceChart chart = LayoutTraceChart(core, 8, 16);
    EXPECT_EQ(chart.gridLines, 32);
    EXPECT_EQ(chart.triggerLine, -1);
    // Configured with no channel: still 32, none of them the trigger.
    TraceConfigBlock block{};
    TraceDialogSettings s = DefaultTraceSettings();
    EncodeTraceConfig(s, block);
    core.ApplyConfiguration(s, block);
    // Having a configuration is not enough to leave the 32-line grid; a channel must be configured
    // too.
    EXPECT_EQ(LayoutTraceChart(core, 8, 16).gridLines, 32);
    EXPECT_EQ(TraceHeaderText(core), "[Trace configration > 1scan/Trace up/AND/After]");
}

namespace {

// Builds the 16 racks of 8 slots as one array indexed rack * 8 + slot, so rack 15, slot 3 is byte
// 123. Slots not listed stay 0, which means empty. The index is not checked: rack must be 0 to 15
// and slot 0 to 7.
std::array<std::uint8_t, 128> Codes(std::initializer_list<std::tuple<int, int, int>> slots)
{
    std::array<std::uint8_t, 128> b{};
    for (const auto& [rack, slot, code] : slots)
        b[static_cast<std::size_t>(rack * 8 + slot)] = static_cast<std::uint8_t>(code);
    return b;
}

// Gives the picture alone; whether the cell is empty or unused is told by its kind, which the
// tests check separately.
int Picture(const CompositionCells& c, int rack, int slot)
{
    return c[static_cast<std::size_t>(rack)][static_cast<std::size_t>(slot)].module;
}

} // namespace

TEST(Composition, ModulesSpanRacksAndStopAtTheLast)
{
    // Raw 7 is module 11: Y over 2 racks, then X over 2.
    const auto cells = BuildCompositionCells(Codes({{0, 0, 7}, {15, 3, 2}, {5, 1, 200}, {6, 2, 17}, {6, 3, 54}}));
    EXPECT_EQ(Picture(cells, 0, 0), pic::kY);
    EXPECT_EQ(Picture(cells, 1, 0), pic::kY);
    EXPECT_EQ(Picture(cells, 2, 0), pic::kX);
    EXPECT_EQ(Picture(cells, 3, 0), pic::kX);
    // Kind -1 marks a rack with nothing in it, whereas kind 0 is an empty slot in a rack that
    // holds a module elsewhere, as in rack 15 below.
    EXPECT_EQ(cells[4][0].kind, -1);
    // Raw 2 (X over 2 racks) in rack 15 marks rack 15 only.
    EXPECT_EQ(Picture(cells, 15, 3), pic::kX);
    for (int s : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(cells[15][static_cast<std::size_t>(s)].kind, 0) << s;
    // Racks 7 to 14 stay unused although rack 15 after them is occupied.
    for (int r = 7; r < 15; ++r)
        EXPECT_EQ(cells[static_cast<std::size_t>(r)][0].kind, -1) << r;
    // A code the table has no entry for shows as unknown.
    EXPECT_EQ(cells[5][1].kind, 1);
    EXPECT_EQ(Picture(cells, 5, 1), pic::kUnknown);
    // SPi with its digit (raw 17 is module 14: digit 2), and the network module at its size.
    EXPECT_EQ(cells[6][2].kind, 2);
    EXPECT_EQ(Picture(cells, 6, 2), pic::kSPi);
    // Digit pictures are consecutive, so digit 2 is one past kDigit1.
    EXPECT_EQ(cells[6][2].digit, pic::kDigit1 + 1);
    EXPECT_EQ(cells[6][2].height, 48);
    EXPECT_EQ(Picture(cells, 6, 3), pic::kNetwork);
    EXPECT_EQ(cells[6][3].height, 74);
}

// Runs through the whole byte range in the very last cell, byte 127, where a module spanning
// several racks has no rack left to continue into. Raw codes 0, 4, 11 and 15 must leave the cell
// without a module, and the others must all give some picture, if only the unknown one.
TEST(Composition, EveryRawCodeGivesAPictureOrNothing)
{
    for (int code = 0; code < 256; ++code) {
        const auto cells = BuildCompositionCells(Codes({{15, 7, code}}));
        const CompositionCell& c = cells[15][7];
        const bool empty = code == 0 || code == 4 || code == 11 || code == 15;
        EXPECT_EQ(c.kind == 0 || c.kind == -1, empty) << code;
        if (!empty)
            EXPECT_NE(c.module, pic::kNone) << code;
    }
}

// The first argument is the number of racks side by side. Racks fill a row from left to right: x
// is 10 + (rack % columns) * 200 and y is (rack / columns) * 300. With four columns, rack 15 is
// column 3 of row 3, at 610 and 900.
TEST(Composition, RackOriginsFollowTheColumnStyle)
{
    const auto one = RackOrigins(1, 200, 300);
    EXPECT_EQ(one[15].x, 10);
    EXPECT_EQ(one[15].y, 15 * 300);
    const auto two = RackOrigins(2, 200, 300);
    EXPECT_EQ(two[1].x, 210);
    EXPECT_EQ(two[1].y, 0);
    EXPECT_EQ(two[2].x, 10);
    EXPECT_EQ(two[2].y, 300);
    EXPECT_EQ(two[15].y, 7 * 300);
    const auto four = RackOrigins(4, 200, 300);
    EXPECT_EQ(four[3].x, 610);
    EXPECT_EQ(four[4].x, 10);
    EXPECT_EQ(four[4].y, 300);
    EXPECT_EQ(four[15].x, 610);
    EXPECT_EQ(four[15].y, 900);
}
