// The ladder document: opening by extension, a damaged file, new, the
// modified and redraw rules of the forwarded edits, monitor mode posted to
// every view, the address modes and the table of live documents.
#include "EditorFixture.h"

#include "editor/CDocLadder.h"
#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "ladder/CArchiveWriter.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

namespace korveld::editor {
namespace {

using test::TwoCircuitImage;
using test::WriteFile;

// Drives CDocLadder without a window, through its public calls, the callbacks in doc.host and a
// view that only records. RecordingView counts the direct calls to Redraw and ClearSelection and
// keeps the messages that reach its MessageTarget; the document is given it by AddView as a plain
// pointer. Questions and message boxes go to a ScopedScriptedPrompt, which answers them and
// remembers what was shown. The fields of EditorGlobals and the dispatcher belong to the whole
// process, so a test that changes them sets them back before it ends.
class RecordingView final : public ILadderDocView {
public:
    RecordingView()
        : target_([this](const platform::Message& m) { messages.push_back(m); })
    {
    }
    [[nodiscard]] std::uint64_t MessageTarget() const override { return target_.Id(); }
    void Redraw() override { ++redraws; }
    void ClearSelection() override { ++selectionClears; }

    std::vector<platform::Message> messages;
    int redraws = 0;
    int selectionClears = 0;

private:
    // Declared last, so it is built after messages and destroyed before it. Its callback captures
    // this and appends to messages, so the vector has to exist for as long as the target can
    // deliver, and the view has to stay where it was built.
    platform::MessageTarget target_;
};

TEST(DocLadderOpen, KindByExtensionWhateverTheCase)
{
    const auto image = TwoCircuitImage();
    struct Case {
        const char* name;
        int kind;
        bool buildOk;
    };
    for (const Case& c : {Case{"prog.ksq", kFileKsq, true}, Case{"PROG2.KSQ", kFileKsq, true},
                          Case{"dos.seq", kFileSeq, true}}) {
        // A new document for each name, so that the kind and the build flag of one case cannot
        // carry over into the next.
        CDocLadder doc;
        ASSERT_TRUE(doc.OnOpenDocument(WriteFile(c.name, image))) << c.name;
        EXPECT_EQ(doc.GetFileKind(), c.kind) << c.name;
        EXPECT_EQ(doc.IsBuildOk(), c.buildOk) << c.name;
        EXPECT_FALSE(doc.IsNew());
        EXPECT_EQ(doc.GetLineCount(), 3) << c.name;
        EXPECT_EQ(doc.GetImagePathName(), (test::ScratchDir() / c.name).string());
    }
    CDocLadder doc;
    ASSERT_TRUE(doc.OnOpenDocument(WriteFile("dos.seq", image)));
    // A .seq file opens under its own path but is given a program path ending in .ksq: dos.seq
    // stays the image path, while the program path names dos.ksq beside it.
    EXPECT_TRUE(doc.IsDosProgramPath());
    EXPECT_EQ(doc.GetFileTitle(), "dos");
    EXPECT_EQ(doc.GetProgramPath(), (test::ScratchDir() / "dos.ksq").string());
}

TEST(DocLadderOpen, EditorProgramRoundTripsThroughItsArchive)
{
    // A .kld holds the program's own archive; store one from a loaded image.
    CDocLadder source;
    ASSERT_TRUE(source.LoadBytes(TwoCircuitImage()));
    source.SetFileKind(kFileKld);
    const auto bytes = source.StoreBytes();

    // A second document reads the bytes, so nothing the source still holds in memory can stand in
    // for something the archive lost.
    CDocLadder doc;
    ASSERT_TRUE(doc.OnOpenDocument(WriteFile("edit.KLD", bytes)));
    EXPECT_EQ(doc.GetFileKind(), kFileKld);
    // The same circuits opened from a .ksq count as built; opened from a .kld they do not.
    EXPECT_FALSE(doc.IsBuildOk());
    EXPECT_FALSE(doc.IsCommentsChanged());
    EXPECT_EQ(doc.GetLineCount(), 3);
}

TEST(DocLadderOpen, RefusalsLeaveNothingOpen)
{
    platform::ScopedScriptedPrompt prompt;
    CDocLadder doc;
    EXPECT_FALSE(doc.OnOpenDocument(WriteFile("notes.txt", TwoCircuitImage())));
    EXPECT_FALSE(doc.OnOpenDocument((test::ScratchDir() / "noext").string()));
    EXPECT_TRUE(prompt->Shown().empty()); // both silently

    // With a task number set, a .kld is refused for that reason. The three bytes are no archive
    // either, yet the message is kKldCannotOpen and not kReadFailed, so the task is looked at
    // before the content.
    EditorGlobals().taskNumber = 3;
    EXPECT_FALSE(doc.OnOpenDocument(WriteFile("t.kld", {1, 2, 3})));
    EditorGlobals().taskNumber = kNoTask;
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kKldCannotOpen});
}

// A damaged file is reported and refused: no document is left that File >
// Save could write over the original with a new program.
TEST(DocLadderOpen, DamagedFileShowsTheMessageAndOpensNothing)
{
    auto image = TwoCircuitImage();
    image.resize(image.size() - 4); // the END word and the last output cut off
    for (const char* name : {"bad.ksq", "bad.kld"}) {
        platform::ScopedScriptedPrompt prompt;
        std::vector<std::uint32_t> status;
        CDocLadder doc;
        // The failure is reported twice under two different ids: kReadFailed in the message box
        // and kReadFailedStatus here in the status line.
        doc.host.setStatusText = [&](int, std::uint32_t id) { status.push_back(id); };
        EXPECT_FALSE(doc.OnOpenDocument(WriteFile(name, image))) << name;
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReadFailed}) << name;
        EXPECT_EQ(prompt->Shown().front().text, "Reading of file failed.\n\nCannot read due to illegal data.");
        EXPECT_EQ(status, std::vector<std::uint32_t>{str::kReadFailedStatus}) << name;
    }
}

TEST(DocLadderNew, EmptyCircuitAndEndUnlessFileNewWithATask)
{
    CDocLadder doc;
    ASSERT_TRUE(doc.OnNewDocument("Ladder1"));
    // One empty circuit and END make two lines.
    EXPECT_EQ(doc.GetLineCount(), 2);
    EXPECT_TRUE(doc.IsNew());
    EXPECT_EQ(doc.GetProgramPath(), "Ladder1.ksq");

    platform::ScopedScriptedPrompt prompt;
    // Both globals are needed for the refusal: a task number is set and File > New is running.
    // Clearing fileNewRunning alone lets the same document be created, and the single id in the
    // check below shows that this second call put up no message.
    EditorGlobals().taskNumber = 5;
    EditorGlobals().fileNewRunning = true;
    CDocLadder refused;
    EXPECT_FALSE(refused.OnNewDocument());
    EditorGlobals().fileNewRunning = false;
    EXPECT_TRUE(refused.OnNewDocument()); // not File > New: allowed
    EditorGlobals().taskNumber = kNoTask;
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotCreateNew});
}

TEST(DocLadderForwarding, ModifiedAndRedrawFollowTheResults)
{
    CDocLadder doc;
    ASSERT_TRUE(doc.LoadBytes(TwoCircuitImage()));
    // Attached after loading, so the counts below start at 0 whatever the loading does about
    // redraws.
    RecordingView view;
    doc.AddView(&view);

    // Refused edits leave the flag and the views alone.
    EXPECT_EQ(doc.InsertCells(12, 0, 1, false), 0);
    // The results read in opposite ways: InsertCells gives 0 when it inserted nothing, while
    // SetCellKind gives 1 when it refused and 0 when it made the change. Columns 12 and 14 both
    // lie past the coil column, which is column 11 in this program.
    EXPECT_EQ(doc.SetCellKind(14, 0, 0), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.redraws, 0);

    EXPECT_EQ(doc.SetCellKind(3, 0, 0), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.redraws, 1);

    // Cleared first, because the flag is still set from the edit above and would hide whether
    // Renumber sets it.
    doc.SetModifiedFlag(false);
    doc.Renumber(); // redraws, not modified
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.redraws, 2);

    doc.InsertLines(0, 1, false); // always
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetLineCount(), 4);
}

TEST(DocLadderForwarding, DeviceCommentsKeepTheCommentsChangedFlag)
{
    CDocLadder doc;
    ASSERT_TRUE(doc.LoadBytes(TwoCircuitImage()));
    // Being modified is not enough to count as changed comments; that takes AddComment. The flag
    // is then set a second time to show that this does not wipe out what AddComment noted.
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.IsCommentsChanged());
    doc.AddComment("X001", "start");
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.IsCommentsChanged());
    EXPECT_EQ(doc.GetComment("X001"), "start");
}

TEST(DocLadderMonitor, SetMonitorModePostsToEveryViewThenRedraws)
{
    // Posted messages wait in this queue until PumpAll, while Redraw is called directly. That is
    // why the redraw counts can be checked before pumping and the messages only after it.
    platform::QueueDispatcher dispatcher;
    platform::SetDispatcher(&dispatcher);
    CDocLadder doc;
    RecordingView a;
    RecordingView b;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.SetMonitorMode(1);
    EXPECT_TRUE(doc.IsMonitoring());
    EXPECT_EQ(a.redraws, 1);
    EXPECT_EQ(b.redraws, 1);
    dispatcher.PumpAll();
    for (RecordingView* v : {&a, &b}) {
        ASSERT_EQ(v->messages.size(), 1u);
        EXPECT_EQ(v->messages[0].msg, 0x140Bu);
        EXPECT_EQ(v->messages[0].wParam, 1u);
        EXPECT_EQ(v->messages[0].lParam, 1);
    }
    // Leaving monitor mode posts again, now with wParam 0, so a view can tell the two changes
    // apart by wParam.
    doc.OnEditMode();
    dispatcher.PumpAll();
    EXPECT_FALSE(doc.IsMonitoring());
    EXPECT_EQ(a.messages.back().wParam, 0u);
    // View > Monitor mode on an offline program clears the first view's selection.
    doc.OnMonitorMode();
    EXPECT_EQ(a.selectionClears, 1);
    EXPECT_EQ(b.selectionClears, 0);
    // The dispatcher is a local object; the global pointer has to be cleared before it goes out of
    // scope.
    platform::SetDispatcher(nullptr);
}

TEST(DocLadderMonitor, ModifiedOnlineProgramAsksToWriteFirst)
{
    platform::ScopedScriptedPrompt prompt;
    CDocLadder doc;
    ASSERT_TRUE(doc.LoadBytes(TwoCircuitImage()));
    doc.SetOnline(true);
    doc.SetModifiedFlag(true);
    std::vector<std::pair<std::uint64_t, std::int64_t>> posted;
    doc.host.postToMainFrame = [&](std::uint32_t msg, std::uint64_t w, std::int64_t l) {
        EXPECT_EQ(msg, kMsgWriteToPlc);
        posted.emplace_back(w, l);
    };
    // No posts nothing and leaves the program modified and online, so the next OnMonitorMode asks
    // the same question again.
    prompt->Answer(platform::kIdNo);
    doc.OnMonitorMode();
    EXPECT_TRUE(posted.empty());
    prompt->Answer(platform::kIdYes);
    doc.OnMonitorMode();
    EXPECT_EQ(posted, (std::vector<std::pair<std::uint64_t, std::int64_t>>{{1, 2}}));
    EXPECT_FALSE(doc.IsMonitoring()); // turned on by the main frame after the write
}

TEST(DocLadderModes, LogicalModeAsksForAMapUntilOneIsSet)
{
    CDocLadder doc;
    int asked = 0;
    std::optional<std::string> answer;
    // The callback reads answer by reference, so filling it in later changes what the next
    // question returns. While it is empty the dialog counts as cancelled.
    doc.host.chooseAddressMapFile = [&](const std::string&) {
        ++asked;
        return answer;
    };
    doc.OnLogicalAddressMode();
    // The mode changes even though no map was chosen. Since the map is still missing, the next
    // switch to logical mode asks again; once a map is set the count stays at 2.
    EXPECT_EQ(doc.GetAddressMode(), 1);
    EXPECT_FALSE(doc.IsAddressMapSet());
    answer = "/maps/a.kam";
    doc.OnAbsoluteAddressMode();
    doc.OnLogicalAddressMode();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(doc.IsAddressMapSet());
    EXPECT_EQ(doc.GetAddressMapPath(), "/maps/a.kam");
    doc.OnAbsoluteAddressMode();
    doc.OnLogicalAddressMode();
    EXPECT_EQ(asked, 2);
}

TEST(DocLadderReload, NoChangesNothingYesPostsAndCloses)
{
    platform::ScopedScriptedPrompt prompt;
    CDocLadder doc;
    int posts = 0;
    int closes = 0;
    doc.host.postToMainFrame = [&](std::uint32_t msg, std::uint64_t w, std::int64_t l) {
        EXPECT_EQ(msg, kMsgReadFromPlc);
        EXPECT_EQ(w, 1u);
        EXPECT_EQ(l, 0);
        ++posts;
    };
    doc.host.closeDocument = [&] { ++closes; };
    prompt->Answer(platform::kIdNo);
    doc.OnReload();
    // Both counters only go up, so a sum of 0 means that neither was touched.
    EXPECT_EQ(posts + closes, 0);
    prompt->Answer(platform::kIdYes);
    doc.OnReload();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(closes, 1);
}

// Enter at each of the document's questions that would change the controller
// or drop the window: the default button is the one that does nothing.
TEST(DocLadderQuestions, EnterTakesTheSafeAnswer)
{
    struct Case {
        const char* name;
        // The two menu commands have no result of their own and give a fixed false; only
        // CanCloseFrame really answers here.
        std::function<bool(CDocLadder&)> ask; // true: the window may close
        std::uint32_t question;
        int enter;
        bool closes;
    };
    const Case cases[] = {
        {"reload", [](CDocLadder& d) { d.OnReload(); return false; }, str::kReloadQuestion, platform::kIdNo, false},
        {"monitor mode of a changed program", [](CDocLadder& d) { d.OnMonitorMode(); return false; },
         str::kWriteToPlcQuestion, platform::kIdNo, false},
        {"closing a changed program", [](CDocLadder& d) { return d.CanCloseFrame(); }, str::kWriteToPlcQuestion,
         platform::kIdCancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedScriptedPrompt prompt;
        prompt->PressEnter();
        CDocLadder doc;
        ASSERT_TRUE(doc.LoadBytes(TwoCircuitImage()));
        // Online and modified together are what the questions about writing to the controller
        // depend on, so the same state serves all the cases.
        doc.SetOnline(true);
        doc.SetModifiedFlag(true);
        int posts = 0, closes = 0, images = 0;
        doc.host.postToMainFrame = [&](std::uint32_t, std::uint64_t, std::int64_t) { ++posts; };
        doc.host.closeDocument = [&] { ++closes; };
        doc.host.setProgramImage = [&](std::span<const std::uint8_t>) { ++images; };
        EXPECT_EQ(c.ask(doc), c.closes);
        // An ASSERT, because the lines below read the first entry.
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].stringId, c.question);
        EXPECT_EQ(platform::DefaultButton(prompt->Shown()[0]), c.enter);
        EXPECT_EQ(posts + closes + images, 0) << "nothing written, read or closed";
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST(DocLadderLife, LiveTableAndOnlineFlag)
{
    // Kept outside the block, so the number can still be looked up after the document is
    // destroyed.
    std::int32_t slot = -1;
    {
        CDocLadder doc;
        slot = doc.GetAliveFlagIndex();
        EXPECT_TRUE(CDocLadder::IsAlive(slot));
        doc.SetOnline(true);
        CDocLadder::SetOnlineDocumentExists(true);
        EXPECT_EQ(doc.LoadProgramImage(TwoCircuitImage()), 1);
        EXPECT_EQ(doc.CheckProgram(32768), 0);
    }
    // The destructor gives up the slot and also resets the mark for an online document, which
    // nothing in this test clears by hand.
    EXPECT_FALSE(CDocLadder::IsAlive(slot));
    EXPECT_FALSE(CDocLadder::OnlineDocumentExists());
    CDocLadder next;
    // The slot given up is not handed out again to the next document, so the old number does not
    // suddenly refer to a different one.
    EXPECT_EQ(next.GetAliveFlagIndex(), slot + 1);
}

} // namespace
} // namespace korveld::editor
