#include "base/CopyWorkers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace korveld::base {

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
        try {
            for (std::size_t i = 1; i < jobs.size(); ++i)
                queue_.push_back({&jobs[i], &batch});
        } catch (...) {
            // Nothing has started: no item may outlive the batch.
            std::erase_if(queue_, [&](const Item& i) { return i.batch == &batch; });
            throw;
        }
        batch.left = jobs.size() - 1;
        // A thread more for every waiting job no idle thread can take; past
        // the limit the jobs wait their turn. A thread the system refuses
        // leaves its jobs to the loop below. The room is made first, so that
        // a started thread is always kept.
        try {
            threads_.reserve(kMaxThreads);
            while (idle_ < queue_.size() && threads_.size() < kMaxThreads) {
                threads_.push_back(starter_ ? starter_([this] { Work(); }) : std::thread([this] { Work(); }));
                ++idle_;
            }
        } catch (...) {
        }
    }
    wake_.notify_all();
    Run(jobs[0], batch);
    std::unique_lock<std::mutex> guard(lock_);
    // Jobs of this batch no thread has taken yet are run here rather than
    // waited for: on a busy machine a woken thread may wait long for a core.
    // They must leave the queue before the batch goes, whatever happened.
    for (;;) {
        const auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Item& i) { return i.batch == &batch; });
        if (it == queue_.end())
            break;
        const Item item = *it;
        queue_.erase(it);
        if (!batch.failure) {
            guard.unlock();
            Run(*item.job, batch);
            guard.lock();
        }
        --batch.left;
    }
    done_.wait(guard, [&] { return batch.left == 0; });
    if (batch.failure)
        std::rethrow_exception(batch.failure);
}

void CopyWorkers::Run(const std::function<void()>& job, Batch& batch)
{
    try {
        job();
    } catch (...) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!batch.failure)
            batch.failure = std::current_exception();
    }
}

std::size_t CopyWorkers::ThreadsFor(std::size_t lines)
{
    constexpr std::size_t kLinesPerThread = 1024;
    constexpr std::size_t kMaxPassThreads = 12;
    const std::size_t hardware = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::max<std::size_t>(std::min({lines / kLinesPerThread, kMaxPassThreads, hardware}), 1);
}

void CopyWorkers::ForEachIndex(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& fn)
{
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                fn(k);
            } catch (...) {
                next.store(count, std::memory_order_relaxed);
                throw;
            }
        }
    };
    if (threads < 2 || count < 2) {
        take();
        return;
    }
    const std::vector<std::function<void()>> jobs(std::min(threads, count), take);
    RunAll(jobs);
}

void CopyWorkers::ForEachIndexInOrder(std::size_t count, std::size_t threads,
                                      const std::function<void(std::size_t)>& fn,
                                      const std::function<bool(std::size_t)>& then)
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto ended = std::make_unique<std::atomic<bool>[]>(count);
    std::mutex lock;
    std::condition_variable endedOne;
    // The lowest k whose fn threw, and its exception (under lock).
    std::atomic<std::size_t> failedAt{kNone};
    std::exception_ptr fnFailure;
    // The next k not yet taken, run here and marked ended; false when none is
    // left or the calls have stopped.
    const auto runOne = [&] {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
        if (k >= count)
            return false;
        try {
            fn(k);
        } catch (...) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (k < failedAt.load(std::memory_order_relaxed)) {
                    failedAt.store(k, std::memory_order_relaxed);
                    fnFailure = std::current_exception();
                }
                stop = true;
            }
            endedOne.notify_all();
            return false;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            ended[k].store(true, std::memory_order_release);
        }
        endedOne.notify_one();
        return true;
    };
    std::exception_ptr failure;
    const auto caller = [&] {
        try {
            for (std::size_t taken = 0; taken < count;) {
                if (ended[taken].load(std::memory_order_acquire)) {
                    if (!then(taken)) {
                        stop = true;
                        return;
                    }
                    ++taken;
                } else if (failedAt.load(std::memory_order_acquire) == taken) {
                    return;
                } else if (!runOne()) {
                    // Nothing left to start here: k is still running elsewhere
                    // (every k below a failed one was taken before it).
                    std::unique_lock<std::mutex> guard(lock);
                    endedOne.wait(guard, [&] {
                        return ended[taken].load(std::memory_order_acquire) ||
                               failedAt.load(std::memory_order_relaxed) == taken;
                    });
                }
            }
        } catch (...) {
            stop = true;
            failure = std::current_exception();
        }
    };
    std::vector<std::function<void()>> jobs{caller};
    for (std::size_t t = 1; t < std::min(threads, count); ++t)
        jobs.emplace_back([&] {
            while (runOne()) {
            }
        });
    RunAll(jobs);
    if (failure)
        std::rethrow_exception(failure);
    if (fnFailure)
        std::rethrow_exception(fnFailure);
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
        // A job of a pass that has failed is not started, as on one thread.
        if (!item.batch->failure) {
            guard.unlock();
            Run(*item.job, *item.batch);
            guard.lock();
        }
        ++idle_;
        if (--item.batch->left == 0)
            done_.notify_all();
    }
}

} // namespace korveld::base
