// Device usage marks of the device list: contacts and outputs in the bit
// areas, function operands in the byte and word areas.
#include "LadderSketch.h"

#include "ladder/CLadderFacade.h"

#include <gtest/gtest.h>

#include <vector>

namespace korveld::ladder {
namespace {

using sketch::Build;

constexpr std::uint16_t kAreaSize = 2048;
constexpr int kAreas = 20;

// Every area kAreaSize units, one after the other.
struct Marks {
    Marks()
    {
        for (int a = 0; a < kAreas; ++a) {
            table.push_back(static_cast<std::uint16_t>(a * kAreaSize));
            table.push_back(kAreaSize);
        }
    }
    [[nodiscard]] std::uint8_t At(int area, int unit) const { return bytes[area * kAreaSize + unit]; }
    // Units that carry a mark, as (area, unit, mark).
    [[nodiscard]] std::vector<std::tuple<int, int, int>> Used() const
    {
        std::vector<std::tuple<int, int, int>> out;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i])
                out.emplace_back(static_cast<int>(i / kAreaSize), static_cast<int>(i % kAreaSize), bytes[i]);
        return out;
    }
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kAreas * kAreaSize);
    std::vector<std::uint16_t> table;
};

using Used = std::vector<std::tuple<int, int, int>>;

Used BitMarks(const CLadderProgram& p)
{
    Marks m;
    CLadderFacade f;
    f.Attach(const_cast<CLadderProgram*>(&p));
    f.MarkUsedDevices(m.bytes, m.table);
    return m.Used();
}

// R010 is bit 0 of relay word 01: unit 16 of area 1.
TEST(DeviceUsage, OutputsDrivenTwiceAndContacts)
{
    EXPECT_EQ(BitMarks(*Build({{"X000 | R010"}, {"X001 | R010"}})),
              (Used{{0, 0, 1}, {0, 1, 1}, {1, 16, 2 | 8}}));
    EXPECT_EQ(BitMarks(*Build({{"R010 | R010"}, {"/R010 | Y020"}})),
              (Used{{0, 32, 2}, {1, 16, 1 | 2}}));
}

TEST(DeviceUsage, TimersAndCountersShareTheExtendedArea)
{
    EXPECT_EQ(BitMarks(*Build({{"T005 T405 | Y000"}})), (Used{{0, 0, 2}, {8, 5, 1}, {8, 517, 1}}));
    // Only the top part of a multi-row instruction marks; a second counter
    // coil of the same number is marked again.
    EXPECT_EQ(BitMarks(*Build({{"X000 | C005 10", "X001 | +"}, {"X002 | C005 10", "X003 | +"}})),
              (Used{{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {8, 5, 4 | 8}}));
}

TEST(DeviceUsage, TextEntriesMarkNothing)
{
    auto p = Build({{"R010 | R011"}});
    p->GetCircuit(0)->GetRow(0)->GetCell(0)->SetEnteredAsText(true);
    p->GetCircuit(0)->GetRow(0)->Box()->SetEnteredAsText(true);
    EXPECT_EQ(BitMarks(*p), Used{});
}

TEST(DeviceUsage, NumbersOutsideTheirAreaAreSkipped)
{
    auto p = Build({{"R010 R170 | R010"}});
    Marks m;
    // Relay area of 16 units (R000-R00F) right before the L area.
    m.table[2] = 100;
    m.table[3] = 16;
    m.table[6] = 116;
    m.table[7] = 4;
    m.table[2 * 2] = 0xFFFF;
    m.table[2 * 2 + 1] = 0xFFFF;
    m.bytes.assign(120, 0);
    p->MarkUsedDevices(m.bytes, m.table);
    EXPECT_EQ(std::count(m.bytes.begin(), m.bytes.end(), 0), 120);
    // A short area table and a short mark array are not written past either.
    std::vector<std::uint8_t> tiny(3);
    const std::uint16_t oneArea[] = {0, 2048};
    Build({{"X010 R010 | Y000"}})->MarkUsedDevices(tiny, oneArea);
    EXPECT_EQ(tiny, (std::vector<std::uint8_t>{2, 0, 0}));
}

TEST(DeviceUsage, WordOperandsOfFunctions)
{
    auto p = Build({{"X000 | FL000 D001 d002"}, {"X001 | FL000 D001 D003"}});
    Marks m;
    p->MarkFunctionDevicesB(m.bytes, m.table);
    // The indirect d002 counts as its direct register.
    EXPECT_EQ(m.Used(), (Used{{0, 1, 2 | 8}, {0, 2, 1}, {0, 3, 1}}));
    Marks bytes;
    p->MarkFunctionDevicesA(bytes.bytes, bytes.table);
    EXPECT_EQ(bytes.Used(), Used{});
}

TEST(DeviceUsage, ByteOperandsOfFunctions)
{
    auto p = Build({{"X000 | FL002 R17H R17L"}});
    Marks m;
    p->MarkFunctionDevicesA(m.bytes, m.table);
    EXPECT_EQ(m.Used(), (Used{{1, 30, 1}, {1, 31, 2}}));
    Marks words;
    p->MarkFunctionDevicesB(words.bytes, words.table);
    EXPECT_EQ(words.Used(), Used{});
}

} // namespace
} // namespace korveld::ladder
