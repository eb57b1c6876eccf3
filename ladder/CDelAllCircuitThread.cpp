#include "ladder/CDelAllCircuitThread.h"

#include "platform/Thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace korveld::ladder {

namespace {

// One signal for every count: a waiter looks at its own count again on each
// wake-up, and records are freed a few times a second at most.
struct FreedSignal {
    std::mutex lock;
    std::condition_variable freed;
};

FreedSignal& Signal()
{
    // Never destroyed: a detached freeing thread may signal while statics are
    // torn down at exit.
    static FreedSignal* signal = std::make_unique<FreedSignal>().release();
    return *signal;
}

void Notify()
{
    FreedSignal& s = Signal();
    // Taking the lock orders the change of the count before a waiter's look
    // at it, so no wake-up is lost between its look and its wait.
    { std::lock_guard<std::mutex> guard(s.lock); }
    s.freed.notify_all();
}

} // namespace

void CDelAllCircuitThread::Lower()
{
    if (!counter_)
        return;
    counter_->fetch_sub(1, std::memory_order_acq_rel);
    Notify();
}

void CDelAllCircuitThread::Run()
{
    for (auto& record : records_) {
        record->Program().FreeCircuitsYielding();
        record.reset();
        Lower();
    }
    records_.clear();
}

void CDelAllCircuitThread::Start(Records records, const Counter& counter)
{
    Start(std::move(records), counter, platform::StartLowPriorityThread);
}

void CDelAllCircuitThread::Start(Records records, const Counter& counter, const ThreadStarter& starter)
{
    auto worker = std::make_shared<CDelAllCircuitThread>();
    const auto n = static_cast<std::int32_t>(records.size());
    counter->fetch_add(n, std::memory_order_acq_rel);
    worker->SetPrograms(std::move(records));
    worker->SetCounter(counter);
    bool started = false;
    if (worker->InitInstance()) {
        try {
            std::thread t = starter([worker] { worker->Run(); });
            t.detach();
            started = true;
        } catch (...) {
            // No thread: the records go here, and the count comes back below.
        }
    }
    if (!started)
        worker->Run();
}

bool CDelAllCircuitThread::WaitUntilAtMost(const Counter& counter, std::int32_t limit,
                                           std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    FreedSignal& s = Signal();
    std::unique_lock<std::mutex> guard(s.lock);
    return s.freed.wait_until(guard, deadline, [&] { return counter->load(std::memory_order_acquire) <= limit; });
}

bool CDelAllCircuitThread::WaitUntilDone(const Counter& counter, std::chrono::milliseconds timeout)
{
    return WaitUntilAtMost(counter, 0, timeout);
}

} // namespace korveld::ladder
