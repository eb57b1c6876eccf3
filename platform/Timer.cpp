/*
 * Delivers periodic timer messages, either from a background thread or on request for tests.
 * SetTimer and KillTimer edit a map under a mutex, and the thread in Loop sleeps until the
 * earliest due time, posts what is due and rearms it. Each arming carries a shared flag that its
 * queued ticks check, so clearing the flag cancels them. The service in use sits in a slot with
 * its own mutex.
 */
#include "platform/Timer.h"

namespace korveld::platform {

// The thread starts running Loop at once; thread_ is declared last, so the mutex, condition
// variable and map it uses already exist.
ThreadTimerService::ThreadTimerService() : thread_([this] { Loop(); }) {}

// Clears the flags so that queued ticks are dropped, then wakes the thread and joins it. The mutex
// must be free before the join, as Loop needs it to see stop_ and leave.
ThreadTimerService::~ThreadTimerService()
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        stop_ = true;
        for (auto& t : timers_)
            t.second.current->store(false);
    }
    cv_.notify_all();
    thread_.join();
}

void ThreadTimerService::SetTimer(TargetId target, std::uint32_t id, std::chrono::milliseconds period)
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        Armed& armed = timers_[{target, id}];
        if (armed.current)
            armed.current->store(false);
        // A new flag rather than the old one set again: ticks queued by the earlier arming hold
        // the old flag and stay cancelled.
        armed = Armed{std::chrono::steady_clock::now() + period, period, std::make_shared<std::atomic<bool>>(true)};
    }
    cv_.notify_all();
}

void ThreadTimerService::KillTimer(TargetId target, std::uint32_t id)
{
    std::lock_guard<std::mutex> g(mutex_);
    if (auto it = timers_.find({target, id}); it != timers_.end()) {
        it->second.current->store(false);
        timers_.erase(it);
    }
}

void ThreadTimerService::Loop()
{
    std::unique_lock<std::mutex> lk(mutex_);
    while (!stop_) {
        const auto now = std::chrono::steady_clock::now();
        // Never more than an hour asleep, whatever is armed.
        auto next = now + std::chrono::hours(1);
        bool posted = false;
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->second.due <= now) {
                const auto key = it->first;
                // A target that is gone never kills its timers, so they are removed here when they
                // fall due.
                if (!IsTargetAlive(key.first)) {
                    it = timers_.erase(it);
                    continue;
                }
                // Counted from now, not from the missed due time: a 50 ms timer due at 100 and
                // seen at 103 is next due at 153, and late ticks are not made up.
                it->second.due = now + it->second.period;
                // Copied while locked, because the map entry may be erased once the lock is
                // released.
                auto current = it->second.current;
                lk.unlock();
                (void)PostMessageIf(key.first, kMsgTimer, key.second, 0,
                                    [current = std::move(current)] { return current->load(); });
                lk.lock();
                posted = true;
                break;
            }
            next = std::min(next, it->second.due);
            ++it;
        }
        // While the lock was let go for the post, timers may have been armed,
        // killed or re-armed (their notify found no waiter), and time has
        // passed: the next turn sees them all with a fresh clock.
        if (posted)
            continue;
        // SetTimer's notify ends this wait early, so a new timer due sooner than next is not
        // overslept.
        cv_.wait_until(lk, next);
    }
}

void ManualTimerService::SetTimer(TargetId target, std::uint32_t id, std::chrono::milliseconds period)
{
    std::lock_guard<std::mutex> g(mutex_);
    timers_[{target, id}] = period;
    ++sets_;
}

void ManualTimerService::KillTimer(TargetId target, std::uint32_t id)
{
    std::lock_guard<std::mutex> g(mutex_);
    timers_.erase({target, id});
}

std::optional<std::chrono::milliseconds> ManualTimerService::Armed(TargetId target, std::uint32_t id) const
{
    std::lock_guard<std::mutex> g(mutex_);
    auto it = timers_.find({target, id});
    if (it == timers_.end())
        return std::nullopt;
    return it->second;
}

bool ManualTimerService::Fire(TargetId target, std::uint32_t id)
{
    // Armed takes the mutex itself and has released it before the post.
    if (!Armed(target, id))
        return false;
    return PostMessage(target, kMsgTimer, id, 0);
}

namespace {
std::unique_ptr<ITimerService>& Slot()
{
    static std::unique_ptr<ITimerService> s;
    return s;
}
std::mutex& SlotMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

ITimerService& Timers()
{
    std::lock_guard<std::mutex> g(SlotMutex());
    if (!Slot())
        Slot() = std::make_unique<ThreadTimerService>();
    return *Slot();
}

// A null service empties the slot, and the next Timers() call then creates a ThreadTimerService.
std::unique_ptr<ITimerService> SetTimerService(std::unique_ptr<ITimerService> service)
{
    std::lock_guard<std::mutex> g(SlotMutex());
    auto old = std::move(Slot());
    Slot() = std::move(service);
    return old;
}

} // namespace korveld::platform
