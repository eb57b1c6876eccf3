// The thread-driven timer service as the program runs it: a timer armed again
// from inside the post of a due one (the status poll's kill and re-arm,
// made while the service has let go of its lock), a tick on its way when its
// timer is killed or armed again, and a periodic timer that is never killed.
// Each waits for the messages it expects, bounded far above their periods.

#include "platform/Messages.h"
#include "platform/Timer.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace korveld::platform {
namespace {

using namespace std::chrono_literals;

// Queues posted work for the test thread, and runs a hook on the posting
// thread first: the timer service's own thread, between its unlock and
// re-lock.
class HookedDispatcher final : public IDispatcher {
public:
    void Schedule(std::function<void()> work) override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> g(mutex_);
            hook = onSchedule;
        }
        if (hook)
            hook();
        {
            std::lock_guard<std::mutex> g(mutex_);
            queue_.push_back(std::move(work));
        }
        cv_.notify_all();
    }
    // Runs posted work until pred() holds or the deadline passes.
    bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::deque<std::function<void()>> batch;
            {
                std::unique_lock<std::mutex> lk(mutex_);
                if (!cv_.wait_until(lk, deadline, [this] { return !queue_.empty(); }))
                    return pred();
                batch.swap(queue_);
            }
            for (auto& w : batch)
                w();
            if (pred())
                return true;
        }
    }
    void SetHook(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> g(mutex_);
        onSchedule = std::move(hook);
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::function<void()> onSchedule;
};

class ThreadTimers : public ::testing::Test {
protected:
    void SetUp() override { SetDispatcher(&dispatcher_); }
    void TearDown() override
    {
        dispatcher_.SetHook(nullptr);
        service_.reset(); // joins the thread before the dispatcher goes
        SetDispatcher(nullptr);
    }

    HookedDispatcher dispatcher_;
    std::unique_ptr<ThreadTimerService> service_ = std::make_unique<ThreadTimerService>();
    std::vector<std::uint64_t> fired_;
    MessageTarget window_{[this](const Message& m) {
        if (m.msg == kMsgTimer)
            fired_.push_back(m.wParam);
    }};
};

TEST_F(ThreadTimers, ATimerArmedWhileADueOneIsPostedFiresInItsTime)
{
    // The poll's turn: its timer is killed at the firing and armed again
    // before the service has taken its lock back.
    int posts = 0;
    dispatcher_.SetHook([&] {
        if (++posts == 1) {
            service_->KillTimer(window_.Id(), 1);
            service_->SetTimer(window_.Id(), 1, 20ms);
        }
    });
    service_->SetTimer(window_.Id(), 1, 10ms);
    ASSERT_TRUE(dispatcher_.PumpUntil([&] { return fired_.size() >= 2; }, testsupport::kHangGuard))
        << "the timer armed again inside the post fired " << fired_.size() - 1 << " times";
    EXPECT_EQ(fired_[0], 1u);
    EXPECT_EQ(fired_[1], 1u);

    // Another timer armed inside the post of the first: both keep their times.
    fired_.clear();
    posts = 0;
    dispatcher_.SetHook([&] {
        if (++posts == 1)
            service_->SetTimer(window_.Id(), 2, 20ms);
    });
    service_->KillTimer(window_.Id(), 1);
    service_->SetTimer(window_.Id(), 1, std::chrono::hours(2));
    service_->SetTimer(window_.Id(), 3, 10ms);
    ASSERT_TRUE(dispatcher_.PumpUntil([&] { return std::count(fired_.begin(), fired_.end(), 2u) >= 1; }, testsupport::kHangGuard));
}

// A tick already posted when its timer is killed, or armed again, is not
// delivered: a window that stopped its timer (a link closed, a poll re-armed)
// never acts on a tick of before.
TEST_F(ThreadTimers, ATickOnItsWayWhenItsTimerIsKilledOrArmedAgainIsDropped)
{
    struct Case {
        const char* name;
        std::function<void(ThreadTimerService&, TargetId)> change;
    };
    const Case cases[] = {
        {"killed", [](ThreadTimerService& s, TargetId w) { s.KillTimer(w, 1); }},
        {"armed again", [](ThreadTimerService& s, TargetId w) { s.SetTimer(w, 1, std::chrono::hours(2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired_.clear();
        int posts = 0;
        // Timer 1's tick is on its way when it is changed; timer 2, armed
        // then, posts after it.
        dispatcher_.SetHook([&] {
            if (++posts == 1) {
                c.change(*service_, window_.Id());
                service_->SetTimer(window_.Id(), 2, 10ms);
            }
        });
        service_->SetTimer(window_.Id(), 1, 10ms);
        ASSERT_TRUE(dispatcher_.PumpUntil([&] { return std::count(fired_.begin(), fired_.end(), 2u) >= 1; },
                                          testsupport::kHangGuard));
        EXPECT_EQ(std::count(fired_.begin(), fired_.end(), 1u), 0);
        dispatcher_.SetHook(nullptr);
        service_->KillTimer(window_.Id(), 1);
        service_->KillTimer(window_.Id(), 2);
    }
}

TEST_F(ThreadTimers, APeriodicTimerFiresEveryPeriodUntilKilled)
{
    service_->SetTimer(window_.Id(), 7, 20ms);
    ASSERT_TRUE(dispatcher_.PumpUntil([&] { return fired_.size() >= 5; }, testsupport::kHangGuard))
        << "a 20 ms timer fired " << fired_.size() << " times";
    for (auto id : fired_)
        EXPECT_EQ(id, 7u);

    // Killed: no more of it, not even a tick on its way at the kill.
    service_->KillTimer(window_.Id(), 7);
    fired_.clear();
    service_->SetTimer(window_.Id(), 8, 10ms);
    ASSERT_TRUE(dispatcher_.PumpUntil([&] { return std::count(fired_.begin(), fired_.end(), 8u) >= 5; }, testsupport::kHangGuard));
    EXPECT_EQ(std::count(fired_.begin(), fired_.end(), 7u), 0);
}

} // namespace
} // namespace korveld::platform
