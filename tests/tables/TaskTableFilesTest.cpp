// The task table's files: .ktk strings in the archive's string form and the
// DOS .TSK records, with their DOS paths looked up beside the .TSK.

#include "tables/TaskTableFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korveld::tables {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TaskTableKtk, StringsInTheArchiveFormBothWays)
{
    const std::string s300(300, 'p');
    const std::vector<std::string> strings = {"7", "/plc/a.ksq", "0", "12", s300, ""};
    Bytes expected = {0x01, '7', 0x0A, '/', 'p', 'l', 'c', '/', 'a', '.', 'k', 's', 'q', 0x01, '0', 0x02, '1', '2',
                      0xFF, 0x2C, 0x01}; // 300 = 0x012C
    expected.insert(expected.end(), s300.begin(), s300.end());
    expected.push_back(0x00);
    EXPECT_EQ(EncodeKtkStrings(strings), expected);
    EXPECT_EQ(ReadKtkStrings(expected), strings);

    // The long form: 0xFF 0xFFFF and a 32-bit length; the longest text the
    // task input dialog takes, of double-byte characters, needs it.
    std::string big;
    for (std::size_t i = 0; i < kMaxTaskTextChars; ++i)
        big += "\x82\xA0";
    Bytes longForm = {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00};
    longForm.insert(longForm.end(), big.begin(), big.end());
    EXPECT_EQ(EncodeKtkStrings({big}), longForm);
    EXPECT_EQ(ReadKtkStrings(longForm), std::vector<std::string>{big});
}

// A text holds what the task input dialog takes: 32,767 characters of the
// code page. The strings are counted without being made, so that a table of
// more tasks than the grid holds is told before they are.
TEST(TaskTableKtk, ATextLongerThanTheDialogTakesIsRefusedAndStringsAreCountedFirst)
{
    const std::string longest(kMaxTaskTextChars, 'p');
    EXPECT_EQ(ReadKtkStrings(EncodeKtkStrings({"1", longest, "0"})), (std::vector<std::string>{"1", longest, "0"}));
    for (const std::string& longer : {longest + "p", std::string(std::size_t{4} << 20, 'p')}) {
        const Bytes file = EncodeKtkStrings({"1", longer, "0"});
        EXPECT_FALSE(CountKtkStrings(file));
        EXPECT_FALSE(ReadKtkStrings(file));
    }
    EXPECT_EQ(CountKtkStrings(Bytes(1000, 0)), 1000u);
    EXPECT_EQ(CountKtkStrings(EncodeKtkStrings({"7", "/plc/a.ksq", "0"})), 3u);
    EXPECT_FALSE(CountKtkStrings(Bytes{0x03, '1', '2'}));
}

TEST(TaskTableKtk, AStringRunningPastTheEndIsRefused)
{
    const std::vector<Bytes> damaged = {
        {0x03, '1', '2'},       // three bytes announced, two there
        {0xFF, 0x2C},           // the 16-bit length cut off
        {0xFF, 0xFF, 0xFF, 0x01}, // the 32-bit length cut off
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // 4 GiB announced
    };
    for (const Bytes& b : damaged)
        EXPECT_FALSE(ReadKtkStrings(b)) << b.size();
    EXPECT_EQ(ReadKtkStrings(Bytes{}), std::vector<std::string>{});
}

Bytes TskRecord(std::uint8_t number, char drive, const std::string& folder6, const std::string& name8,
                const std::string& previous4)
{
    Bytes r = {number, 0, static_cast<std::uint8_t>(drive)};
    for (const std::string* f : {&folder6, &name8, &previous4})
        r.insert(r.end(), f->begin(), f->end());
    EXPECT_EQ(r.size(), 21u);
    return r;
}

// A path is code-page text in the file and UTF-8 in the program; bytes that
// are no text of the page (a lone lead byte, UTF-8 of a character the page
// lacks) are kept as they are both ways, so that the file is written back as
// it came.
TEST(TaskTableKtk, PathsAreCodePageTextInTheFileAndKeptWhereTheyAreNone)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\PLC\\LINE1.ksq", "C:\\PLC\\LINE1.ksq"},
        {"/plant/\x83\xB6\x83\xB0.ksq", "/plant/ΩΣ.ksq"},
        {"/plant/\x85\x5C.ksq", "/plant/\x85\x5C.ksq"},
        {"/plant/\xC4\x80.ksq", "/plant/Ā.ksq"},
    };
    for (const auto& [filed, path] : cases) {
        EXPECT_EQ(TaskPathFromFile(filed), path) << path;
        EXPECT_EQ(TaskPathToFile(path), filed) << path;
    }
}

TEST(TaskTableTsk, RecordsFromOffsetFourBlankNamesSkipped)
{
    Bytes file = {'T', 'S', 'K', 0};
    for (const Bytes& r : {TskRecord(3, 'C', "PLC   ", "LINE1   ", "0   "),
                           TskRecord(9, 'C', "PLC   ", "        ", "1   "), // no file name: skipped
                           TskRecord(200, 'A', "  X  Y", "  LN  2 ", " 12 "), // first words only
                           TskRecord(1, 'D', "      ", "M       ", "    ")})
        file.insert(file.end(), r.begin(), r.end());
    file.insert(file.end(), 20, 'z'); // a record cut short is not read
    EXPECT_EQ(CountTskTasks(file), 3u);
    EXPECT_EQ(ReadTskStrings(file), (std::vector<std::string>{"3", "C:\\PLC\\LINE1.SEQ", "0", "200",
                                                               "A:\\X\\LN.SEQ", "12", "1", "D:\\      \\M.SEQ",
                                                               "    "}));
}

TEST(TaskTableTsk, DosPathsAreFoundBesideTheTskWithoutCase)
{
    char tmpl[] = "/tmp/korveld_tsk_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    std::ofstream(dir / "line1.seq") << "x";
    std::filesystem::create_directory(dir / "LINE2.SEQ"); // a folder is no program
    const std::string tsk = (dir / "TABLE.TSK").string();
    const auto found = FindBesideTsk(tsk, {"C:\\PLC\\LINE1.SEQ", "C:\\PLC\\LINE2.SEQ", "C:\\PLC\\LINE3.SEQ",
                                            "D:\\OTHER\\Line1.seq", ""});
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0], (dir / "line1.seq").string());
    EXPECT_FALSE(found[1]);
    EXPECT_FALSE(found[2]);
    EXPECT_EQ(found[3], (dir / "line1.seq").string()) << "two tasks of one program";
    EXPECT_FALSE(found[4]);
    std::filesystem::remove_all(dir);

    EXPECT_TRUE(IsTskPath("/a/b.tSk"));
    EXPECT_FALSE(IsTskPath("/a/b.ktk"));
    EXPECT_FALSE(IsTskPath("tsk"));
}

} // namespace
} // namespace korveld::tables
