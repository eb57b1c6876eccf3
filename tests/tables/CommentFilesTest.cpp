// The comment file forms read and written: .kcm strings with each length
// form, .cmt records, CSV lines; broken files refused whole.
#include "tables/CommentFiles.h"

#include "platform/Prompt.h"
#include "support/PeakMemory.h"
#include "tables/CDocCommentEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace korveld::tables {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<std::string> parts)
{
    std::vector<std::uint8_t> out;
    for (const std::string& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

TEST(CommentFiles, KcmEveryLengthFormReadsAndWritesBack)
{
    const std::string long300(300, 'c');
    // The longest text the editor takes, of double-byte characters: 65,534 bytes.
    std::string huge;
    for (std::size_t i = 0; i < kMaxCommentChars; ++i)
        huge += "\x82\xA0";
    // Hand-made: 1-byte, 3-byte and 7-byte prefixes.
    const std::vector<std::uint8_t> file = Bytes({B({4}), "X000", B({5}), "Start", B({5}), "R0100",
                                                  B({0xFF, 0x2C, 0x01}), long300, B({4}), "D000",
                                                  B({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}), huge});
    const auto texts = ReadKcm(file);
    ASSERT_TRUE(texts);
    const CommentTexts expected = {"X000", "Start", "R0100", long300, "D000", huge};
    EXPECT_EQ(*texts, expected);
    EXPECT_EQ(WriteKcm(*texts), file);
    // 254 is the last 1-byte length; 255 and 65533 take three bytes.
    EXPECT_EQ(WriteKcm({std::string(254, 'a')})[0], 254);
    EXPECT_EQ(WriteKcm({std::string(255, 'a')}).size(), 3u + 255u);
    EXPECT_EQ(WriteKcm({std::string(65533, 'a')}).size(), 3u + 65533u);
    EXPECT_TRUE(ReadKcm({})->empty());
    EXPECT_TRUE(WriteKcm({}).empty());
}

TEST(CommentFiles, BrokenKcmIsRefusedWhole)
{
    const std::vector<std::vector<std::uint8_t>> broken = {
        Bytes({B({4}), "X000", B({5}), "Sta"}),                    // string cut short
        Bytes({B({4}), "X000", B({0xFF, 0x10})}),                 // 3-byte prefix cut
        Bytes({B({4}), "X000", B({0xFF, 0xFF, 0xFF, 0x01, 0x00})}), // 7-byte prefix cut
        Bytes({B({4}), "X000", B({0xFF, 0x00, 0x10}), "abc"}),    // 4096 bytes claimed
        Bytes({B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "x"}), // 4 GiB claimed
    };
    for (const auto& f : broken)
        EXPECT_FALSE(ReadKcm(f)) << f.size();
}

// A comment list holds 65,533 entries. An empty string is one byte of the
// file, so a file of zero bytes far below the file's cap holds many times
// that: it is refused whole, and before its strings are made.
TEST(CommentFiles, AKcmOfMoreEntriesThanTheListHoldsIsRefusedBeforeItsStringsAreMade)
{
    const std::vector<std::uint8_t> full(2 * kMaxCommentEntries, 0);
    const auto texts = ReadKcm(full);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->size(), 2 * kMaxCommentEntries);
    for (const std::vector<std::uint8_t>& over : {std::vector<std::uint8_t>(2 * kMaxCommentEntries + 1, 0),
                                                  Bytes({std::string(2 * kMaxCommentEntries, '\0'), B({4}), "X000"})})
        EXPECT_FALSE(ReadKcm(over)) << over.size();

    // 8 MiB of zero bytes, 64 times the list, opened as the comment editor
    // opens a file: its read failure, and no more memory than reading the
    // file's bytes takes (a string a byte would be 32 times that).
    std::string folder = (std::filesystem::temp_directory_path() / "korveld_kcm_XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/zeros.kcm";
    constexpr std::size_t kFile = std::size_t{8} << 20;
    std::ofstream(path, std::ios::binary) << std::string(kFile, '\0');
    platform::ScopedScriptedPrompt prompt;
    CDocCommentEditor doc;
    bool opened = true;
    const std::size_t growth = testsupport::PeakMemoryGrowth([&] { opened = doc.OnOpenDocument(path); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65201});
    EXPECT_LT(growth, 4 * kFile);
    EXPECT_TRUE(doc.straryComment.empty());
    std::filesystem::remove_all(folder);
}

// A device text or comment holds what the editor's input dialog takes,
// 32,767 characters of the code page (a double-byte character is one): a
// file with a longer one is refused whole, before its strings are made.
TEST(CommentFiles, AKcmTextLongerThanTheEditorTakesIsRefused)
{
    const auto wide = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += "\x82\xA0";
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        bool read;
    } cases[] = {
        {"the longest comment", std::string(kMaxCommentChars, 'c'), true},
        {"one character longer", std::string(kMaxCommentChars + 1, 'c'), false},
        {"the longest of double-byte characters", wide(kMaxCommentChars), true},
        {"one double-byte character longer", wide(kMaxCommentChars + 1), false},
        {"a comment of 4 MiB", std::string(std::size_t{4} << 20, 'c'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const CommentTexts& texts : {CommentTexts{"X000", c.text}, CommentTexts{c.text, "Start"}}) {
            const auto read = ReadKcm(WriteKcm(texts));
            ASSERT_EQ(read.has_value(), c.read);
            if (read) {
                EXPECT_EQ(*read, texts);
            }
        }
    }
}

TEST(CommentFiles, CmtRecordsAndTheirTail)
{
    std::vector<std::uint8_t> file = Bytes({B({0x00, 0x08}), "Start lamp      ", // R000, blanks cut
                                            B({0xC0, 0x2A}), "Count", B({0}), "xxxxxxxxxx", // D000, cut at NUL
                                            B({0x01, 0x08}), "ABCDEFGHIJKLMNOP"});           // 16 bytes whole
    file.push_back(0x55); // bytes after the last whole record
    file.push_back(0x66);
    const auto texts = ReadCmt(file);
    const CommentTexts expected = {"R000", "Start lamp", "D000", "Count", "R001", "ABCDEFGHIJKLMNOP"};
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, expected);
    EXPECT_TRUE(ReadCmt(std::vector<std::uint8_t>(17, 0))->empty());
    EXPECT_EQ(ReadCmt(std::vector<std::uint8_t>(40, 0))->size(), 4u); // 40 bytes: two entries
}

// An empty CSV line and a .cmt record each give an entry of two strings, so
// a file far below its cap can hold more entries than the list: refused
// whole, and before its strings are made.
TEST(CommentFiles, ACsvOrCmtOfMoreEntriesThanTheListHoldsIsRefusedBeforeItsStringsAreMade)
{
    const auto csv = [](std::size_t lines, const std::string& tail) {
        return Bytes({std::string(lines, '\n'), tail});
    };
    const auto full = ReadCommentCsv(csv(kMaxCommentEntries, ""));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 2 * kMaxCommentEntries);
    EXPECT_TRUE(ReadCommentCsv(csv(kMaxCommentEntries - 1, "X000,last"))); // the last line without its end
    EXPECT_FALSE(ReadCommentCsv(csv(kMaxCommentEntries + 1, "")));
    EXPECT_FALSE(ReadCommentCsv(csv(kMaxCommentEntries, "X000,one more")));

    // 18 bytes a record: the records a list holds and a last part record
    // read; one whole record more is refused, taking no memory for strings.
    const std::vector<std::uint8_t> cmt(kMaxCommentEntries * kCmtRecordSize + kCmtRecordSize - 1, 0);
    const auto records = ReadCmt(cmt);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 2 * kMaxCommentEntries);
    const std::vector<std::uint8_t> over((kMaxCommentEntries + 1) * kCmtRecordSize, 0);
    std::optional<CommentTexts> refused;
    const std::size_t growth = testsupport::PeakMemoryGrowth([&] { refused = ReadCmt(over); });
    EXPECT_FALSE(refused);
    EXPECT_LT(growth, over.size());
}

TEST(CommentFiles, CsvSplitsAtTheFirstCommaAndRefusesLongLines)
{
    const std::string text = "X000,Start\r\nR0100,Motor, left\nno comma here\nD000,";
    const auto texts = ReadCommentCsv(Bytes({text}));
    ASSERT_TRUE(texts);
    const CommentTexts expected = {"X000", "Start", "R0100", "Motor, left", "", "no comma here", "D000", ""};
    EXPECT_EQ(*texts, expected);
    EXPECT_EQ(WriteCommentCsv({"X000", "Start", "R0100", "Motor, left"}), Bytes({"X000,Start\r\nR0100,Motor, left\r\n"}));

    // The line and its line end fill the buffer at most.
    const std::string fits = "X000," + std::string(9998 - 5, 'c');
    ASSERT_EQ(fits.size(), 9998u);
    EXPECT_TRUE(ReadCommentCsv(Bytes({fits, "\r\n"})));
    EXPECT_TRUE(ReadCommentCsv(Bytes({fits, "c"}))); // the last line, without a line end
    const auto refused = ReadCommentCsv(Bytes({"X000,a\n", fits, "c\n", "R000,b\n"}));
    EXPECT_FALSE(refused);

    // What the writer writes, the reader gives back: the longest line, and
    // no pair that the reader would cut or split elsewhere.
    const CommentTexts longest = {"X000", fits.substr(5)};
    const auto written = WriteCommentCsv(longest);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadCommentCsv(*written), longest);
    for (const CommentTexts& unread : {CommentTexts{"X000", fits.substr(4)}, CommentTexts{"X0,00", "a"},
                                       CommentTexts{"X000", "a\nb"}, CommentTexts{"X0\n00", "a"}})
        EXPECT_FALSE(WriteCommentCsv(unread)) << unread[0] << "," << unread[1];
}

} // namespace
} // namespace korveld::tables
