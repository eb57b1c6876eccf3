// The address map: its .kam lines, the check's messages, and the device
// usage the check keeps (every device of the address space exactly once).

#include "tables/CAddressMap.h"

#include "plcdef/DeviceAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <stdlib.h>

namespace korveld::tables {
namespace {

using Pairs = std::vector<std::string>;

TEST(AddressMap, LinesSplitAtTheFirstCommaAndWriteBackAsTheyWere)
{
    const struct {
        std::string text;
        Pairs pairs;
    } cases[] = {
        {"", {}},
        {"START,X001\n", {"START", "X001"}},
        {"START,X001\r\nLAMP,Y011", {"START", "X001", "LAMP", "Y011"}},
        {"A,B,C\n", {"A", "B,C"}},
        {"X000,Y010\r\nA,B,C\nNOCOMMA\n,lead\n", {"X000", "Y010", "A", "B,C", "", "NOCOMMA", "", "lead"}},
        {"NOCOMMA\n", {"", "NOCOMMA"}},
        {",\n\n", {"", "", "", ""}},
        {" lead, X001\n", {" lead", " X001"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CAddressMap::Parse(c.text), c.pairs) << c.text;
        // What was read is written in the one form "%s,%s\n".
        EXPECT_EQ(CAddressMap::Parse(CAddressMap::Format(c.pairs)), c.pairs) << c.text;
    }
    EXPECT_EQ(CAddressMap::Format({"START", "X001", "", ""}), "START,X001\n,\n");
    EXPECT_FALSE(CAddressMap::ReadFile("/nonexistent/map.kam"));
}

// The grid has a row for at most 32,766 pairs: a map of more is refused
// whole, however few bytes it has, a last line without its line feed counted.
TEST(AddressMap, AMapOfMorePairsThanTheGridHoldsIsRefused)
{
    std::string folder = (std::filesystem::temp_directory_path() / "korveld_kam_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const auto lines = [](std::size_t n, const std::string& last) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += ",\n";
        return text + last;
    };
    const struct {
        const char* what;
        std::string text;
        std::optional<std::size_t> pairs;
    } cases[] = {
        {"full", lines(kMaxAddressMapPairs, ""), kMaxAddressMapPairs},
        {"full, the last line without its end", lines(kMaxAddressMapPairs - 1, "S,X000"), kMaxAddressMapPairs},
        {"one pair more", lines(kMaxAddressMapPairs + 1, ""), std::nullopt},
        {"one more without its end", lines(kMaxAddressMapPairs, "S,X000"), std::nullopt},
        {"40,000 pairs", lines(40000, ""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/map.kam";
        std::ofstream(path, std::ios::binary) << c.text;
        const auto read = CAddressMap::ReadFile(path);
        ASSERT_EQ(read.has_value(), c.pairs.has_value());
        if (read) {
            EXPECT_EQ(read->size(), 2 * *c.pairs);
        }
    }
    std::filesystem::remove_all(folder);
}

// A name or an address holds what the map's input dialog takes, 32,767
// characters of the code page (a double-byte character is one); a map with a
// longer one is refused whole.
TEST(AddressMap, ANameOrAddressLongerThanTheMapsEditorTakesIsRefused)
{
    std::string folder = (std::filesystem::temp_directory_path() / "korveld_kam_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    constexpr std::size_t kMax = kMaxAddressMapFieldChars;
    const std::string wide = "\x82\xA0"; // one double-byte character
    const auto repeat = [](const std::string& piece, std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += piece;
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        bool read;
    } cases[] = {
        {"the longest name", "S,X000\n" + std::string(kMax, 'N') + ",X001\n", true},
        {"a name one longer", "S,X000\n" + std::string(kMax + 1, 'N') + ",X001\n", false},
        {"the longest address", std::string(kMax, 'N') + "," + std::string(kMax, 'A'), true},
        {"an address one longer", "N," + std::string(kMax + 1, 'A') + "\r\n", false},
        {"a line without a comma, all address", std::string(kMax + 1, 'A') + "\n", false},
        {"the longest name of double-byte characters", repeat(wide, kMax) + ",X001\n", true},
        {"one double-byte character longer", repeat(wide, kMax + 1) + ",X001\n", false},
        {"a name of 4 MiB", std::string(std::size_t{4} << 20, 'N') + ",X001\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/map.kam";
        std::ofstream(path, std::ios::binary) << c.text;
        const auto read = CAddressMap::ReadFile(path);
        ASSERT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_EQ(read, CAddressMap::Parse(c.text));
        }
    }
    std::filesystem::remove_all(folder);
}

std::vector<std::string> CheckOf(const Pairs& pairs)
{
    CAddressMap map;
    map.Pairs() = pairs;
    map.CheckAddressMap();
    EXPECT_EQ(map.GetErrorCount(), map.Messages().empty() ? 0 : 1);
    return map.Messages();
}

TEST(AddressMap, CheckReportsTheFirstBrokenRuleOfEachRow)
{
    EXPECT_TRUE(CheckOf({}).empty());
    EXPECT_TRUE(CheckOf({"START", "X001", "LAMP", "Y011", "WORD", "D000"}).empty());
    const std::vector<std::string> lines = CheckOf({
        "", "",               // 1
        "", "X001",           // 2
        "BAD", "Q",           // 3
        "TWO", "OP,X002",     // 4: a second comma stays in the address
        "A,B", "X003",        // 5
        "FIRST", "x4",        // 6: X004
        "AGAIN", " X004",     // 7: the same device, written differently
        "  ", "X005",         // 8: blanks are no name
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "000001  Data is not input.",
                         "000002  Signal name is not input.",
                         "000003  Address (Q) is illegal.",
                         "000004  Address (OP,X002) is illegal.",
                         "000005  Signal name is illegal.",
                         "000007  Address (X004) duplicates.",
                         "000008  Signal name is not input.",
                     }));
    // A check starts afresh: the devices of the last one are forgotten.
    CAddressMap map;
    map.Pairs() = {"A", "X001"};
    map.CheckAddressMap();
    map.CheckAddressMap();
    EXPECT_EQ(map.GetErrorCount(), 0);
}

// A result line names at most 64 characters of an address text (what a line
// of its window shows), a double-byte character kept whole; a duplicate
// written with many surplus zeros is named so too.
TEST(AddressMap, AResultLineNamesWhatItsWindowShowsOfAnAddress)
{
    const std::string shown(kMaxResultAddressChars, 'Q');
    std::string wide;
    for (std::size_t i = 0; i < kMaxResultAddressChars; ++i)
        wide += "\x82\xA0";
    const std::string zeros = "X" + std::string(kMaxResultAddressChars, '0') + "001";
    EXPECT_EQ(CheckOf({"A", shown, "B", shown + "Q", "C", wide + "\x82\xA0", "D", std::string(32767, 'Q'),
                       "E", "X001", "F", zeros}),
              (std::vector<std::string>{
                  "000001  Address (" + shown + ") is illegal.",
                  "000002  Address (" + shown + "...) is illegal.",
                  "000003  Address (" + wide + "...) is illegal.",
                  "000004  Address (" + shown + "...) is illegal.",
                  "000006  Address (" + zeros.substr(0, kMaxResultAddressChars) + "...) duplicates.",
              }));
}

TEST(AddressMap, WordByteAndBitOfOneWordAreThreeDevices)
{
    EXPECT_TRUE(CheckOf({"W", "R01W", "H", "R01H", "L", "R01L", "B0", "R010", "B8", "R018"}).empty());
    EXPECT_EQ(CheckOf({"A", "R010", "B", "R010"}), std::vector<std::string>{"000002  Address (R010) duplicates."});
    EXPECT_EQ(CheckOf({"A", "M000", "B", "M0"}), std::vector<std::string>{"000002  Address (M0) duplicates."});
}

// The table covers the bit devices' block only: a device elsewhere (a
// configuration's own, or a caller's) is still told apart from its
// neighbours and never reaches past the table.
TEST(AddressMap, DevicesOutsideTheBitBlockAreKeptApart)
{
    const struct {
        std::uint32_t address;
        std::uint8_t bit;
        const char* text;
    } devices[] = {
        {0x6FFE, 9, "UF79"}, {0x6FFF, 1, "UF71"}, {0x0001, 3, "D003"}, {0x0001, 255, "D00L"},
        {0x0000, 255, "D00H"}, {0x0000, 255, "D000"}, {0x2FFF, 7, "BF77"}, {0x3900, 255, "ZZ0W"},
    };
    CAddressUsage usage;
    for (const auto& d : devices)
        EXPECT_TRUE(CAddressMap::MarkAddressUsed(d.address, d.bit, d.text, usage)) << d.text;
    for (const auto& d : devices)
        EXPECT_FALSE(CAddressMap::MarkAddressUsed(d.address, d.bit, d.text, usage)) << d.text;
    EXPECT_EQ(usage.table, std::vector<std::uint8_t>(CAddressUsage::kTableBytes, 0));
    // The block's own edges are in the table.
    EXPECT_TRUE(CAddressMap::MarkAddressUsed(0x3000, 15, "X00F", usage));
    EXPECT_TRUE(CAddressMap::MarkAddressUsed(0x38FF, 255, "KF7L", usage));
    EXPECT_NE(usage.table, std::vector<std::uint8_t>(CAddressUsage::kTableBytes, 0));
}

// Every text of four characters that names a device: marking each of them
// once says "new" exactly for the first text of each device (aliases such as
// X and N share their devices), and nothing indexes outside the table.
TEST(AddressMap, EveryDeviceOfTheAddressSpaceIsMarkedOnceAndOnlyOnce)
{
    const std::string letters = "DPVBXYZNRTC$LSAGHEIO?JKMQU";
    const std::string hex = "0123456789ABCDEF";
    const std::string lasts = hex + "WHL";
    CAddressUsage usage;
    std::map<std::tuple<std::uint32_t, std::uint8_t, char>, int> seen;
    int devices = 0;
    for (char letter : letters)
        for (char d1 : hex)
            for (char d2 : std::string("01234567"))
                for (char last : lasts) {
                    const std::string text{letter, d1, d2, last};
                    const auto parsed = plcdef::ParseDeviceAddress(text, plcdef::kAnyAccess, true, true);
                    if (!parsed.IsValid())
                        continue;
                    const char view = parsed.bit != plcdef::kNoDeviceBit ? parsed.text.back()
                                      : (parsed.text.back() == 'H' || parsed.text.back() == 'L') ? parsed.text.back()
                                                                                                   : 'W';
                    const bool first = seen[{parsed.address, parsed.bit, view}]++ == 0;
                    devices += first ? 1 : 0;
                    ASSERT_EQ(CAddressMap::MarkAddressUsed(parsed.address, parsed.bit, parsed.text, usage), first)
                        << text;
                }
    EXPECT_GT(devices, 20000);
}

} // namespace
} // namespace korveld::tables
