// Kept threads running one function over many indices, with the results
// taken on the calling thread in index order while the others go on.
#include "base/CopyWorkers.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <system_error>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korveld::base {
namespace {

constexpr std::size_t kCount = 64;

struct Record {
    std::unique_ptr<std::atomic<int>[]> state = std::make_unique<std::atomic<int>[]>(kCount); // 0, 1 started, 2 ended
    std::atomic<int> running{0};
    std::vector<std::size_t> taken;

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
    // Were the stop ignored, the threads would go on through all of these.
    constexpr std::size_t kMany = 4096;
    const auto caller = std::this_thread::get_id();
    const auto state = std::make_unique<std::atomic<int>[]>(kMany); // 0, 1 started, 2 ended
    std::atomic<int> running{0};
    std::mutex mutex;
    std::condition_variable decided;
    bool stopping = false;
    std::vector<std::size_t> taken;
    CopyWorkers::Instance().ForEachIndexInOrder(
        kMany, 6,
        [&](std::size_t k) {
            state[k] = 1;
            ++running;
            if (k >= 4) {
                // The other threads hold their first index past 3 until the
                // stop is decided, however late the machine lets the caller
                // take 0 to 3; each index after it takes a while, so that the
                // stop is in force long before the rest could be run, even if
                // the caller is held up for seconds after deciding it.
                if (std::this_thread::get_id() != caller) {
                    std::unique_lock<std::mutex> lock(mutex);
                    decided.wait_for(lock, testsupport::kHangGuard, [&] { return stopping; });
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            state[k] = 2;
            --running;
        },
        [&](std::size_t k) {
            taken.push_back(k);
            if (k == 3) {
                std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
                decided.notify_all();
            }
            return k < 3;
        });
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(running.load(), 0);
    std::size_t started = 0;
    for (std::size_t k = 0; k < kMany; ++k) {
        EXPECT_NE(state[k].load(), 1) << k;
        started += state[k].load() == 2 ? 1 : 0;
    }
    EXPECT_LT(started, kMany / 2);
}

TEST(CopyWorkersInOrder, AThrowingTakeIsRethrownOnceTheStartedHaveEnded)
{
    Record r;
    EXPECT_THROW(CopyWorkers::Instance().ForEachIndexInOrder(
                     kCount, 6, [&](std::size_t k) { r.Run(k); },
                     [&](std::size_t k) -> bool {
                         if (k == 5)
                             throw std::runtime_error("take failed");
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(r.running.load(), 0);
    for (std::size_t k = 0; k < kCount; ++k)
        EXPECT_NE(r.state[k].load(), 1) << k;
}


// Waits until the flag is set (or the hang guard passes).
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Threads as the pool starts them, up to `allowed`; past it the system refuses.
CopyWorkers::ThreadStarter StarterAllowing(int allowed)
{
    auto left = std::make_shared<std::atomic<int>>(allowed);
    return [left](std::function<void()> body) {
        if (left->fetch_sub(1) <= 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
}

TEST(CopyWorkersFailures, AJobThrowingOnAKeptThreadIsRethrownToTheCaller)
{
    CopyWorkers workers;
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> started{false};
    std::atomic<bool> elsewhere{false};
    std::atomic<int> running{0};
    const std::vector<std::function<void()>> jobs{
        [&] { EXPECT_TRUE(WaitFor(started)); },
        [&] {
            elsewhere = std::this_thread::get_id() != caller;
            started = true;
            throw std::runtime_error("job failed");
        },
        [&] {
            ++running;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --running;
        },
    };
    EXPECT_THROW(workers.RunAll(jobs), std::runtime_error);
    EXPECT_TRUE(elsewhere.load());
    EXPECT_EQ(running.load(), 0);

    // ForEachIndex reports it the same way, and the pool stays usable.
    std::atomic<int> done{0};
    EXPECT_THROW(workers.ForEachIndex(kCount, 6,
                                      [&](std::size_t k) {
                                          if (k == 3)
                                              throw std::runtime_error("index failed");
                                          ++done;
                                      }),
                 std::runtime_error);
    EXPECT_LT(done.load(), static_cast<int>(kCount));
    done = 0;
    workers.ForEachIndex(kCount, 6, [&](std::size_t) { ++done; });
    EXPECT_EQ(done.load(), static_cast<int>(kCount));
}

TEST(CopyWorkersFailures, ACallerThrowWithWorkQueuedReturnsOnlyWhenTheStartedHaveEnded)
{
    // One kept thread: the later jobs wait in the queue while the caller fails.
    CopyWorkers workers(StarterAllowing(1));
    std::atomic<bool> started{false};
    std::vector<std::atomic<int>> state(6); // 1 running, 2 ended
    std::vector<std::function<void()>> jobs{[&] {
        EXPECT_TRUE(WaitFor(started));
        throw std::runtime_error("caller failed");
    }};
    for (std::size_t i = 1; i < state.size(); ++i)
        jobs.emplace_back([&, i] {
            state[i] = 1;
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            state[i] = 2;
        });
    EXPECT_THROW(workers.RunAll(jobs), std::runtime_error);
    for (std::size_t i = 1; i < state.size(); ++i)
        EXPECT_NE(state[i].load(), 1) << i;

    std::atomic<int> done{0};
    const std::vector<std::function<void()>> again(4, [&] { ++done; });
    workers.RunAll(again);
    EXPECT_EQ(done.load(), 4);
}

TEST(CopyWorkersFailures, JobsNoThreadCanBeStartedForRunOnTheCaller)
{
    CopyWorkers workers(StarterAllowing(0));
    const auto caller = std::this_thread::get_id();
    std::atomic<int> here{0};
    const std::vector<std::function<void()>> jobs(5, [&] {
        if (std::this_thread::get_id() == caller)
            ++here;
    });
    workers.RunAll(jobs);
    EXPECT_EQ(here.load(), 5);
}

TEST(CopyWorkersInOrder, AThrowingIndexIsRethrownAfterTheIndicesBeforeItAreTaken)
{
    for (std::size_t threads : {1, 6}) {
        Record r;
        std::vector<std::size_t> taken;
        EXPECT_THROW(CopyWorkers::Instance().ForEachIndexInOrder(
                         kCount, threads,
                         [&](std::size_t k) {
                             if (k == 5)
                                 throw std::runtime_error("part failed");
                             r.Run(k);
                         },
                         [&](std::size_t k) {
                             taken.push_back(k);
                             return true;
                         }),
                     std::runtime_error)
            << threads;
        EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << threads;
        EXPECT_EQ(r.running.load(), 0) << threads;
    }
}

} // namespace
} // namespace korveld::base
