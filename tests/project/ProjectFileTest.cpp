#include "project/ProjectFile.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace korveld::project {
namespace {

using test::Add;
using test::AddAscii;
using Bytes = std::vector<std::uint8_t>;

// Three members written by hand: the first record names the class, the
// later ones refer back to it with 01 80.
Bytes HandWritten()
{
    Bytes b;
    Add(b, {0x03, 0x00});
    Add(b, {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(b, "CDataProject");
    Add(b, {0x01, 0x00, 0x00, 0x00, 0x08});
    AddAscii(b, "MAIN.ksq");
    Add(b, {0x0B});
    AddAscii(b, "line 1\r\nend");
    Add(b, {0x01, 0x80, 0x02, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "d.kdt");
    Add(b, {0x00});
    Add(b, {0x01, 0x80, 0x03, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "c.kcm");
    Add(b, {0x00});
    return b;
}

TEST(ProjectFile, ReadsAndWritesTheHandWrittenArchive)
{
    const Bytes b = HandWritten();
    const auto r = ReadProjectFile(b);
    ASSERT_TRUE(r.ok);
    const std::vector<ProjectRecord> want = {
        {1, "MAIN.ksq", "line 1\r\nend"}, {2, "d.kdt", ""}, {3, "c.kcm", ""}};
    EXPECT_EQ(r.records, want);
    EXPECT_EQ(WriteProjectFile(want), b);
    EXPECT_EQ(WriteProjectFile({}), (Bytes{0x00, 0x00}));
    EXPECT_TRUE(ReadProjectFile(Bytes{0x00, 0x00}).ok);
}

TEST(ProjectFile, LongTextsAndCountsTakeTheirWiderPrefixes)
{
    // 255 bytes: FF then the 2-byte length; 65534 bytes (the longest comment,
    // of double-byte characters): FF FF FF then 4 bytes.
    const std::string c255(255, 'c');
    std::string c65534;
    for (std::size_t i = 0; i < kMaxMemberCommentChars; ++i)
        c65534 += "\x83\x44";
    const Bytes b = WriteProjectFile({{9, "m.kam", c255}, {7, "f.kfr", c65534}});
    const std::size_t first = 2 + 6 + 12 + 4 + 1 + 5;
    EXPECT_EQ(b[first], 0xFF);
    EXPECT_EQ(b[first + 1], 0xFF);
    EXPECT_EQ(b[first + 2], 0x00);
    const std::size_t second = first + 3 + 255 + 2 + 4 + 1 + 5;
    EXPECT_EQ((Bytes(b.begin() + second, b.begin() + second + 7)), (Bytes{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}));
    const auto r = ReadProjectFile(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.records[1].comment, c65534);

    // The short count takes the members a project holds; the long form that
    // a count of one more takes is no project of ours, refused before a
    // record is made.
    std::vector<ProjectRecord> most(kMaxProjectMembers, ProjectRecord{2, "r.kdt", ""});
    const Bytes full = WriteProjectFile(most);
    EXPECT_EQ((Bytes(full.begin(), full.begin() + 4)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadProjectFile(full).records.size(), 65534u);
    most.push_back(most.back());
    const Bytes m = WriteProjectFile(most);
    EXPECT_EQ((Bytes(m.begin(), m.begin() + 6)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_FALSE(ReadProjectFile(m).ok);
}

TEST(ProjectFile, RefusesWhatItCannotTrust)
{
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets into the hand-written archive.
    const Case cases[] = {
        {"new-class tag", 2, 0xFE},  {"schema", 4, 0x02},        {"class name", 8, 'X'},
        {"kind 0", 20, 0x00},        {"kind 10", 20, 0x0A},       {"kind high byte", 23, 0x01},
        {"later tag", 46, 0x02},     {"count too high", 0, 0x04},
    };
    for (const auto& c : cases) {
        Bytes b = HandWritten();
        b[c.at] = c.value;
        EXPECT_FALSE(ReadProjectFile(b).ok) << c.what;
    }
    const Bytes whole = HandWritten();
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(ReadProjectFile(std::span(whole).first(n)).ok) << n;
}

TEST(ProjectFile, MemberNamesMustBePlainFileNames)
{
    // Names are the platform's (UTF-8): one the code page cannot hold could
    // not be written into the project file.
    for (const char* bad : {"../x", "/etc/passwd", "..", "a..b.ksq", "sub/a.ksq", "sub\\a.ksq", "C:a.ksq",
                            "c:\\x.ksq", "a\tb.ksq", "a\x7F.ksq", "", "F\xc3\xb6rderband.ksq", "\x83\x65.ksq"})
        EXPECT_FALSE(IsUsableMemberName(bad)) << bad;
    for (const char* good : {"MAIN.ksq", "a b.kdt", "x.y.kcm", "1:2.ksq", "\xe7\xb7\x9a" "1.ksq", "\xe3\x82\xbd.kdt"})
        EXPECT_TRUE(IsUsableMemberName(good)) << good;

    for (const std::string bad : {"../x", "/etc/passwd"}) {
        const auto b = WriteProjectFile({{1, "ok.ksq", ""}, {1, bad, ""}});
        const auto r = ReadProjectFile(b);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.unusableName, bad);
        EXPECT_TRUE(r.records.empty());
    }

    // No path is longer than 4,096 bytes: a longer name names no file, and
    // the file holding one is refused as no project file.
    const std::string longest = std::string(kMaxMemberNameBytes - 4, 'n') + ".ksq";
    EXPECT_TRUE(IsUsableMemberName(longest));
    EXPECT_FALSE(IsUsableMemberName("n" + longest));
    EXPECT_EQ(ReadProjectFile(WriteProjectFile({{1, longest, ""}})).records.size(), 1u);
    const auto r = ReadProjectFile(WriteProjectFile({{1, "n" + longest, ""}}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.unusableName.empty());
}

} // namespace
} // namespace korveld::project
