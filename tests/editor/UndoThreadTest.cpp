// Many edits with small limits: freeing threads run beside the edits, the
// pending count returns to 0, and the frame closes only after it has.
#include "UndoFixture.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

TEST(LadderUndoThreads, PendingCountReturnsToZeroBeforeTheFrameCloses)
{
    test::UndoBench b({1, 3, 6, 1});
    for (int i = 0; i < 200; ++i) {
        b.InsertLineEdit();
        if (i % 7 == 3) {
            b.doc.OnEditUndo();
            b.doc.OnEditUndo();
        }
        EXPECT_LE(b.doc.UndoList().Count(), 4);
    }
    // The frame's close: wait for the freeing threads (bounded), then close.
    const bool done = b.doc.WaitForPendingFrees(testsupport::kHangGuard);
    EXPECT_TRUE(done);
    EXPECT_EQ(b.doc.GetPendingDeleteCount(), 0);
    EXPECT_EQ(b.doc.UndoList().PendingFrees(), 0);
}

} // namespace
} // namespace korveld::editor
