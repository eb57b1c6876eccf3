// The .eio file of the extended I/O table set, as the frame writes, reads and
// compares it and the editor opens and saves it: files written out here byte
// by byte.

#include "tables/CExtendedIoTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::tables {
namespace {

// Checks the sixteen-entry I/O table at two levels: the static functions that write, read and
// compare a plain array of bytes, and Load and Save on a table object. The tests put files under
// KORVELD_TEST_OUT, with the process id in each name so that test binaries running side by side do
// not meet, and read them back as raw bytes. The two levels differ on a short file: ReadTableFile
// fills the rest with X/Y, while Load leaves the remaining entries alone.
std::string TempPath(const char* name)
{
    return (std::filesystem::path(KORVELD_TEST_OUT) / (std::to_string(::getpid()) + "-" + name)).string();
}

std::string Slurp(const std::string& path)
{
    // Binary mode keeps each \r\n as it is on disk. A file that cannot be opened gives an empty
    // string, so the comparison with the wanted text fails.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CExtendedIoTable, WritesSixteenLinesAndReadsByTheRules)
{
    const std::string path = TempPath("slots.eio");
    std::uint8_t slots[16] = {1, 0, 2, 1};
    ASSERT_TRUE(CExtendedIoTable::WriteTableFile(path, slots));
    std::string want = "IO\r\nXY\r\nXY\r\nIO\r\n";
    for (int i = 4; i < 16; ++i)
        want += "XY\r\n";
    EXPECT_EQ(Slurp(path), want) << "only the byte 1 is I/O";
    EXPECT_TRUE(CExtendedIoTable::CompareTableFile(path, slots));
    slots[2] = 0;
    EXPECT_TRUE(CExtendedIoTable::CompareTableFile(path, slots)) << "2 and 0 are both X/Y";
    // The file's last line is XY, so this differs only if the comparison goes as far as the
    // sixteenth entry.
    slots[15] = 1;
    EXPECT_FALSE(CExtendedIoTable::CompareTableFile(path, slots));

    // Trimmed, upper-cased, blank and other lines skipped, short files padded with X/Y.
    std::ofstream(path, std::ios::binary) << "  io \r\n\r\nfoo\r\n\txY\r\nIO";
    std::uint8_t read[16];
    // The 7 is neither of the two values a read gives, so an entry left unset would show.
    std::fill(std::begin(read), std::end(read), 7);
    ASSERT_TRUE(CExtendedIoTable::ReadTableFile(path, read));
    // Line by line: "  io " gives 1, the blank line and foo give no entry, "\txY" gives 0, and IO
    // without a line end gives 1. The other thirteen are the zero padding.
    const std::uint8_t expect[16] = {1, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(read), std::end(read), expect));
    std::filesystem::remove(path);

    EXPECT_FALSE(CExtendedIoTable::ReadTableFile(TempPath("missing.eio"), read));
    EXPECT_FALSE(CExtendedIoTable::CompareTableFile(TempPath("missing.eio"), expect));
    EXPECT_FALSE(CExtendedIoTable::WriteTableFile(TempPath("no/such/dir/x.eio"), slots));
}

TEST(CExtendedIoTable, WritesKeepTheFilesModeThroughItsLinkAndAFifoIsNeverOpened)
{
    namespace fs = std::filesystem;
    const std::string real = TempPath("real.eio");
    const std::string link = TempPath("link.eio");
    std::ofstream(real) << "old";
    // A new file under a common umask would be 0644, so 0600 shows whether the old file's mode was
    // carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::remove(link);
    fs::create_symlink(real, link);
    const std::uint8_t slots[16] = {1};
    ASSERT_TRUE(CExtendedIoTable::WriteTableFile(link, slots));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real).substr(0, 4), "IO\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const std::string fifo = TempPath("fifo.eio");
    // mkfifo fails on a name that exists, so a leftover has to go first.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::uint8_t read[16] = {};
    EXPECT_FALSE(CExtendedIoTable::ReadTableFile(fifo, read)) << "returns at once instead of waiting for a writer";
    EXPECT_FALSE(CExtendedIoTable::CompareTableFile(fifo, slots));
    fs::remove(fifo);
    fs::remove(link);
    fs::remove(real);
}

TEST(CExtendedIoTable, OpenKeepsWhatTheFileDoesNotSupplyAndSavesSixteenLines)
{
    const std::string path = TempPath("doc.eio");
    // Twenty I/O lines: the first sixteen are taken.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "IO\r\n";
    std::ofstream(path, std::ios::binary) << twenty;
    CExtendedIoTable t;
    ASSERT_TRUE(t.Load(path));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(t.Entry(i), 1) << i;

    std::ofstream(path, std::ios::binary) << "XY\r\nXY\r\n";
    ASSERT_TRUE(t.Load(path));
    EXPECT_EQ(t.Entry(0), 0);
    EXPECT_EQ(t.Entry(1), 0);
    // Entry 2 is still 1 from the twenty-line file loaded before into the same object.
    EXPECT_EQ(t.Entry(2), 1) << "an entry the file does not supply keeps its value";

    CExtendedIoTable f;
    f.SetEntry(15, 1);
    ASSERT_TRUE(f.Save(path));
    std::string want;
    for (int i = 0; i < 15; ++i)
        want += "XY\r\n";
    want += "IO\r\n";
    EXPECT_EQ(Slurp(path), want);
    EXPECT_EQ(want.size(), 64u);

    // A failed save says so and leaves the old file whole.
    const std::string dir = TempPath("ro-dir");
    std::filesystem::create_directories(dir);
    const std::string inDir = dir + "/t.eio";
    ASSERT_TRUE(f.Save(inDir));
    // Without write permission on the folder no entry can be created or renamed in it. The file
    // itself stays writable, so the refusal expected below comes from the folder alone.
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
    CExtendedIoTable all;
    for (std::size_t i = 0; i < 16; ++i)
        all.SetEntry(i, 1);
    // Root is not held back by the mode bits, so the save would succeed there.
    if (::geteuid() != 0) {
        EXPECT_FALSE(all.Save(inDir));
        EXPECT_EQ(Slurp(inDir), want);
    }
    ::chmod(dir.c_str(), 0700);
    // This needs the write permission restored just above, or the file inside could not be
    // removed.
    std::filesystem::remove_all(dir);
    std::filesystem::remove(path);
    EXPECT_FALSE(t.Load(TempPath("missing.eio")));
}

} // namespace
} // namespace korveld::tables
