// Kept threads running one function over many indices, with the results
// taken on the calling thread in index order while the others go on.
#include "ladder/CopyWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korveld::ladder {
namespace {

constexpr std::size_t kCount = 64;

// The workers write state and running, so both are atomic. The list of taken indices is filled
// only by the take callback, on the calling thread, and needs no lock.
struct Record {
    std::unique_ptr<std::atomic<int>[]> state = std::make_unique<std::atomic<int>[]>(kCount); // 0, 1 started, 2 ended
    std::atomic<int> running{0};
    std::vector<std::size_t> taken;

    // The state is 1 during the sleep and 2 after it, so an index still being worked on can be
    // told from one never started.
    void Run(std::size_t k)
    {
        state[k] = 1;
        ++running;
        // Later indices take longer, so the calling thread finds some not ended.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (k % 7)));
        state[k] = 2;
        --running;
    }
};

TEST(CopyWorkersInOrder, TakesEveryIndexInOrderOnceAllBeforeItEnded)
{
    Record r;
    const auto caller = std::this_thread::get_id();
    CopyWorkers::Instance().ForEachIndexInOrder(
        kCount, 6, [&](std::size_t k) { r.Run(k); },
        [&](std::size_t k) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            // Looks at every index up to k, not just k, so an earlier one still running would show
            // too.
            for (std::size_t i = 0; i <= k; ++i)
                EXPECT_EQ(r.state[i].load(), 2) << "index " << i << " taken at " << k;
            r.taken.push_back(k);
            return true;
        });
    ASSERT_EQ(r.taken.size(), kCount);
    for (std::size_t k = 0; k < kCount; ++k)
        EXPECT_EQ(r.taken[k], k);
}

TEST(CopyWorkersInOrder, StopStartsNoMoreAndReturnsWhenTheStartedHaveEnded)
{
    Record r;
    std::vector<std::size_t> taken;
    CopyWorkers::Instance().ForEachIndexInOrder(
        kCount, 6, [&](std::size_t k) { r.Run(k); },
        [&](std::size_t k) {
            taken.push_back(k);
            // False at index 3 ends the taking, but 3 itself is already recorded, hence four
            // entries.
            return k < 3;
        });
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3}));
    // The workers use the record by reference from this stack frame, so none may still be running
    // once the call returns.
    EXPECT_EQ(r.running.load(), 0);
    std::size_t started = 0;
    for (std::size_t k = 0; k < kCount; ++k) {
        // Indices never started stay 0 and finished ones are 2; a 1 would mean the call returned
        // too early.
        EXPECT_NE(r.state[k].load(), 1) << k;
        started += r.state[k].load() == 2 ? 1 : 0;
    }
    EXPECT_LT(started, kCount);
}

TEST(CopyWorkersInOrder, AThrowingTakeIsRethrownOnceTheStartedHaveEnded)
{
    Record r;
    EXPECT_THROW(CopyWorkers::Instance().ForEachIndexInOrder(
                     kCount, 6, [&](std::size_t k) { r.Run(k); },
                     [&](std::size_t k) -> bool {
                         // Thrown on the calling thread while later indices may still be running;
                         // the call has to let those end before the exception leaves it.
                         if (k == 5)
                             throw std::runtime_error("take failed");
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(r.running.load(), 0);
    for (std::size_t k = 0; k < kCount; ++k)
        EXPECT_NE(r.state[k].load(), 1) << k;
}

} // namespace
} // namespace korveld::ladder
