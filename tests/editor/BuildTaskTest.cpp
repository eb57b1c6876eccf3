// Building: the fault table, the missing address map, the program size; and
// one task edited on its own and merged back at the build.
#include "UndoFixture.h"

#include "editor/BuildSaveStrings.h"
#include "editor/EditorStrings.h"
#include "editor/LadderBuildFaults.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "ladder/LadderSketch.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace korveld::editor {
namespace {

TEST(LadderBuildFaults, EveryStatusHasItsTextAndPlace)
{
    for (int s = 1; s <= 19; ++s) {
        const BuildFault* f = FindBuildFault(s);
        ASSERT_NE(f, nullptr) << s;
        EXPECT_FALSE(res::LoadString(f->textId).empty()) << s;
    }
    EXPECT_EQ(FindBuildFault(18)->place, FaultPlace::None);
    EXPECT_STREQ(FindBuildFault(8)->instruction, "F?056");
    EXPECT_STREQ(FindBuildFault(12)->instruction, "F?075");
    EXPECT_STREQ(FindBuildFault(16)->instruction, "F?049");
    EXPECT_EQ(FindBuildFault(17)->place, FaultPlace::Coil);
    EXPECT_EQ(FindBuildFault(11)->place, FaultPlace::TaskEnd);
    EXPECT_EQ(res::LoadString(FindBuildFault(6)->textId), "Label is not used.");
    EXPECT_EQ(FindBuildFault(0), nullptr);
    EXPECT_EQ(FindBuildFault(20), nullptr);
}

TEST(LadderBuild, SizeShownAndMissingMapStops)
{
    platform::ScopedScriptedPrompt prompt;
    test::UndoBench b;
    std::string status;
    b.doc.saveHost.setStatusString = [&](int, const std::string& t) { status = t; };
    DocSettings().dispSeqSize = 1;
    EXPECT_EQ(b.doc.Build(), 1);
    DocSettings().dispSeqSize = 0;
    EXPECT_EQ(status, "Program size is " + std::to_string(b.doc.GetProgramSize()) + " word.");
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, status);

    prompt->Clear();
    std::vector<std::uint32_t> statusIds;
    b.doc.host.setStatusText = [&](int, std::uint32_t id) { statusIds.push_back(id); };
    b.doc.host.chooseAddressMapFile = [](const std::string&) { return std::optional<std::string>(); };
    b.doc.SetAddressMode(1);
    EXPECT_EQ(b.doc.Build(), 0);
    EXPECT_EQ(statusIds, std::vector<std::uint32_t>{str::kBuildStoppedStatus});
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kBuildNoAddressMap});
    EXPECT_FALSE(b.doc.IsBuildOk());
}

TEST(LadderBuild, AFaultMovesTheCursorSaveSize)
{
    platform::ScopedScriptedPrompt prompt;
    test::UndoBench b;
    b.doc.GetProgram()->CopyFrom(*ladder::sketch::Build({{"X000 | Y000"}, {"? | Y001"}}));
    b.view.SetCursor(0, 0);
    EXPECT_EQ(b.doc.Build(), 0);
    EXPECT_EQ(b.view.CursorLine(), 1);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Build failed.\nAddress is not registered.");
}

struct TaskBench : test::UndoBench {
    // Task 3 spans circuits 10 to 14; `tweak` may change the circuits first.
    explicit TaskBench(const std::function<void(std::vector<ladder::sketch::Circuit>&)>& tweak = {})
    {
        std::vector<ladder::sketch::Circuit> c;
        for (int i = 0; i < 10; ++i)
            c.push_back({"X" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + " | Y00" + std::to_string(i)});
        c.push_back({"- | FL075 3"});
        c.push_back({"X100 | Y100"});
        c.push_back({"X101 | Y101"});
        c.push_back({"X102 | Y102"});
        c.push_back({"- | FL080 3"});
        c.push_back({"X110 | Y110"});
        if (tweak)
            tweak(c);
        whole = ladder::sketch::Build(c);
        doc.GetProgram()->CopyFrom(*whole);
        EditorGlobals().taskNumber = 3;
    }
    ~TaskBench() { EditorGlobals().taskNumber = kNoTask; }
    std::unique_ptr<ladder::CLadderProgram> whole;
};

TEST(LadderTask, PartIsTheTaskCircuitsAndEndAndMergesBackAtTheBuild)
{
    platform::ScopedScriptedPrompt prompt;
    TaskBench b;
    ASSERT_TRUE(b.doc.LocateTask());
    ladder::CLadderProgram& part = *b.doc.GetProgram();
    ASSERT_EQ(part.GetCircuitCount(), 4);
    ladder::CAddressTokenList t;
    (void)part.GetAddressTexts(0, 0, t, 0);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0]->Text(), "X100");

    // Edit the task's middle circuit (circuit 12 of the whole program).
    const int step = b.doc.BeginUndoStep();
    EXPECT_EQ(b.doc.Replace(0, 1, "X200", false), 0);
    b.doc.EndUndoStep(step);
    EXPECT_EQ(b.doc.Build(), 1) << (prompt->Shown().empty() ? "" : prompt->Shown()[0].text);
    EXPECT_EQ(b.doc.GetProgram(), &b.doc.UndoList().CurrentProgram());

    ladder::CLadderProgram* merged = b.doc.TaskPart().Whole();
    ASSERT_EQ(merged->GetCircuitCount(), b.whole->GetCircuitCount());
    ladder::LadderPosition at{0, 0};
    for (int c = 0; c < merged->GetCircuitCount(); ++c) {
        ladder::CAddressTokenList a, w;
        (void)merged->GetAddressTexts(0, merged->GetFirstLineOfCircuit(c), a, 0);
        (void)b.whole->GetAddressTexts(0, b.whole->GetFirstLineOfCircuit(c), w, 0);
        const bool same = a.size() == w.size() && (a.empty() || a[0]->Text() == w[0]->Text());
        EXPECT_EQ(same, c != 12) << c;
    }
    (void)at;
}

TEST(LadderTask, TheTasksOwnEndTypedIntoThePart)
{
    platform::ScopedScriptedPrompt prompt;
    TaskBench b;
    ASSERT_TRUE(b.doc.LocateTask());
    ladder::CLadderProgram& part = *b.doc.GetProgram();
    part.CopyCircuitsFrom(*b.whole, 14, 1, 1); // an FL080 3 as circuit 1 of the part
    b.view.SetCursor(0, 0);
    EXPECT_EQ(b.doc.Build(), 0);
    EXPECT_EQ(b.view.CursorColumn(), 11);
    EXPECT_EQ(b.view.CursorLine(), 1);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Build failed.\nThe task can not be defined.");
}

// Faults the build finds in the whole program, shown in the task part.
TEST(LadderTask, FaultsOfTheWholeProgramArePlacedInThePart)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<ladder::sketch::Circuit>&)> tweak;
        const char* text;
        int line, column; // -1: the cursor stays
    };
    const Case cases[] = {
        // The second label 5 lies after the task: the one in the part is shown.
        {"repeated label", [](auto& c) { c[11] = {"- | FL056 5"}; c.push_back({"- | FL056 5"}); },
         "Label is defined repeatedly.", 0, 11},
        // The second coil Y101 lies after the task: the part's own coil is shown.
        {"repeated coil", [](auto& c) { c.push_back({"X111 | Y101"}); }, "Coil is used repeatedly.", 1, 11},
        // A second task start typed into the part leaves task 3 without its end.
        {"task end", [](auto& c) { c[12] = {"- | FL075 4"}; }, "The task can not be defined.", 1, 11},
        // A fault outside the task moves no cursor.
        {"outside", [](auto& c) { c[2] = {"? | Y002"}; }, "Address is not registered.", -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        platform::ScopedScriptedPrompt prompt;
        TaskBench b(k.tweak);
        ASSERT_TRUE(b.doc.LocateTask());
        b.view.SetCursor(2, 0);
        EXPECT_EQ(b.doc.Build(), 0);
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].text, std::string("Build failed.\n") + k.text);
        EXPECT_EQ(b.doc.GetProgram(), &b.doc.UndoList().CurrentProgram());
        EXPECT_EQ(b.view.CursorLine(), k.line < 0 ? 0 : k.line);
        EXPECT_EQ(b.view.CursorColumn(), k.column < 0 ? 2 : k.column);
    }
}

// A task edited on its own has only the lines its whole program has room
// for: its edits stop there with their own texts, so the merge stays within
// the lines the editor holds; a part of more is not merged, and the build
// says why.
TEST(LadderTask, APartHoldsOnlyTheLinesItsWholeProgramHasRoomFor)
{
    constexpr std::int32_t kMax = ladder::kMaxProgramLines;
    platform::ScopedScriptedPrompt prompt;
    TaskBench b;
    while (b.doc.GetLineCount() < kMax - 1)
        b.doc.InsertLines(b.doc.GetLineCount() - 1, 1, false);
    ASSERT_TRUE(b.doc.LocateTask()); // three circuits and END, one line of room
    ASSERT_EQ(b.doc.GetLineCount(), 4);
    b.view.SetCursor(0, 0);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLine));
    EXPECT_EQ(b.doc.GetLineCount(), 5);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLine));
    b.view.SetCursor(1, 0);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLineVertical));
    EXPECT_EQ(b.doc.GetLineCount(), 5);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>(2, str::kCannotInsert));
    prompt->Clear();
    EXPECT_EQ(b.doc.Build(), 1) << (prompt->Shown().empty() ? "" : prompt->Shown()[0].text);
    EXPECT_EQ(b.doc.TaskPart().Whole()->GetLineCount(), kMax);

    // A part past its room, as the empty line a task without circuits gets
    // when its whole program is full.
    b.doc.GetProgram()->InsertLines(0, 1, false);
    prompt->Clear();
    EXPECT_EQ(b.doc.Build(), 0);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Build failed.\nProgram size is too large.");
    EXPECT_EQ(b.doc.TaskPart().Whole()->GetLineCount(), kMax);
    EXPECT_EQ(b.doc.GetProgram(), &b.doc.UndoList().CurrentProgram());
}

TEST(LadderTask, StartAfterEndIsNotFound)
{
    test::UndoBench b;
    b.doc.GetProgram()->CopyFrom(*ladder::sketch::Build({{"- | FL080 3"}, {"X000 | Y000"}, {"- | FL075 3"}}));
    EditorGlobals().taskNumber = 3;
    EXPECT_FALSE(b.doc.LocateTask());
    EditorGlobals().taskNumber = kNoTask;
}

} // namespace
} // namespace korveld::editor
