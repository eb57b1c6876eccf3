// The link table model and its word image: images put together here record
// by record (source PLC number, source address word, count, then the
// destinations), as the .klk file and the controller's area hold them.

#include "tables/CLinkTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korveld::tables {
namespace {

using Words = std::vector<std::uint16_t>;

// Monitor address words of devices of the built-in configuration.
constexpr std::uint16_t kD010 = 0x0020, kB000 = 0x2000, kM000 = 0x4000, kV000 = 0x1800;
// A record with this address word makes ReadWordImage return 2.
constexpr std::uint16_t kNoDevice = 0x7000;

// Joins the parts in order without adding anything, so a case can follow whole records with a
// deliberately cut one.
Words Cat(std::initializer_list<Words> parts)
{
    Words w;
    for (const auto& p : parts)
        w.insert(w.end(), p.begin(), p.end());
    return w;
}

// Source 01 D010, count 2, then the pairs 02 B000 and 3F M000: 3 + 2 * 2 = 7 words. With the 5
// words of kLine1 the two records make the 12 words that later tests count on.
const Words kLine0 = {0x01, kD010, 2, 0x02, kB000, 0x3F, kM000};
const Words kLine1 = {0x3F, kV000, 1, 0x00, kD010};

// One image and what must follow from it: the code ReadWordImage returns, the number of used lines
// afterwards, and the words WriteWordImage then produces. Code 4 is the successful read; with the
// other codes the table must end up empty, even when the records before the bad one were good.
struct ReadCase {
    const char* what;
    Words image;
    int code;
    std::size_t lines;
    Words written; // what the table then gives back
};

TEST(CLinkTable, ReadsWholeRecordsOrNothing)
{
    Words zeroFill = Cat({kLine0, kLine1});
    // 33792 is the table's size in bytes, so the image is 16,896 words: 12 of records and the rest
    // zeros.
    zeroFill.resize(33792 / 2, 0);
    Words full;
    // One record more than the 512 lines. At five words each, 2,560 words are read and five are
    // left over, which still counts as success. The modulo keeps the PLC numbers within 00 to 3F.
    for (int i = 0; i < 513; ++i)
        full.insert(full.end(), {static_cast<std::uint16_t>(i % 64), kB000, 1, 0x05, kM000});
    const ReadCase cases[] = {
        {"zero fill after the records", zeroFill, 4, 2, Cat({kLine0, kLine1})},
        {"ends with the last record", Cat({kLine0, kLine1}), 4, 2, Cat({kLine0, kLine1})},
        {"no records at all", Words(33792 / 2, 0), 4, 0, {}},
        {"an empty file", {}, 4, 0, {}},
        {"every line read, words left over", full, 4, 512, Words(full.begin(), full.begin() + 512 * 5)},
        // An image a word or two short of its area: the zero fill is too
        // short for a record.
        {"one zero word after the last record", Cat({kLine0, kLine1, {0}}), 4, 2, Cat({kLine0, kLine1})},
        {"two zero words after the last record", Cat({kLine0, kLine1, {0, 0}}), 4, 2, Cat({kLine0, kLine1})},
        {"one word past the last record", Cat({kLine0, kLine1, {0x01}}), 3, 0, {}},
        {"a source without its count", Cat({kLine0, {0x01, kB000}}), 5, 0, {}},
        {"the words end inside the destinations", Cat({kLine0, {0x01, kB000, 3, 0x02, kM000, 0x03, kM000}}), 3, 0,
         {}},
        {"a destination PLC number above 3F", Cat({kLine0, {0x01, kB000, 1, 0x40, kM000}}), 1, 0, {}},
        {"a source PLC number above 3F", Cat({{0x100, kB000, 1, 0x01, kM000}, kLine1}), 1, 0, {}},
        {"an address word of no device", Cat({kLine0, {0x01, kB000, 1, 0x02, kNoDevice}}), 2, 0, {}},
        {"a count above the entries of a line", Cat({kLine0, {0x01, kB000, 64}}), 6, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLinkTable table(1);
        const std::uint16_t* p = c.image.data();
        std::size_t remaining = c.image.size();
        EXPECT_EQ(table.ReadWordImage(p, remaining), c.code);
        EXPECT_EQ(table.UsedLineCount(), c.lines);
        // The filler and the odd starting value of used make it visible if the write leaves either
        // unset. Only the first used words are compared, as the write need not touch the rest.
        Words out(33792 / 2, 0xEEEE);
        LinkCell error;
        std::size_t used = 99999;
        ASSERT_EQ(table.WriteWordImage(out.data(), error, out.size(), used), 0);
        ASSERT_EQ(used, c.written.size());
        EXPECT_EQ(Words(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(used)), c.written);
    }
}

TEST(CLinkTable, TableLargerThanTheCapacityIsRefused)
{
    const Words image = Cat({kLine0, kLine1});
    CLinkTable table(1);
    const std::uint16_t* p = image.data();
    std::size_t remaining = image.size();
    ASSERT_EQ(table.ReadWordImage(p, remaining), 4);
    Words out(image.size());
    LinkCell error;
    std::size_t used = 77;
    EXPECT_EQ(table.WriteWordImage(out.data(), error, out.size(), used), 0);
    // The capacity is exactly the 12 words needed, so a full buffer is still accepted.
    EXPECT_EQ(used, image.size());
    // One word short: the last destination of line 1 (pair 1, column 2) does not fit.
    used = 77;
    EXPECT_EQ(table.WriteWordImage(out.data(), error, out.size() - 1, used), 1);
    EXPECT_EQ(used, 77u) << "left untouched on an error";
    // A LinkCell is column, then line, and each entry takes two columns, PLC number and address.
    // Pair 1 therefore starts at column 2.
    EXPECT_EQ(error, (LinkCell{2, 1}));
}

TEST(CLinkTable, FileWordsAreLowByteFirstAndOnlyRegularFilesAreRead)
{
    const auto dir = std::filesystem::path(KORVELD_TEST_OUT) / ("klk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "t.klk").string();
    // Three pairs and a single byte: 01 00 is 0x0001, 20 00 is 0x0020 and 02 01 is 0x0102. The FF
    // has no partner.
    const unsigned char bytes[] = {0x01, 0x00, 0x20, 0x00, 0x02, 0x01, 0xFF};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    EXPECT_EQ(CLinkTable::ReadFileWords(path, 1), (Words{0x0001, 0x0020, 0x0102})) << "the odd last byte is dropped";
    EXPECT_FALSE(CLinkTable::ReadFileWords((dir / "none.klk").string(), 1));
    EXPECT_FALSE(CLinkTable::ReadFileWords(dir.string(), 1)) << "a folder";
    const std::string fifo = (dir / "p.klk").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(CLinkTable::ReadFileWords(fifo, 1)) << "a FIFO is refused, never waited on";
    std::filesystem::remove_all(dir);
}


TEST(CLinkTable, EntryTextsAreCheckedInOrderAndStoredCanonically)
{
    // half tells which text was refused: 0 the PLC number, 1 the address, and -1 when both were
    // taken.
    struct Case {
        const char* plc;
        const char* address;
        int code;
        int half;
    };
    // Codes 1 and 2 are an empty PLC number and an empty address, 3 is text that is not
    // hexadecimal, 4 a number above 3F and 5 an address that is not accepted. The eleven-digit
    // number is 2 to the power 40: cut to 32 bits it would be 0 and pass as a valid PLC number.
    const Case cases[] = {
        {"", "D010", 1, 0},   {"01", "", 2, 1},          {"G1", "D010", 3, 0}, {"40", "D010", 4, 0},
        {"10000000000", "D010", 4, 0}, {"01", "QQQ", 5, 1}, {"3f", "d010", 0, -1},
        // A byte of a register: the entry's word would read back as the word.
        {"01", "R000H", 5, 1}, {"01", "X00L", 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.plc) + " " + c.address);
        CLinkTable table(0);
        int half = -1;
        // Column 3 is the address half of entry 1, yet both texts are set and read back through
        // it: either column of a pair names the whole entry.
        EXPECT_EQ(table.SetEntryTexts({3, 0}, c.plc, c.address, half), c.code);
        EXPECT_EQ(half, c.half);
        std::string plc, address;
        EXPECT_EQ(table.GetEntryTexts({3, 0}, plc, address), 1);
        // A refusal stores neither half, so a valid PLC number beside a bad address is not kept.
        EXPECT_EQ(plc, c.code == 0 ? "3F" : "");
        EXPECT_EQ(address, c.code == 0 ? "D010" : "");
    }
    CLinkTable table(0);
    int half = 0;
    ASSERT_EQ(table.SetEntryTexts({2, 0}, "3F", "D010", half), 0);
    EXPECT_EQ(table.GetLine(0)->GetEntry(1)->AddressWord(), kD010);
    // 64 is 0x40, the first number past 3F.
    EXPECT_EQ(table.SetPlcNumber({2, 0}, 64), 4);
    EXPECT_EQ(table.SetAddress({2, 0}, "nonsense"), 5);
    EXPECT_EQ(table.SetAddress({2, 0}, "R00H"), 5);
    EXPECT_EQ(table.GetLine(0)->GetEntry(1)->PlcText(), "3F") << "a refused value changes nothing";
    EXPECT_EQ(table.SetPlcNumber({2, 0}, 5), 0);
    EXPECT_EQ(table.GetLine(0)->GetEntry(1)->PlcText(), "05");
    // A line has 128 columns, 0 to 127, which is a source and 63 destinations; the lines run from
    // 0 to 511.
    EXPECT_EQ(table.SetEntryTexts({128, 0}, "01", "D010", half), 4) << "a column past the line";
    EXPECT_EQ(table.SetEntryTexts({0, 512}, "01", "D010", half), 4) << "a line past the table";
    EXPECT_TRUE(table.ClearEntry({3, 0}));
    // The second call finds the entry already empty and reports that nothing was cleared.
    EXPECT_FALSE(table.ClearEntry({3, 0}));
}

// Line 0: source 01 D010, destinations 0 and 2 used (1 empty); line 2 (line 1
// empty): source 3F V000, destination 00 D010.
CLinkTable Sample()
{
    CLinkTable t(0);
    int half = 0;
    EXPECT_EQ(t.SetEntryTexts({0, 0}, "01", "D010", half), 0);
    EXPECT_EQ(t.SetEntryTexts({2, 0}, "02", "B000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({6, 0}, "3F", "M000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({0, 2}, "3F", "V000", half), 0);
    EXPECT_EQ(t.SetEntryTexts({2, 2}, "00", "D010", half), 0);
    return t;
}

TEST(CLinkTable, WritingClosesUpEmptyEntriesAndLinesAndNamesTheFailingCell)
{
    const CLinkTable t = Sample();
    Words out(16896, 0);
    LinkCell error;
    std::size_t used = 0;
    ASSERT_EQ(t.WriteWordImage(out.data(), error, out.size(), used), 0);
    ASSERT_EQ(used, 12u);
    EXPECT_EQ(Words(out.begin(), out.begin() + 12), Cat({kLine0, kLine1}));

    CLinkTable back(0);
    const std::uint16_t* p = out.data();
    std::size_t remaining = out.size();
    ASSERT_EQ(back.ReadWordImage(p, remaining), 4);
    std::string plc, address;
    // Column 5 is the address half of entry 2, which is destination 1.
    back.GetEntryTexts({5, 0}, plc, address);
    EXPECT_EQ(plc + " " + address, "3F M000") << "destination 2 moved up to 1";
    back.GetEntryTexts({1, 1}, plc, address);
    EXPECT_EQ(plc + " " + address, "3F V000") << "line 2 moved up to 1";

    CLinkTable noSource(0);
    int half = 0;
    ASSERT_EQ(noSource.SetEntryTexts({4, 7}, "01", "D010", half), 0);
    EXPECT_EQ(noSource.WriteWordImage(out.data(), error, out.size(), used), 3);
    // The entry was set at column 4, but the error names column 0, where the missing source
    // belongs.
    EXPECT_EQ(error, (LinkCell{0, 7}));
    CLinkTable noDestination(0);
    ASSERT_EQ(noDestination.SetEntryTexts({0, 9}, "01", "D010", half), 0);
    EXPECT_EQ(noDestination.WriteWordImage(out.data(), error, out.size(), used), 4);
    // Here the source is present, so the error names column 2, the first destination's place.
    EXPECT_EQ(error, (LinkCell{2, 9}));
    CLinkTable empty(0);
    // A value other than 0 shows that an empty table sets used itself.
    used = 5;
    EXPECT_EQ(empty.WriteWordImage(out.data(), error, out.size(), used), 0);
    EXPECT_EQ(used, 0u);
}

TEST(CLinkTable, InsertAndClearKeepTheLineCount)
{
    CLinkTable t = Sample();
    ASSERT_TRUE(t.InsertLine(0));
    EXPECT_EQ(t.GetLineCount(), 512);
    EXPECT_FALSE(t.GetLine(0)->GetEntry(0)->IsUsed());
    EXPECT_EQ(t.GetLine(1)->GetEntry(0)->PlcText(), "01");
    // The number comes from the line's present position, not from the 2 it had before the
    // insertion.
    EXPECT_EQ(t.GetLine(3)->LineNumberText(), "3");
    EXPECT_TRUE(t.ClearLine(1));
    EXPECT_FALSE(t.ClearLine(1));
    EXPECT_TRUE(t.GetLine(1)->IsEmpty());
    EXPECT_EQ(t.GetLine(3)->GetEntry(0)->PlcText(), "3F") << "the table does not close up";
    int half = 0;
    ASSERT_EQ(t.SetEntryTexts({0, 511}, "01", "D010", half), 0);
    EXPECT_FALSE(t.InsertLine(0)) << "the last line is used";
    EXPECT_EQ(t.GetLine(3)->GetEntry(0)->PlcText(), "3F");
    EXPECT_FALSE(t.InsertLine(512));
}

TEST(CLinkTable, SearchesRunInReadingOrderWithoutWrapping)
{
    const CLinkTable t = Sample();
    // at is the cell after the search. When nothing is found it equals from, as a failed search
    // must leave the caller's cell alone.
    struct Case {
        const char* what;
        bool plc; // else the address
        int value;
        LinkCell from;
        bool forward;
        bool found;
        LinkCell at;
    };
    // PLC numbers sit in even columns and addresses in odd ones, and a search tests only its own
    // kind, starting with the given column. Going backward for D010 from {2, 2}, column 3 lies
    // beyond the start, so the match there is passed over and the search ends at {1, 0}. From {3,
    // 2} that same cell is the hit. Column -1 starts before the line's first cell, so a backward
    // search goes on with the line above.
    const Case cases[] = {
        {"3F forward from the start", true, 0x3F, {0, 0}, true, true, {6, 0}},
        {"3F forward past line 0's", true, 0x3F, {7, 0}, true, true, {0, 2}},
        {"an odd start column skips its own pair", true, 0x01, {1, 0}, true, false, {1, 0}},
        {"the start cell itself is included", true, 0x01, {0, 0}, true, true, {0, 0}},
        {"empty entries never match -1", true, -1, {0, 0}, true, false, {0, 0}},
        {"past the end of a line goes on", true, 0x00, {200, 0}, true, true, {2, 2}},
        {"3F backward from line 2's source", true, 0x3F, {-1, 2}, false, true, {6, 0}},
        {"backward includes the column's pair", true, 0x3F, {1, 2}, false, true, {0, 2}},
        {"the last cell of the table, forward", true, 0x01, {128, 511}, true, false, {128, 511}},
        {"an address forward", false, kD010, {1, 0}, true, true, {1, 0}},
        {"an address forward from the next pair", false, kD010, {2, 0}, true, true, {3, 2}},
        {"an address backward from an even column", false, kD010, {2, 2}, false, true, {1, 0}},
        {"an address backward from an odd column", false, kD010, {3, 2}, false, true, {3, 2}},
        {"an address nobody has", false, kV000 + 2, {0, 0}, true, false, {0, 0}},
        {"backward from line 0", false, kD010, {-1, 0}, false, false, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkCell cell = c.from;
        const bool found = c.plc ? t.FindPlcNumber(c.value, cell, c.forward)
                                 : t.FindAddress(static_cast<std::uint16_t>(c.value), cell, c.forward);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(cell, c.at);
    }
}

TEST(CLinkTable, KlkFileIsTheImageZeroFilledToTheTableSize)
{
    const auto dir = std::filesystem::path(KORVELD_TEST_OUT) / ("klk-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "t.klk").string();
    // By hand: line 0 and line 1 of the sample, low byte first, then zeros.
    std::vector<unsigned char> want = {0x01, 0, 0x20, 0, 2, 0, 0x02, 0, 0x00, 0x20, 0x3F, 0, 0x00, 0x40,
                                       0x3F, 0, 0x00, 0x18, 1, 0, 0x00, 0, 0x20, 0};
    want.resize(33792, 0);
    const CLinkTable t = Sample();
    // The buffer covers the whole capacity and starts as zeros, so the words after the 12 used
    // ones become the file's zero fill.
    Words out(t.CapacityWords(), 0);
    LinkCell error;
    std::size_t used = 0;
    ASSERT_EQ(t.WriteWordImage(out.data(), error, out.size(), used), 0);
    ASSERT_TRUE(CLinkTable::WriteFileWords(path, out, 0));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, want);

    // A file longer than the table is read only up to the table's size.
    std::vector<unsigned char> longer = want;
    // The added bytes are FF, not zero, so reading beyond the table's 33,792 bytes would give more
    // than the 16,896 words expected below.
    longer.resize(40000, 0xFF);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(longer.data()), longer.size());
    const auto words = CLinkTable::ReadFileWords(path, 0);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->size(), 16896u);
    // One word over the limit is enough to be refused.
    EXPECT_FALSE(CLinkTable::WriteFileWords(path, Words(16897, 0), 0)) << "more than the table holds";
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korveld::tables
