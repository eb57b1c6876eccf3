#pragma once
// Frees discarded undo records on a low-priority thread of its own while the
// user goes on editing. The owner's count of records still being freed is
// shared with the thread (and outlives it: the thread holds its own share),
// changed only by atomic steps, and returns to its old value when every
// started thread is done (or could not be started). Each decrement is
// signalled, so that a waiting editor goes on the moment a record is gone.

#include "ladder/CLadderUndoRecord.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace korveld::ladder {

class CDelAllCircuitThread {
public:
    using Records = std::vector<std::unique_ptr<CLadderUndoRecord>>;
    using Counter = std::shared_ptr<std::atomic<std::int32_t>>;
    // Starts the freeing thread with the body; may throw when the system
    // refuses a thread.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    // The records belong to the thread from now on.
    void SetPrograms(Records records) { records_ = std::move(records); }
    void SetCounter(Counter counter) { counter_ = std::move(counter); }
    [[nodiscard]] int InitInstance() { return 1; }
    // For each record in order: its circuits freed (yielding after each), the
    // record deleted, the count lowered by one.
    void Run();

    // What the owner does: adds the number of records to the count, hands
    // them to a new low-priority thread and lets it run detached. When no
    // thread can be started the records are freed here and the count is
    // lowered again.
    static void Start(Records records, const Counter& counter);
    static void Start(Records records, const Counter& counter, const ThreadStarter& starter);
    // Waits until the count is 0 or the time-out has passed, woken by the
    // freeing threads' signal; true when it reached 0.
    static bool WaitUntilDone(const Counter& counter, std::chrono::milliseconds timeout);
    // The same for "count at most the limit".
    static bool WaitUntilAtMost(const Counter& counter, std::int32_t limit, std::chrono::milliseconds timeout);

private:
    // Lowers the count by one and wakes the waiters.
    void Lower();

    Records records_;
    Counter counter_;
};

} // namespace korveld::ladder
