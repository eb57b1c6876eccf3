// The .klk reader the frame sends a link table file with when no table editor
// model is there: word images put together here record by record (source PLC
// number, source address word, count, then the destinations), as the file
// holds them.

#include "app/transfer/LinkTableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korveld::app {
namespace {

using Words = std::vector<std::uint16_t>;

// Monitor address words of devices of the built-in configuration.
constexpr std::uint16_t kD010 = 0x0020, kB000 = 0x2000, kM000 = 0x4000, kV000 = 0x1800;
// An address word that the reader has to reject: the case that puts it in a destination expects
// code 2 and an empty table.
constexpr std::uint16_t kNoDevice = 0x7000;

Words Cat(std::initializer_list<Words> parts)
{
    Words w;
    for (const auto& p : parts)
        w.insert(w.end(), p.begin(), p.end());
    return w;
}

// Seven words: source PLC 0x01 with D010, count 2, then two destination pairs of PLC number and
// address word. A record is therefore 3 + 2 * count words long, and 0x3F is the highest PLC number
// these cases see accepted.
const Words kLine0 = {0x01, kD010, 2, 0x02, kB000, 0x3F, kM000};
const Words kLine1 = {0x3F, kV000, 1, 0x00, kD010};

struct ReadCase {
    const char* what;
    Words image;
    int code;
    std::size_t lines;
    Words written; // what the table then gives back
};

// Code 4 is the good end, whether the words run out after a record or turn to zero fill. With the
// other codes the table stays empty, even when a whole good record came before the bad one, so a
// refused file never leaves half a table behind.
TEST(LinkTableFile, ReadsWholeRecordsOrNothing)
{
    Words zeroFill = Cat({kLine0, kLine1});
    zeroFill.resize(33792 / 2, 0);
    Words full;
    // 513 records of 5 words give 2565 words. The table takes 512 lines, so 2560 words come back,
    // and the 5 left over are no error: the code is still 4.
    for (int i = 0; i < 513; ++i)
        full.insert(full.end(), {static_cast<std::uint16_t>(i % 64), kB000, 1, 0x05, kM000});
    const ReadCase cases[] = {
        {"zero fill after the records", zeroFill, 4, 2, Cat({kLine0, kLine1})},
        {"ends with the last record", Cat({kLine0, kLine1}), 4, 2, Cat({kLine0, kLine1})},
        {"no records at all", Words(33792 / 2, 0), 4, 0, {}},
        {"an empty file", {}, 4, 0, {}},
        {"every line read, words left over", full, 4, 512, Words(full.begin(), full.begin() + 512 * 5)},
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
        LinkTableFile table(1);
        const std::uint16_t* p = c.image.data();
        std::size_t remaining = c.image.size();
        EXPECT_EQ(table.ReadWordImage(p, remaining), c.code);
        EXPECT_EQ(table.UsedLineCount(), c.lines);
        // The 0xEEEE fill and the 99999 are values no case expects, so a word or a count that the
        // write leaves unset shows up in the comparison.
        Words out(33792 / 2, 0xEEEE);
        std::size_t error = 0, used = 99999;
        ASSERT_EQ(table.WriteWordImage(out.data(), error, out.size(), used), 0);
        // Has to hold before the next line, which uses the count as the end of a range in out.
        ASSERT_EQ(used, c.written.size());
        EXPECT_EQ(Words(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(used)), c.written);
    }
}

TEST(LinkTableFile, TableLargerThanTheCapacityIsRefused)
{
    const Words image = Cat({kLine0, kLine1});
    LinkTableFile table(1);
    const std::uint16_t* p = image.data();
    std::size_t remaining = image.size();
    ASSERT_EQ(table.ReadWordImage(p, remaining), 4);
    Words out(image.size());
    std::size_t error = 0, used = 77;
    // A buffer of exactly the 12 words is enough; the capacity counts words, not bytes.
    EXPECT_EQ(table.WriteWordImage(out.data(), error, out.size(), used), 0);
    EXPECT_EQ(used, image.size());
    // One word short: the last destination of line 1 (pair 1, column 2) does not fit.
    used = 77;
    EXPECT_EQ(table.WriteWordImage(out.data(), error, out.size() - 1, used), 1);
    EXPECT_EQ(used, 77u) << "left untouched on an error";
    // The position packs line and column as line * 128 + column, here 130.
    EXPECT_EQ(error, 1u * 128 + 2);
}

TEST(LinkTableFile, FileWordsAreLowByteFirstAndOnlyRegularFilesAreRead)
{
    const auto dir = std::filesystem::path(KORVELD_TEST_OUT) / ("klk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "t.klk").string();
    const unsigned char bytes[] = {0x01, 0x00, 0x20, 0x00, 0x02, 0x01, 0xFF};
    // The temporary stream closes at the end of the statement, so all seven bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    EXPECT_EQ(LinkTableFile::ReadFileWords(path), (Words{0x0001, 0x0020, 0x0102})) << "the odd last byte is dropped";
    EXPECT_FALSE(LinkTableFile::ReadFileWords((dir / "none.klk").string()));
    EXPECT_FALSE(LinkTableFile::ReadFileWords(dir.string())) << "a folder";
    // Opening a FIFO for reading normally blocks until a writer comes. None ever does here, so a
    // reader that opened it like a plain file would hang the test.
    const std::string fifo = (dir / "p.klk").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(LinkTableFile::ReadFileWords(fifo)) << "a FIFO is refused, never waited on";
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korveld::app
