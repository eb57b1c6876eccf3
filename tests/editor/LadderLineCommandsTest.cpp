// The ladder view's line commands and context-menu rules on the view core:
// paste over a selection, the paste that would break the program's limits,
// and the greying of the context menu's monitor and transfer items.
#include "EditorFixture.h"

#include "editor/LadderCommandIds.h"
#include "ladder/CLadderClipboard.h"

#include <algorithm>

namespace korveld::editor {
namespace {

bool Has(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class LadderLineCommands : public ::testing::Test {
protected:
    void SetUp() override { ladder::CLadderClipboard::Global().RemoveAll(); }
    void TearDown() override { ladder::CLadderClipboard::Global().RemoveAll(); }
};

TEST_F(LadderLineCommands, PastingThreeLinesOverTwoLeavesTheCursorAfterThePastedLines)
{
    test::ViewBench b;
    for (int i = 0; i < 3; ++i)
        b.doc.InsertLines(2, 1, false); // X001, X002, three empty, END
    ASSERT_EQ(b.doc.GetLineCount(), 6);
    b.view.SetSelection(2, 5);
    b.view.OnEditCopy();
    ASSERT_EQ(ladder::CLadderClipboard::Global().GetSize(), 3);
    b.view.SetSelection(0, 2); // lines 0 and 1
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kEditPaste));
    EXPECT_EQ(b.doc.GetLineCount(), 7);
    EXPECT_EQ(b.view.CursorLine(), 3);
    EXPECT_FALSE(b.view.HasSelection());
}

TEST_F(LadderLineCommands, APasteThatWouldBreakTheProgramsLimitsIsRefused)
{
    constexpr std::int32_t kMax = ladder::kMaxProgramLines;
    struct Case {
        std::int32_t lines, clip, replaced, at;
        bool refused;
    };
    const Case cases[] = {
        {4, 3, 0, 3, false},          // on the END line: before it
        {4, 3, 0, 4, true},           // after the END line
        {4, 3, 0, -1, true},
        {kMax - 3, 3, 0, 0, false},   // exactly up to the limit
        {kMax - 3, 4, 0, 0, true},    // one line past it
        {kMax - 3, 4, 1, 0, false},   // the replaced selection makes room
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLadderViewCore::PasteRefusal(c.lines, c.clip, c.replaced, c.at) != 0, c.refused)
            << c.lines << " " << c.clip << " " << c.replaced << " " << c.at;

    // The view cannot put its cursor past END: a paste there goes in before it.
    test::ViewBench b;
    b.view.SetSelection(0, 2);
    b.view.OnEditCopy();
    const std::int32_t lines = b.doc.GetLineCount();
    b.view.SetCursor(0, lines + 5);
    ASSERT_EQ(b.view.CursorLine(), lines - 1);
    EXPECT_TRUE(b.view.OnEditPaste());
    EXPECT_EQ(b.doc.GetLineCount(), lines + 2);
    EXPECT_TRUE(b.view.IsCursorOnLastLine());
    EXPECT_TRUE(b.host.informations.empty());
}

TEST_F(LadderLineCommands, TheContextMenuGreysMonitorAndTransferItemsByState)
{
    test::ViewBench b;
    using S = CLadderViewCore::ContextState;
    struct Case {
        const char* what;
        S state;
        std::vector<std::uint32_t> grey, open;
    };
    const Case cases[] = {
        {"offline, not connected", S{false, false, false, -1, 0},
         {cmd::kForceSet, cmd::kForceReset, cmd::kChangeData, cmd::kFileTransferLadder, cmd::kIndirectMonitorPopup},
         {cmd::kInsertLine, cmd::kEditCircuitComment}},
        {"connected, a .SEQ program", S{false, true, true, -1, 0},
         {cmd::kFileTransferLadder}, {cmd::kIndirectMonitorPopup}},
        {"monitoring a contact", S{true, true, false, 0, 1},
         {cmd::kChangeData, cmd::kInsertLine, cmd::kEditDeleteCircuit, cmd::kEditPaste, cmd::kEditInputAddress},
         {cmd::kForceSet, cmd::kForceReset, cmd::kFileTransferLadder}},
        {"monitoring a word", S{true, true, false, 1, 1}, {cmd::kForceSet, cmd::kForceReset}, {cmd::kChangeData}},
        {"monitoring, no addresses", S{true, true, false, 0, 0}, {cmd::kForceSet, cmd::kChangeData}, {}},
    };
    for (const Case& c : cases) {
        const auto grey = b.view.ContextMenuGreyed(false, c.state);
        for (auto id : c.grey)
            EXPECT_TRUE(Has(grey, id)) << c.what << " " << id;
        for (auto id : c.open)
            EXPECT_FALSE(Has(grey, id)) << c.what << " " << id;
    }
}

} // namespace
} // namespace korveld::editor
