#pragma once
// Window timers: SetTimer arms timer `id` of a target to deliver kMsgTimer
// (wParam = id) through the dispatcher every `period` until KillTimer; arming
// an armed timer again restarts it. The program runs a thread-driven service,
// whose tick still queued when its timer is killed or armed again is not
// delivered (a window's timer posts from another thread, and a tick of before
// the kill would act on what the window has since closed or begun afresh);
// tests install a manual one and fire the timers themselves.

#include "platform/Messages.h"

#include <chrono>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace korveld::platform {

inline constexpr std::uint32_t kMsgTimer = 0x0113;

class ITimerService {
public:
    virtual ~ITimerService() = default;
    virtual void SetTimer(TargetId target, std::uint32_t id, std::chrono::milliseconds period) = 0;
    virtual void KillTimer(TargetId target, std::uint32_t id) = 0;
};

// One thread that posts due timers.
class ThreadTimerService final : public ITimerService {
public:
    ThreadTimerService();
    ~ThreadTimerService() override;
    void SetTimer(TargetId target, std::uint32_t id, std::chrono::milliseconds period) override;
    void KillTimer(TargetId target, std::uint32_t id) override;

private:
    struct Armed {
        std::chrono::steady_clock::time_point due;
        std::chrono::milliseconds period;
        // Cleared when this arming ends (a kill, an arming again): its ticks
        // still queued are dropped.
        std::shared_ptr<std::atomic<bool>> current;
    };
    void Loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::pair<TargetId, std::uint32_t>, Armed> timers_;
    bool stop_ = false;
    std::thread thread_;
};

// Tests: records what is armed; Fire posts the timer's message now.
class ManualTimerService final : public ITimerService {
public:
    void SetTimer(TargetId target, std::uint32_t id, std::chrono::milliseconds period) override;
    void KillTimer(TargetId target, std::uint32_t id) override;
    // The period of an armed timer.
    [[nodiscard]] std::optional<std::chrono::milliseconds> Armed(TargetId target, std::uint32_t id) const;
    // Posts the message of an armed timer; false when it is not armed.
    bool Fire(TargetId target, std::uint32_t id);
    [[nodiscard]] int SetCount() const { return sets_; }

private:
    mutable std::mutex mutex_;
    std::map<std::pair<TargetId, std::uint32_t>, std::chrono::milliseconds> timers_;
    int sets_ = 0;
};

// The process-wide service; a ThreadTimerService until another is installed.
ITimerService& Timers();
// Installs a service and returns the previous one.
std::unique_ptr<ITimerService> SetTimerService(std::unique_ptr<ITimerService> service);

} // namespace korveld::platform
