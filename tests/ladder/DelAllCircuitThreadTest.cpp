/*
 * Frees undo records through the deleting thread and follows the shared count of records still to
 * be freed. Start raises the count by the number of records it is given, and the freeing brings it
 * back down; the waits return true once the count is low enough and false when their time runs
 * out. Some tests pass their own thread starter, to make the start fail or to hold the thread
 * back.
 */
#include "ladder/CDelAllCircuitThread.h"
#include "support/HangGuard.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

namespace korveld::ladder {
namespace {

using namespace std::chrono_literals;

CDelAllCircuitThread::Records MakeRecords(int n)
{
    CDelAllCircuitThread::Records records;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<CLadderUndoRecord>();
        testing::BuildFixtureProgram(r->Program());
        records.push_back(std::move(r));
    }
    return records;
}

TEST(DelAllCircuitThread, RunFreesEveryRecordAndLowersTheCount)
{
    // Run only lowers the count, so the test itself sets the 3 that Start would have added for
    // three records.
    auto count = std::make_shared<std::atomic<std::int32_t>>(3);
    CDelAllCircuitThread t;
    t.SetPrograms(MakeRecords(3));
    t.SetCounter(count);
    EXPECT_EQ(t.InitInstance(), 1);
    t.Run();
    EXPECT_EQ(count->load(), 0);

    // Without records there is nothing to subtract, and the count must not drop below zero.
    CDelAllCircuitThread empty;
    empty.SetCounter(count);
    empty.Run();
    EXPECT_EQ(count->load(), 0);
}

TEST(DelAllCircuitThread, SeveralThreadsBringTheCountBack)
{
    auto count = std::make_shared<std::atomic<std::int32_t>>(0);
    CDelAllCircuitThread::Start(MakeRecords(3), count);
    CDelAllCircuitThread::Start(MakeRecords(2), count);
    CDelAllCircuitThread::Start({}, count);
    // The editor goes on working on its own program meanwhile.
    CLadderProgram mine;
    testing::BuildFixtureProgram(mine);
    CLadderProgram copy;
    copy.CopyForUndo(mine);
    EXPECT_TRUE(CDelAllCircuitThread::WaitUntilDone(count, testsupport::kHangGuard));
    EXPECT_EQ(count->load(), 0);
}

TEST(DelAllCircuitThread, WaitsHaveAnUpperBound)
{
    // No thread will lower this count, so waiting for zero can only time out, while a bound of 1
    // is already met.
    auto count = std::make_shared<std::atomic<std::int32_t>>(1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CDelAllCircuitThread::WaitUntilDone(count, 50ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::kHangGuard) << "the bound, not a hang";
    EXPECT_TRUE(CDelAllCircuitThread::WaitUntilAtMost(count, 1, 50ms));
}


TEST(DelAllCircuitThread, AThreadThatCannotStartFreesTheRecordsAndLowersTheCountAgain)
{
    // The 2 stands for records of other threads: the count must come back to 2 after the failed
    // start, not to 0.
    auto count = std::make_shared<std::atomic<std::int32_t>>(2);
    int starts = 0;
    // The return type is written out because a body that only throws would be deduced as void.
    const CDelAllCircuitThread::ThreadStarter refused = [&](std::function<void()>) -> std::thread {
        ++starts;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    CDelAllCircuitThread::Start(MakeRecords(3), count, refused);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(count->load(), 2);
    // The records are gone too: waiting for the others is not held up by them.
    count->store(0);
    EXPECT_TRUE(CDelAllCircuitThread::WaitUntilDone(count, 0ms));
}

TEST(DelAllCircuitThread, AWaitEndsWhenTheFreeingThreadSignals)
{
    auto count = std::make_shared<std::atomic<std::int32_t>>(0);
    std::atomic<bool> go{false};
    // The thread holds back until the waiter is waiting.
    const CDelAllCircuitThread::ThreadStarter held = [&](std::function<void()> body) {
        // The flag is used by reference from the test's stack; the final wait keeps it alive until
        // the thread has left this loop.
        return std::thread([&go, b = std::move(body)] {
            while (!go.load())
                std::this_thread::yield();
            b();
        });
    };
    CDelAllCircuitThread::Start(MakeRecords(2), count, held);
    // Nothing is freed while the thread is held, so the count stays at 2 and the wait for at most
    // 1 has to time out.
    EXPECT_EQ(count->load(), 2);
    EXPECT_FALSE(CDelAllCircuitThread::WaitUntilAtMost(count, 1, 20ms));
    go = true;
    EXPECT_TRUE(CDelAllCircuitThread::WaitUntilDone(count, testsupport::kHangGuard));
    EXPECT_EQ(count->load(), 0);
}

} // namespace
} // namespace korveld::ladder
