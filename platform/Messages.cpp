/*
 * Routes posted messages to handlers found by target id in one registry under a mutex.
 * PostMessageIf wraps a message in a closure and gives it to the installed dispatcher; when the
 * closure runs, Deliver looks the target up again and calls its handler. QueueDispatcher holds
 * such closures in a queue with a lock of its own until they are pumped.
 */
#include "platform/Messages.h"

#include <atomic>
#include <memory>
#include <new>
#include <unordered_map>

namespace korveld::platform {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<TargetId, std::shared_ptr<MessageHandler>> handlers;
    std::atomic<TargetId> next{1};
    IDispatcher* dispatcher = nullptr;
};

// Never destroyed: a worker thread may still post its reply while the process
// exits.
Registry& Reg()
{
    // Placement new into static storage registers no destructor to run at exit, and the local
    // static has the object built once even when threads race to the first call.
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry* r = ::new (static_cast<void*>(storage)) Registry();
    return *r;
}

void Deliver(TargetId target, const Message& m)
{
    // This copy keeps the handler alive if it unregisters its own target while running. The call
    // comes after the lock is released, so a handler can post or register without deadlock.
    std::shared_ptr<MessageHandler> h;
    {
        std::lock_guard<std::mutex> g(Reg().mutex);
        auto it = Reg().handlers.find(target);
        if (it == Reg().handlers.end())
            return;
        h = it->second;
    }
    (*h)(m);
}

} // namespace

void QueueDispatcher::Schedule(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        queue_.push_back(std::move(work));
    }
    cv_.notify_all();
}

std::size_t QueueDispatcher::PumpAll()
{
    std::size_t n = 0;
    for (;;) {
        std::function<void()> w;
        {
            std::lock_guard<std::mutex> g(mutex_);
            if (queue_.empty())
                return n;
            w = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs unlocked so that the work can call Schedule. This loop also runs what it adds, so
        // work that always schedules itself again would keep PumpAll from returning.
        w();
        ++n;
    }
}

bool QueueDispatcher::PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PumpAll();
        if (pred())
            return true;
        std::unique_lock<std::mutex> lk(mutex_);
        // The queue is tested under the lock before sleeping, so work scheduled since PumpAll is
        // not missed. A change to what pred reads wakes nothing by itself: pred is tried again
        // only after new work or at the deadline.
        if (!cv_.wait_until(lk, deadline, [this] { return !queue_.empty(); })) {
            lk.unlock();
            PumpAll();
            return pred();
        }
    }
}

std::size_t QueueDispatcher::Pending() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return queue_.size();
}

void SetDispatcher(IDispatcher* dispatcher)
{
    std::lock_guard<std::mutex> g(Reg().mutex);
    Reg().dispatcher = dispatcher;
}

IDispatcher* InstalledDispatcher()
{
    std::lock_guard<std::mutex> g(Reg().mutex);
    return Reg().dispatcher;
}

TargetId RegisterTarget(MessageHandler handler)
{
    TargetId id = Reg().next.fetch_add(1);
    std::lock_guard<std::mutex> g(Reg().mutex);
    Reg().handlers.emplace(id, std::make_shared<MessageHandler>(std::move(handler)));
    return id;
}

void UnregisterTarget(TargetId target)
{
    std::lock_guard<std::mutex> g(Reg().mutex);
    Reg().handlers.erase(target);
}

bool IsTargetAlive(TargetId target)
{
    std::lock_guard<std::mutex> g(Reg().mutex);
    return Reg().handlers.count(target) != 0;
}

bool PostMessage(TargetId target, std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam)
{
    return PostMessageIf(target, msg, wParam, lParam, nullptr);
}

bool PostMessageIf(TargetId target, std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam,
                   std::function<bool()> wanted)
{
    IDispatcher* d = nullptr;
    {
        std::lock_guard<std::mutex> g(Reg().mutex);
        // An early answer for the caller only: the target may still go before its turn comes, and
        // Deliver then drops the message.
        if (Reg().handlers.count(target) == 0)
            return false;
        d = Reg().dispatcher;
    }
    if (d == nullptr)
        return false;
    Message m{msg, wParam, lParam};
    d->Schedule([target, m, wanted = std::move(wanted)] {
        if (!wanted || wanted())
            Deliver(target, m);
    });
    return true;
}

} // namespace korveld::platform
