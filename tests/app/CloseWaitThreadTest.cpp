// A ladder window closes only after the threads freeing its discarded undo
// records are done: the frame's wait over a document that keeps discarding.
#include "editor/UndoFixture.h"

#include "app/link/RequestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace korveld::app {
namespace {

TEST(CloseWaitThreads, TheWindowWaitsForTheFreeingThreads)
{
    editor::test::UndoBench b({1, 2, 4, 1});
    for (int i = 0; i < 150; ++i)
        b.InsertLineEdit();
    // The close right after the last edit: freeing threads may still run.
    EXPECT_TRUE(WaitForPendingFrees([&] { return b.doc.GetPendingDeleteCount(); }));
    EXPECT_EQ(b.doc.GetPendingDeleteCount(), 0);
}

TEST(CloseWaitThreads, TheWaitEndsWhenTheCountDoesAndAtItsBound)
{
    std::atomic<int> pending{3};
    std::thread freer([&] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            pending.fetch_sub(1);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitForPendingFrees([&] { return pending.load(); }));
    EXPECT_EQ(pending.load(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
    freer.join();

    // A count that never falls: the window goes after the bound.
    EXPECT_FALSE(WaitForPendingFrees([] { return 1; }, std::chrono::milliseconds(50)));
}

} // namespace
} // namespace korveld::app
