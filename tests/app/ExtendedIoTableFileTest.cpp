// The .eio file the frame writes, reads and compares when no table editor
// document is there: files written out here byte by byte.

#include "app/transfer/ExtendedIoTableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::app {
namespace {

// The process id goes in front of the name, so two test processes running at once do not write
// over each other's files in the shared output directory.
std::string TempPath(const char* name)
{
    return (std::filesystem::path(KORVELD_TEST_OUT) / (std::to_string(::getpid()) + "-" + name)).string();
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExtendedIoTableFile, WritesSixteenLinesAndReadsByTheRules)
{
    ExtendedIoTableFile f;
    const std::string path = TempPath("slots.eio");
    std::uint8_t slots[16] = {1, 0, 2, 1};
    ASSERT_TRUE(f.WriteTableFile(path, slots));
    std::string want = "IO\r\nXY\r\nXY\r\nIO\r\n";
    for (int i = 4; i < 16; ++i)
        want += "XY\r\n";
    EXPECT_EQ(Slurp(path), want) << "only the byte 1 is I/O";
    EXPECT_TRUE(f.CompareTableFile(path, slots));
    slots[2] = 0;
    EXPECT_TRUE(f.CompareTableFile(path, slots)) << "2 and 0 are both X/Y";
    // The last slot is the one changed, so a comparison that stopped before the sixteenth line
    // would fail here.
    slots[15] = 1;
    EXPECT_FALSE(f.CompareTableFile(path, slots));

    // Trimmed, upper-cased, blank and other lines skipped, short files padded with X/Y.
    std::ofstream(path, std::ios::binary) << "  io \r\n\r\nfoo\r\n\txY\r\nIO";
    std::uint8_t read[16];
    // Filled with a value that is neither 0 nor 1, so the zeros expected for the padded slots must
    // come from the read.
    std::fill(std::begin(read), std::end(read), 7);
    ASSERT_TRUE(f.ReadTableFile(path, read));
    // "  io " gives 1, the blank line and foo take no slot, "\txY" gives 0, and the last IO counts
    // without a line end. The other thirteen are padding.
    const std::uint8_t expect[16] = {1, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(read), std::end(read), expect));
    std::filesystem::remove(path);

    EXPECT_FALSE(f.ReadTableFile(TempPath("missing.eio"), read));
    EXPECT_FALSE(f.CompareTableFile(TempPath("missing.eio"), expect));
    EXPECT_FALSE(f.WriteTableFile(TempPath("no/such/dir/x.eio"), slots));
}

TEST(ExtendedIoTableFile, WritesKeepTheFilesModeThroughItsLinkAndAFifoIsNeverOpened)
{
    namespace fs = std::filesystem;
    ExtendedIoTableFile f;
    const std::string real = TempPath("real.eio");
    const std::string link = TempPath("link.eio");
    std::ofstream(real) << "old";
    // The mode is narrowed by hand; a file created anew in its place would normally get wider
    // permissions and show up below.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // create_symlink throws if the name is already there, for example from an aborted run with the
    // same process id.
    fs::remove(link);
    fs::create_symlink(real, link);
    const std::uint8_t slots[16] = {1};
    ASSERT_TRUE(f.WriteTableFile(link, slots));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real).substr(0, 4), "IO\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const std::string fifo = TempPath("fifo.eio");
    fs::remove(fifo);
    // Nobody opens the other end, so an ordinary blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::uint8_t read[16] = {};
    EXPECT_FALSE(f.ReadTableFile(fifo, read)) << "returns at once instead of waiting for a writer";
    EXPECT_FALSE(f.CompareTableFile(fifo, slots));
    fs::remove(fifo);
    fs::remove(link);
    fs::remove(real);
}

} // namespace
} // namespace korveld::app
