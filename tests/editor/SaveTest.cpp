// Saving: the close decision tree, the offer of the editor form, the online
// hand-over, writes that fail without harm, and round trips of saved files.
#include "EditorFixture.h"
#include "ladder/LadderSketch.h"

#include "editor/BuildSaveStrings.h"
#include "editor/EditorStrings.h"
#include "editor/LadderCloseDecision.h"
#include "editor/LadderEditorGlobals.h"
#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::editor {
namespace {

namespace fs = std::filesystem;
using platform::kIdCancel;
using platform::kIdNo;
using platform::kIdYes;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector and no error, so a missing file looks like an empty one to the callers.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LadderCloseDecision, EachBranchOfTheTree)
{
    // The first five fields stand in the order in which DecideCloseStep takes them, so each row
    // reads as one call and its result.
    struct Case {
        bool modified, online;
        int kind;
        bool transfer, seqSave;
        CloseStep step;
    };
    // An unmodified document closes whether it is online or not, and a modified one that is online
    // gets the PLC question. Offline, kind 2 reaches the plain save question only with seqSave set
    // and transfer clear. With transfer set, kind 1 goes straight to SaveAs while kind 0 still
    // asks.
    const Case cases[] = {
        {false, false, 0, false, false, CloseStep::Close},
        {false, true, 0, false, false, CloseStep::Close},
        {true, true, 0, false, false, CloseStep::AskWriteToPlc},
        {true, false, 0, false, false, CloseStep::AskSaveChanges},
        {true, false, 0, true, false, CloseStep::AskSaveChanges},
        {true, false, 1, false, false, CloseStep::AskSaveChanges},
        {true, false, 1, true, false, CloseStep::SaveAs},
        {true, false, 2, true, true, CloseStep::AskOldFormat},
        {true, false, 2, false, true, CloseStep::AskSaveChanges},
        {true, false, 2, false, false, CloseStep::AskOldFormat},
    };
    // The inputs are printed without separators when a row fails: the row true, false, 2, true,
    // true shows as 10211.
    for (const Case& c : cases)
        EXPECT_EQ(DecideCloseStep({c.modified, c.online, c.kind, c.transfer, c.seqSave}), c.step)
            << c.modified << c.online << c.kind << c.transfer << c.seqSave;
    EXPECT_EQ(OutcomeOf(1), CloseOutcome::CloseSaved);
    EXPECT_EQ(OutcomeOf(7), CloseOutcome::CloseUnsaved);
    // Results other than 1 and 7 must leave the window open, so an unexpected value cannot discard
    // the edits.
    for (int r : {2, 3, 6, 0})
        EXPECT_EQ(OutcomeOf(r), CloseOutcome::KeepOpen);
}

// A document on a file of the kind, modified, with a build that passes or
// fails (an empty contact left in circuit 0 fails it).
struct SaveBench {
    CDocLadder doc;
    std::string path;
    // The bytes put on disk by the constructor, which FileChanged compares with later.
    std::vector<std::uint8_t> original;
    std::vector<std::pair<std::uint32_t, std::int64_t>> posted;
    int imagesHanded = 0;
    // Stays empty unless a test sets it, and an empty answer reaches the document as a cancelled
    // save dialog.
    std::optional<std::string> dialogAnswer;
    std::vector<SaveFileRequest> dialogs;

    SaveBench(int kind, bool online, bool buildOk, const std::string& name)
    {
        // The image is loaded under the .ksq kind, and the kind under test is set afterwards. For
        // .kld the starting file therefore has to come from StoreBytes under the new kind, while
        // the other kinds start from the raw image.
        doc.SetFileKind(kFileKsq);
        EXPECT_TRUE(doc.LoadBytes(test::TwoCircuitImage()));
        doc.SetFileKind(kind);
        if (kind == kFileKld) {
            original = doc.StoreBytes();
        } else {
            original = test::TwoCircuitImage();
        }
        path = test::WriteFile(name, original);
        doc.SetPathName(path);
        if (online) {
            doc.SetOnline(true);
            doc.SetOnlineTitle("Ladder program [online]");
        }
        // The callbacks capture this, so a bench has to stay at the address where it was built.
        // The middle argument of the message is dropped, and the last one is kept because it tells
        // the close path from the plain command.
        doc.host.postToMainFrame = [this](std::uint32_t m, std::uint64_t, std::int64_t l) {
            posted.emplace_back(m, l);
        };
        doc.host.setProgramImage = [this](std::span<const std::uint8_t>) { ++imagesHanded; };
        doc.saveHost.chooseSaveFile = [this](const SaveFileRequest& r) {
            dialogs.push_back(r);
            return dialogAnswer;
        };
        // In the passing case the inserted line makes the program differ from the file. Without it
        // a save could write the same bytes, and FileChanged would not notice that it had
        // happened.
        if (!buildOk) // an open contact without its address
            doc.GetProgram()->CopyFrom(*ladder::sketch::Build({{"? | Y000"}}));
        else
            doc.InsertLines(0, 1, false);
        // Set last and explicitly, so a bench starts out modified whichever branch above has run.
        doc.SetModifiedFlag(true);
    }
    // Compares contents and not times: a save that writes identical bytes counts as no change, and
    // a file that has vanished counts as changed because it reads as empty.
    [[nodiscard]] bool FileChanged() const { return ReadAll(path) != original; }
    [[nodiscard]] bool Posted1409() const
    {
        for (auto& [m, l] : posted)
            if (m == kMsgWriteToPlc)
                return true;
        return false;
    }
};

TEST(LadderSaveModified, ScenarioTable)
{
    struct Case {
        int kind;
        bool seqSave, transfer, online, buildOk;
        std::vector<int> answers;  // message boxes in order
        bool dialogOk;             // a save dialog, if one opens, is answered OK (same kind as the file)
        bool mayClose;
        bool written;
        bool modified;
        bool posted;
    };
    // No row sets dialogAnswer, so a save dialog that opens here is cancelled. That is why the
    // failed build answered Yes, Yes still writes nothing: the first Yes asks for the save, the
    // second accepts the editor form, and the dialog then ends it. The .kld row with transfer
    // needs no answers, as it meets no question before its dialog.
    const Case cases[] = {
        // offline .ksq: save question
        {0, false, false, false, true, {kIdYes}, false, true, true, false, false},
        {0, false, false, false, true, {kIdNo}, false, true, false, true, false},
        {0, false, false, false, true, {kIdCancel}, false, false, false, true, false},
        // a failed build: the editor form is offered; No or Cancel keep the window open
        {0, false, false, false, false, {kIdYes, kIdNo}, false, false, false, true, false},
        {0, false, false, false, false, {kIdYes, kIdCancel}, false, false, false, true, false},
        {0, false, false, false, false, {kIdYes, kIdYes}, false, false, false, true, false},
        // .kld: no build, saved as it is
        {1, false, false, false, false, {kIdYes}, false, true, true, false, false},
        {1, false, true, false, true, {}, false, false, false, true, false},
        // .seq without EnableSeqSave: the old-format question
        {2, false, false, false, true, {kIdNo}, false, true, false, true, false},
        {2, false, false, false, true, {kIdCancel}, false, false, false, true, false},
        {2, false, false, false, true, {kIdYes}, false, false, false, true, false},
        {2, true, false, false, true, {kIdYes}, false, true, true, false, false},
        {2, false, true, false, true, {kIdNo}, false, true, false, true, false},
        // online: "Write to PLC?"
        {0, false, false, true, true, {kIdYes}, false, false, false, true, true},
        {0, false, false, true, false, {kIdYes}, false, false, false, true, false},
        {0, false, false, true, true, {kIdNo}, false, true, false, true, false},
        {0, false, false, true, true, {kIdCancel}, false, false, false, true, false},
    };
    // Indexed by the file kind, so the order must follow the kinds 0, 1 and 2 used in the table.
    const char* ext[] = {".ksq", ".kld", ".seq"};
    int n = 0;
    for (const Case& c : cases) {
        platform::ScopedScriptedPrompt prompt;
        for (int a : c.answers)
            prompt->Answer(a);
        // This is a global that other tests read too, so it is put back at the end of each pass.
        // The checks in between are EXPECT and not ASSERT, so a failing row still gets there.
        EditorGlobals().enableSeqSave = c.seqSave ? 1 : 0;
        // The counter gives each case a file of its own, scen0.ksq for the first. It has already
        // moved on when the label is built below, hence the n - 1 there.
        SaveBench b(c.kind, c.online, c.buildOk, "scen" + std::to_string(n++) + ext[c.kind]);
        b.doc.SetTransferSave(c.transfer);
        const bool mayClose = b.doc.CanCloseFrame();
        const std::string what = "case " + std::to_string(n - 1);
        EXPECT_EQ(mayClose, c.mayClose) << what;
        EXPECT_EQ(b.FileChanged(), c.written) << what;
        EXPECT_EQ(b.doc.IsModified(), c.modified) << what;
        EXPECT_EQ(b.Posted1409(), c.posted) << what;
        // The guard keeps back() away from an empty vector. The value 1 belongs to a hand-over
        // during closing; OnWriteToPlc called by itself posts 0.
        if (c.posted)
            EXPECT_EQ(b.posted.back().second, 1) << what; // the close state
        EditorGlobals().enableSeqSave = 0;
    }
}

TEST(LadderSave, AFailedWriteLeavesTheOldFileWholeAndSaysSo)
{
    // Pass 0 makes the directory read-only, and pass 1 lets the write begin and then run out of
    // space.
    for (int how : {0, 1}) {
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(kIdNo); // declines the editor form after the failure
        const fs::path dir = test::ScratchDir() / ("ro" + std::to_string(how));
        fs::create_directories(dir);
        // Built before the failure is set up, because its constructor has to write p.ksq into the
        // directory.
        SaveBench b(kFileKsq, false, true, ("ro" + std::to_string(how) + "/p.ksq"));
        if (how == 0) {
            ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        } else {
            platform::SimulateDiskFullAfter(4);
        }
        // Permission bits do not stop root, so pass 0 would save successfully there and its checks
        // would mean nothing.
        const bool skip = how == 0 && ::geteuid() == 0; // root writes anywhere
        const int r = b.doc.OnFileSave();
        // Both failures are undone before the skip and the checks, so that no way out of this pass
        // leaves a full disk or a locked directory to later tests.
        platform::SimulateDiskFullAfter(-1);
        (void)::chmod(dir.c_str(), 0755);
        if (skip)
            continue;
        EXPECT_NE(r, 1) << how;
        EXPECT_FALSE(b.FileChanged()) << how;
        EXPECT_TRUE(b.doc.IsModified()) << how;
        auto ids = prompt->ShownIds();
        // The failure message and the offer of the editor form must both have appeared. Their
        // order is not checked.
        EXPECT_NE(std::find(ids.begin(), ids.end(), str::kSaveFailed), ids.end()) << how;
        EXPECT_NE(std::find(ids.begin(), ids.end(), str::kSaveAsKldQuestion), ids.end()) << how;
        // Each pass has its own directory, so an entry other than p.ksq can only come from this
        // save.
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename(), "p.ksq") << "temporary file left: " << e.path();
    }
}

TEST(LadderSave, AFileSizeLimitFailsTheSaveWhichSaysSo)
{
    // The child's exit code says what it found: 0 all as it should be.
    pid_t child = ::fork();
    // The limit holds for a whole process, and an unprivileged process cannot raise a lowered hard
    // limit again, so it is set in a child. Checks that fail there would not reach the parent's
    // test result, so they are folded into the exit code.
    if (child == 0) {
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(kIdNo); // declines the editor form after the failure
        // Created before the limit, so the starting file is written whole.
        SaveBench b(kFileKsq, false, true, "limit.ksq");
        rlimit lim{};
        // 512 bytes is well short of a saved .ksq image, which reaches at least 0x820 (2080)
        // bytes, so the write must hit the limit partway.
        lim.rlim_cur = lim.rlim_max = 512;
        // Code 2 keeps a setup that failed apart from a save that misbehaved, which gives 1.
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(2);
        const int r = b.doc.OnFileSave();
        const auto ids = prompt->ShownIds();
        const bool said = std::find(ids.begin(), ids.end(), str::kSaveFailed) != ids.end();
        // Looks at the directory entry itself, so even a dangling link under the temporary name
        // counts as left behind.
        const bool left = fs::exists(fs::symlink_status(platform::SaveTemporaryPath(b.path)));
        const bool ok = r != 1 && said && !b.FileChanged() && b.doc.IsModified() && !left;
        std::error_code ec;
        // Leaving by _exit runs no destructors or exit handlers, so the child clears its files by
        // hand. This must follow the computation of ok, which reads them.
        fs::remove_all(test::ScratchDir(), ec);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. Ending that
    // way means the save never got to report its failure.
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
}

TEST(LadderSave, SaveAsFiltersAndNames)
{
    struct Case {
        int kind;
        bool seqSave, transfer, task;
        const char* name;
        std::uint32_t filter;
    };
    // The offered name follows what can be saved and not just the current kind: a .kld file, or a
    // .seq file without seqSave, is offered as f.ksq. Rows two and three differ only in the task,
    // which takes the .kld choice out of the filter.
    const Case cases[] = {
        {0, false, true, false, "f.ksq", str::kFilterTransferKsq},
        {2, true, false, false, "f.seq", str::kFilterSeqWithKld},
        {2, true, false, true, "f.seq", str::kFilterSeq},
        {2, false, false, false, "f.ksq", str::kFilterKsqWithKld},
        {1, false, false, false, "f.ksq", str::kFilterKsqWithKld},
        {0, false, false, true, "f.ksq", str::kFilterKsq},
    };
    for (const Case& c : cases) {
        EditorGlobals().enableSeqSave = c.seqSave;
        EditorGlobals().taskNumber = c.task ? 3 : kNoTask;
        SaveBench b(c.kind, false, true, std::string("f") + (c.kind == 1 ? ".kld" : c.kind == 2 ? ".seq" : ".ksq"));
        b.doc.SetTransferSave(c.transfer);
        // No dialogAnswer is set, so the dialog is cancelled and the result is 2.
        EXPECT_EQ(b.doc.OnFileSaveAs(), 2);
        ASSERT_EQ(b.dialogs.size(), 1u);
        EXPECT_EQ(b.dialogs[0].fileName, c.name);
        EXPECT_EQ(b.dialogs[0].filter, std::string(res::LoadString(c.filter)));
        EXPECT_EQ(b.dialogs[0].fileTitle, "f");
        // A cancel must clear both states as well. The first row has set the transfer flag, so
        // there its clearing is really put to the test.
        EXPECT_FALSE(b.doc.IsInSaveAs());
        EXPECT_FALSE(b.doc.IsTransferSave());
    }
    EditorGlobals().enableSeqSave = 0;
    EditorGlobals().taskNumber = kNoTask;

    platform::ScopedScriptedPrompt prompt;
    // With the transfer flag set, choosing a .kld name is refused. Exactly one message appears, no
    // file is created, and the document keeps its kind.
    SaveBench b(kFileKsq, false, true, "g.ksq");
    b.doc.SetTransferSave(true);
    b.dialogAnswer = (test::ScratchDir() / "x.kld").string();
    EXPECT_EQ(b.doc.OnFileSaveAs(), 2);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kOnlyKsqToSend});
    EXPECT_FALSE(fs::exists(test::ScratchDir() / "x.kld"));
    EXPECT_EQ(b.doc.GetFileKind(), kFileKsq);
}

TEST(LadderSave, SavedFilesReopenByteIdentical)
{
    for (const char* ext : {".ksq", ".kld"}) {
        platform::ScopedScriptedPrompt prompt;
        const std::string first = test::WriteFile(std::string("rt_src.ksq"), test::TwoCircuitImage());
        CDocLadder doc;
        ASSERT_TRUE(doc.OnOpenDocument(first));
        const std::string target = (test::ScratchDir() / (std::string("rt") + ext)).string();
        doc.saveHost.chooseSaveFile = [&](const SaveFileRequest&) { return std::optional<std::string>(target); };
        ASSERT_EQ(doc.OnFileSaveAs(), 1) << ext;
        // Taken before the second save, which overwrites the same file. The comparison is between
        // the two saves and not with the source image.
        const auto saved = ReadAll(target);

        CDocLadder again;
        ASSERT_TRUE(again.OnOpenDocument(target)) << ext;
        // The same target is used again on purpose: the title field of a .ksq comes from the file
        // title, so another name would change the bytes.
        again.saveHost.chooseSaveFile = doc.saveHost.chooseSaveFile;
        ASSERT_EQ(again.OnFileSaveAs(), 1) << ext;
        EXPECT_EQ(ReadAll(target), saved) << ext;
        EXPECT_FALSE(again.IsModified());
    }
}

// The program's title field (image 0x810, 16 bytes) is code-page text, as
// the controller shows it after a transfer: the file's title converted, then
// cut to whole characters ('?' for one the page cannot hold).
TEST(LadderSave, TheTitleFieldIsTheFileTitleInTheCodePage)
{
    // Shorter titles are padded with spaces: pump fills 4 of the 16 bytes and leaves 12. In the
    // third row the a and seven double-byte characters take 15 bytes, so one space fills the last
    // place. The letter ä is two bytes in UTF-8 but becomes a single question mark.
    const std::pair<std::string, std::string> cases[] = {
        {"pump.ksq", "pump            "},
        {"制御盤.ksq", "\x90\xA7\x8C\xE4\x94\xD5          "},
        // Nineteen bytes in the page: the eighth double-byte character would end at the 17th.
        {"a制御盤制御盤制御盤.ksq", "a\x90\xA7\x8C\xE4\x94\xD5\x90\xA7\x8C\xE4\x94\xD5\x90\xA7 "},
        {"zähler.ksq", "z?hler          "},
    };
    for (const auto& [name, field] : cases) {
        SCOPED_TRACE(name);
        platform::ScopedScriptedPrompt prompt;
        SaveBench b(kFileKsq, false, true, name);
        ASSERT_EQ(b.doc.OnFileSave(), 1);
        const auto saved = ReadAll(b.path);
        // The field ends at 0x810 + 0x10 = 0x820. The size is asserted first because the iterators
        // below would otherwise run past the end.
        ASSERT_GE(saved.size(), 0x820u);
        EXPECT_EQ(std::string(saved.begin() + 0x810, saved.begin() + 0x820), field);
    }
}

TEST(LadderSave, WriteToPlcAsksAndKeepsTheModifiedFlag)
{
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(kIdYes);
    SaveBench b(kFileKsq, true, true, "online.ksq");
    // The bench starts modified, so the flag is cleared to show that the command does not set it.
    b.doc.SetModifiedFlag(false);
    b.doc.OnWriteToPlc();
    EXPECT_EQ(prompt->ShownIds().front(), str::kWriteToPlcQuestion);
    EXPECT_FALSE(b.doc.IsModified());
    ASSERT_TRUE(b.Posted1409());
    EXPECT_EQ(b.posted.back().second, 0);
    // The image goes to the host once, and the file on disk is not written on the way.
    EXPECT_EQ(b.imagesHanded, 1);
    EXPECT_FALSE(b.FileChanged());
}

} // namespace
} // namespace korveld::editor
