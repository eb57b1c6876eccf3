// A program joined from the tasks of a task table opens in the ladder
// document with its tasks and builds.

#include "EditorFixture.h"

#include "editor/CDocLadder.h"
#include "ladder/TaskBlockLookup.h"
#include "platform/Prompt.h"
#include "tables/TaskFixtures.h"
#include "tables/TaskProgramJoin.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

// Joins three task programs from two files into one program file, opens that file in a document
// and builds it. The checks go from the join result through the task start and end lines to the
// size after the build, each step needing the one before it.
TEST(JoinedTaskProgram, OpensWithItsRenumberedTasksAndBuilds)
{
    const auto dir = test::ScratchDir();
    tables::test::WriteBytes(dir / "a.ksq", tables::test::ProgramA());
    tables::test::WriteBytes(dir / "b.ksq", tables::test::ProgramB());
    const std::string out = (dir / "JOINED.ksq").string();
    // Each row holds the new task number, the file and the number the task has in that file: 3 of
    // a.ksq becomes 2, 1 becomes 4, and 5 of b.ksq becomes 7.
    const auto r = tables::JoinTaskPrograms({{"2", (dir / "a.ksq").string(), "3"},
                                             {"4", (dir / "a.ksq").string(), "1"},
                                             {"7", (dir / "b.ksq").string(), "5"}},
                                            out);
    ASSERT_EQ(r.status, tables::JoinResult::kDone);

    platform::ScopedScriptedPrompt prompt;
    CDocLadder doc;
    ASSERT_TRUE(doc.OnOpenDocument(out));
    // A clean opening shows no message.
    EXPECT_TRUE(prompt->Shown().empty());
    const ladder::CLadderProgram& p = *doc.GetProgram();
    for (int task : {2, 4, 7}) {
        std::int32_t start = -1, end = -1;
        EXPECT_NE(ladder::FindTaskStart(p, task, start), 0) << task;
        EXPECT_NE(ladder::FindTaskEnd(p, task, end), 0) << task;
        EXPECT_LT(start, end) << task;
    }
    std::int32_t line = -1;
    // A result of 0 means the task was not found.
    EXPECT_EQ(ladder::FindTaskStart(p, 1, line), 0) << "the old numbers are gone";
    EXPECT_EQ(ladder::FindTaskStart(p, 5, line), 0);
    ASSERT_EQ(doc.Build(), 1) << (prompt->Shown().empty() ? "" : prompt->Shown().back().text);
    EXPECT_EQ(doc.GetProgramSize(), 27u);
}

} // namespace
} // namespace korveld::editor
