// Comment import and export of the ladder document through its commands:
// hand-made .kcm, .cmt and CSV files merged into the program's device
// comments, exported byte for byte, and broken files refused whole.
#include "EditorFixture.h"

#include "editor/OutputStrings.h"
#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "support/HangGuard.h"
#include "support/PeakMemory.h"
#include "tables/CDocCommentEditor.h"
#include "tables/CommentFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korveld::editor {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// A .kcm of short strings: each a length byte and its characters.
std::vector<std::uint8_t> ShortKcm(const std::vector<std::string>& texts)
{
    std::vector<std::uint8_t> out;
    for (const std::string& t : texts) {
        EXPECT_LT(t.size(), 255u);
        out.push_back(static_cast<std::uint8_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// "X001" "Start", "Y010" "Lamp", each with a one-byte length.
const std::string kKcm = std::string("\x04X001\x05Start\x04Y010\x04Lamp", 21);

struct CommentBench {
    CDocLadder doc;
    std::optional<std::string> chosen;
    std::vector<OpenFileRequest> opened;
    std::vector<SaveFileRequest> saved;

    CommentBench()
    {
        doc.SetFileKind(kFileKsq);
        EXPECT_TRUE(doc.LoadBytes(test::TwoCircuitImage()));
        doc.saveHost.chooseOpenFile = [this](const OpenFileRequest& r) {
            opened.push_back(r);
            return chosen;
        };
        doc.saveHost.chooseSaveFile = [this](const SaveFileRequest& r) {
            saved.push_back(r);
            return chosen;
        };
    }
    // The import of a file written with the bytes; the messages shown.
    std::vector<std::uint32_t> Import(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        platform::ScopedScriptedPrompt prompt;
        chosen = test::WriteFile(name, bytes);
        doc.OnCommentImport();
        return prompt->ShownIds();
    }
    std::vector<std::uint32_t> Export(const std::string& name)
    {
        platform::ScopedScriptedPrompt prompt;
        chosen = (test::ScratchDir() / name).string();
        fs::remove(*chosen);
        doc.OnCommentExport();
        return prompt->ShownIds();
    }
    std::vector<std::pair<std::string, std::string>> Comments() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (std::int32_t i = 0; i < doc.GetCommentCount(); ++i)
            out.emplace_back(doc.GetCommentAt(i)->deviceText, doc.GetCommentAt(i)->comment);
        return out;
    }
};

using Ids = std::vector<std::uint32_t>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(CommentImport, KcmImportsAndExportsByteIdenticalAndAsCsv)
{
    CommentBench b;
    EXPECT_EQ(b.Import("in.kcm", Bytes(kKcm)), Ids{str::kCommentImportFinished});
    EXPECT_EQ(b.opened.back().title, "Import comment");
    EXPECT_EQ(b.Comments(), (Pairs{{"X001", "Start"}, {"Y010", "Lamp"}}));
    // The imported comments are an edit: closing asks to save them.
    EXPECT_TRUE(b.doc.IsModified());

    EXPECT_EQ(b.Export("out.kcm"), Ids{str::kCommentExportFinished});
    EXPECT_EQ(ReadAll(*b.chosen), Bytes(kKcm));
    EXPECT_EQ(b.Export("out.csv"), Ids{str::kCommentExportFinished});
    EXPECT_EQ(ReadAll(*b.chosen), Bytes("X001,Start\r\nY010,Lamp\r\n"));
    // Any other extension fails and writes nothing.
    EXPECT_EQ(b.Export("out.txt"), Ids{str::kCommentExportFailed});
    EXPECT_FALSE(fs::exists(*b.chosen));
}

TEST(CommentImport, CmtRecordsAndCsvLinesMergeALaterEntryWins)
{
    CommentBench b;
    ASSERT_EQ(b.Import("in.kcm", Bytes(kKcm)), Ids{str::kCommentImportFinished});
    // Two 18-byte records (R000, D000) and four bytes after them: 40 bytes.
    std::string cmt = std::string("\x00\x08", 2) + "Pump            " + std::string("\xC0\x2A", 2) + "Level" +
                      std::string(11, '\0') + "tail";
    ASSERT_EQ(cmt.size(), 40u);
    EXPECT_EQ(b.Import("in.cmt", Bytes(cmt)), Ids{str::kCommentImportFinished});
    // The CSV replaces X001's comment (count kept), keeps a comma in a comment.
    EXPECT_EQ(b.Import("in.csv", Bytes("X001,Start, fast\r\nD000,Tank\n")), Ids{str::kCommentImportFinished});
    EXPECT_EQ(b.Comments(),
              (Pairs{{"X001", "Start, fast"}, {"Y010", "Lamp"}, {"R000", "Pump"}, {"D000", "Tank"}}));
    EXPECT_TRUE(b.doc.IsModified());
}

TEST(CommentImport, BrokenFilesAreRefusedWholeAndChangeNothing)
{
    const std::string longLine = "R000," + std::string(10000, 'x') + "\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.kcm", kKcm.substr(0, kKcm.size() - 2)},
        {"prefix.kcm", std::string("\x04X002\x03Run", 9) + std::string("\xFF\x00\x40", 3) + "abc"},
        {"huge.kcm", std::string("\x04X002\x03Run\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16)},
        {"odd.kcm", std::string("\x04X002\x03Run\x04X003", 14)},
        {"long.csv", "X002,Run\n" + longLine},
        {"other.txt", "X002,Run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommentBench b;
        ASSERT_EQ(b.Import("base.kcm", Bytes(kKcm)), Ids{str::kCommentImportFinished});
        EXPECT_EQ(b.Import(c.name, Bytes(c.bytes)), Ids{str::kCommentImportFailed});
        EXPECT_EQ(b.Comments(), (Pairs{{"X001", "Start"}, {"Y010", "Lamp"}}));
    }
    CommentBench b;
    b.chosen = (test::ScratchDir() / "missing.kcm").string();
    fs::remove(*b.chosen);
    platform::ScopedScriptedPrompt prompt;
    b.doc.OnCommentImport();
    EXPECT_EQ(prompt->ShownIds(), Ids{str::kCommentImportFailed});
}

// An empty line is a CSV entry of two strings: 2 MiB of line feeds, 32 times
// the lines a comment list holds, is refused whole with the import's failure,
// and takes no more memory than reading the file's bytes (a pair of strings a
// byte would be 64 times that).
TEST(CommentImport, ACsvOfMoreLinesThanTheListHoldsIsRefusedBeforeItsStringsAreMade)
{
    CommentBench b;
    ASSERT_EQ(b.Import("base.kcm", Bytes(kKcm)), Ids{str::kCommentImportFinished});
    constexpr std::size_t kFile = std::size_t{2} << 20;
    const std::string path = test::WriteFile("feeds.csv", std::vector<std::uint8_t>(kFile, '\n'));
    b.chosen = path;
    platform::ScopedScriptedPrompt prompt;
    const std::size_t growth = testsupport::PeakMemoryGrowth([&] { b.doc.OnCommentImport(); });
    EXPECT_EQ(prompt->ShownIds(), Ids{str::kCommentImportFailed});
    EXPECT_LT(growth, 4 * kFile);
    EXPECT_EQ(b.Comments(), (Pairs{{"X001", "Start"}, {"Y010", "Lamp"}}));
    fs::remove(path);
}

// A program holds the comments of one comment list: an import that would
// take it past them fails and leaves its comments as they were, one that
// only changes comments it holds is taken whole. By text, as in the logical
// address mode, each name is a device of its own.
TEST(CommentImport, AnImportPastTheCommentsAProgramHoldsLeavesThemAsTheyWere)
{
    CommentBench b;
    b.doc.SetAddressMode(1);
    const auto list = [](const std::string& comment) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < tables::kMaxCommentEntries; ++i)
            texts.insert(texts.end(), {"N" + std::to_string(i), comment});
        return texts;
    };
    ASSERT_EQ(b.Import("full.kcm", ShortKcm(list("c"))), Ids{str::kCommentImportFinished});
    ASSERT_EQ(b.doc.GetCommentCount(), static_cast<std::int32_t>(tables::kMaxCommentEntries));
    EXPECT_EQ(b.Import("again.kcm", ShortKcm(list("d"))), Ids{str::kCommentImportFinished});
    const Pairs kept = b.Comments();
    EXPECT_EQ(kept.back(), (std::pair<std::string, std::string>{"N65532", "d"}));
    EXPECT_EQ(b.Import("more.kcm", ShortKcm({"N0", "e", "ONE MORE", "x"})), Ids{str::kCommentImportFailed});
    EXPECT_EQ(b.Comments(), kept);
}

// A FIFO or a folder named like a comment file is refused at once; the
// import runs in a child so that a reader waiting on the FIFO cannot hold the
// test up.
TEST(CommentImport, AFifoOrAFolderIsRefusedWithoutWaiting)
{
    const fs::path fifo = test::ScratchDir() / "pipe.kcm";
    const fs::path folder = test::ScratchDir() / "folder.csv";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder);
    for (const fs::path& p : {fifo, folder}) {
        SCOPED_TRACE(p.string());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CommentBench b;
            const Pairs before = b.Comments();
            b.chosen = p.string();
            platform::ScopedScriptedPrompt prompt;
            b.doc.OnCommentImport();
            ::_exit(prompt->ShownIds() == Ids{str::kCommentImportFailed} && b.Comments() == before ? 0 : 1);
        }
        int status = 0;
        pid_t done = 0;
        // Only an import that waits on the file for good meets the guard.
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (done == 0 && std::chrono::steady_clock::now() < end) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0)
                ::usleep(10000);
        }
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the import waited on the file";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST(CommentImport, AFailedExportLeavesTheOldFileWhole)
{
    CommentBench b;
    ASSERT_EQ(b.Import("in.kcm", Bytes(kKcm)), Ids{str::kCommentImportFinished});
    const std::string path = test::WriteFile("old.csv", Bytes("old"));
    b.chosen = path;
    platform::ScopedScriptedPrompt prompt;
    platform::SimulateDiskFullAfter(3);
    b.doc.OnCommentExport();
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(prompt->ShownIds(), Ids{str::kCommentExportFailed});
    EXPECT_EQ(ReadAll(path), Bytes("old"));
}

// The comment document: its checks before saving and the old-format file.
struct CommentDocBench {
    tables::CDocCommentEditor doc;
    bool check = true;
    std::optional<std::string> chosen;
    std::vector<std::string> proposed;
    CommentDocBench()
    {
        doc.host.checkComment = [this] { return check; };
        doc.host.chooseSaveFile = [this](const std::string& name, const std::string&) {
            proposed.push_back(name);
            return chosen;
        };
    }
};

TEST(CommentDocument, SaveChecksStopTheSaveWithTheirMessage)
{
    const struct {
        std::vector<std::string> list;
        std::string shown;
    } cases[] = {
        {{"X000", "a", "", "b"}, "Specify address"},
        {{"X000", "a", "X001", ""}, "Input comment."},
        {{"R000", "a", "R001", "b", "R0000", "c"}, "R000 comment already exists."},
        // A W view and another text of the same address do not clash.
        {{"R00W", "a", "R00L", "b"}, ""},
        // A text no device parses from: said as such, not as a clash with no name.
        {{"X000", "a", "QQQQ", "b"}, "Illegal address is specified."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CommentDocBench b;
        b.doc.straryComment = c.list;
        const std::string path = test::WriteFile("checks.kcm", Bytes("old"));
        platform::ScopedScriptedPrompt prompt;
        EXPECT_EQ(b.doc.OnSaveDocument(path), c.shown.empty());
        if (c.shown.empty()) {
            EXPECT_TRUE(prompt->Shown().empty());
            EXPECT_EQ(ReadAll(path), ShortKcm(c.list));
        } else {
            ASSERT_EQ(prompt->Shown().size(), 1u);
            EXPECT_EQ(prompt->Shown()[0].text, c.shown);
            EXPECT_EQ(ReadAll(path), Bytes("old"));
        }
        // With the setting off everything is saved as it is.
        b.check = false;
        EXPECT_TRUE(b.doc.OnSaveDocument(path));
        EXPECT_EQ(ReadAll(path), ShortKcm(c.list));
    }
}

TEST(CommentDocument, AnOldFormatFileIsSavedOnlyAsANewFile)
{
    std::string cmt = std::string("\x00\x08", 2) + "Pump            " + "x";
    CommentDocBench b;
    {
        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(b.doc.OnOpenDocument(test::WriteFile("PLANT.CMT", Bytes(cmt))));
    }
    EXPECT_EQ(b.doc.straryComment, (std::vector<std::string>{"R000", "Pump"}));
    EXPECT_FALSE(b.doc.OnUpdateFileSave());
    b.doc.SetModifiedFlag();
    b.chosen = (test::ScratchDir() / "PLANT.kcm").string();
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes);
    EXPECT_TRUE(b.doc.SaveModified());
    EXPECT_EQ(b.proposed, std::vector<std::string>{"PLANT.kcm"});
    EXPECT_EQ(ReadAll(*b.chosen), ShortKcm({"R000", "Pump"}));
    EXPECT_TRUE(b.doc.OnUpdateFileSave());
    // A broken .kcm opens nothing.
    tables::CDocCommentEditor broken;
    EXPECT_FALSE(broken.OnOpenDocument(test::WriteFile("bad.kcm", Bytes("\x09X0"))));
}

} // namespace
} // namespace korveld::editor
