#pragma once
// Posted window messages. A window registers a handler and gets a target id
// (a 64-bit counter, never reused, so a late reply can never reach a newer
// window); any thread may post to it; the handler runs on the UI thread, from
// the installed dispatcher. A message to a target that is gone is dropped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace korveld::platform {

using TargetId = std::uint64_t; // 0 names no window

struct Message {
    std::uint32_t msg = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

using MessageHandler = std::function<void(const Message&)>;

// Runs scheduled work on the UI thread.
class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    virtual void Schedule(std::function<void()> work) = 0; // any thread
};

// The test dispatcher: work waits in a queue until the test pumps it.
class QueueDispatcher final : public IDispatcher {
public:
    void Schedule(std::function<void()> work) override;
    // Runs everything queued so far (and what that queues); returns how much ran.
    std::size_t PumpAll();
    // Pumps until pred() holds or the time-out passes; returns pred().
    bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
    [[nodiscard]] std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
};

// Installs the dispatcher (not owned); null drops every posted message.
void SetDispatcher(IDispatcher* dispatcher);
[[nodiscard]] IDispatcher* InstalledDispatcher();

// UI thread: registers a window's handler.
[[nodiscard]] TargetId RegisterTarget(MessageHandler handler);
// UI thread: the window is gone; messages already posted to it are dropped.
void UnregisterTarget(TargetId target);
[[nodiscard]] bool IsTargetAlive(TargetId target);

// Any thread. False when the target is unknown or there is no dispatcher.
bool PostMessage(TargetId target, std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam);
// The same, but at its turn the message is dropped unless `wanted()` (run
// then, on the UI thread) still holds: a timer's tick whose timer was killed
// or armed again while the tick waited in the queue.
bool PostMessageIf(TargetId target, std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam,
                   std::function<bool()> wanted);

// Registers on construction and unregisters on destruction (a window's member).
class MessageTarget {
public:
    explicit MessageTarget(MessageHandler handler) : id_(RegisterTarget(std::move(handler))) {}
    ~MessageTarget() { UnregisterTarget(id_); }
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
    [[nodiscard]] TargetId Id() const { return id_; }

private:
    TargetId id_;
};

} // namespace korveld::platform
