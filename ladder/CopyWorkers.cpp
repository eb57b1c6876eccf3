/*
 * Runs a batch of jobs on the calling thread and on threads started as needed, and returns when
 * all are done. Callers share one queue, and lock_ guards it, the idle count and each batch's
 * count of open jobs.
 */
#include "ladder/CopyWorkers.h"

namespace korveld::ladder {

CopyWorkers& CopyWorkers::Instance()
{
    static CopyWorkers workers;
    return workers;
}

CopyWorkers::~CopyWorkers()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void CopyWorkers::RunAll(std::span<const std::function<void()>> jobs)
{
    if (jobs.empty())
        return;
    Batch batch;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Job 0 is left out because the caller runs it itself.
        batch.left = jobs.size() - 1;
        for (std::size_t i = 1; i < jobs.size(); ++i)
            queue_.push_back({&jobs[i], &batch});
        // A thread more for every waiting job no idle thread can take; past
        // the limit the jobs wait their turn.
        while (idle_ < queue_.size() && threads_.size() < kMaxThreads) {
            threads_.emplace_back([this] { Work(); });
            // Counted idle before it runs, so the loop sees the job as provided for.
            ++idle_;
        }
    }
    wake_.notify_all();
    jobs[0]();
    std::unique_lock<std::mutex> guard(lock_);
    done_.wait(guard, [&] { return batch.left == 0; });
}

void CopyWorkers::Work()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        const Item item = queue_.front();
        queue_.pop_front();
        --idle_;
        guard.unlock();
        (*item.job)();
        guard.lock();
        ++idle_;
        // Counted down under the lock: the batch lives on the caller's stack and may be gone once
        // the caller sees zero.
        if (--item.batch->left == 0)
            done_.notify_all();
    }
}

} // namespace korveld::ladder
