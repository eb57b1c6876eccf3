#pragma once
// Threads kept for copying the circuits of large programs. Every edit pays
// for an undo copy; starting and ending threads for each of them would cost
// a good part of what copying in parallel saves.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace korveld::base {

class CopyWorkers {
public:
    // Starts one kept thread running the body; may throw when the system
    // refuses a thread.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    static CopyWorkers& Instance();

    CopyWorkers() = default;
    explicit CopyWorkers(ThreadStarter starter) : starter_(std::move(starter)) {}
    ~CopyWorkers();
    CopyWorkers(const CopyWorkers&) = delete;
    CopyWorkers& operator=(const CopyWorkers&) = delete;

    // Runs every job, the first on the calling thread, the others on the
    // kept threads; returns when all of them have ended. A job that throws
    // ends the pass as it would on one thread: no job of the pass starts
    // after it, and the first exception is rethrown here once every started
    // job has ended. Jobs no thread can be started for run here.
    void RunAll(std::span<const std::function<void()>> jobs);
    // Calls fn(k) for every k below `count`, on up to `threads` threads (the
    // calling one among them), each taking the next k not yet taken: a thread
    // that starts late, on a busy machine, finds less left to do. When fn
    // throws, no further k is taken and the exception is rethrown.
    void ForEachIndex(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& fn);
    // As ForEachIndex, and calls then(k) on the calling thread for k = 0, 1,
    // ... in turn, each as soon as fn(0) to fn(k) have ended, while the other
    // threads go on. When then returns false (or throws), no further k is
    // started and no further call is made; the call returns (or rethrows)
    // once every fn started has ended. When fn(k) throws, then is still
    // called for the k before it (as on one thread) and the exception is
    // rethrown.
    void ForEachIndexInOrder(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& fn,
                             const std::function<bool(std::size_t)>& then);
    // Threads for a pass over a program of that many lines: one for every
    // 1,024 lines, at most 12 and no more than the machine has.
    [[nodiscard]] static std::size_t ThreadsFor(std::size_t lines);
    // Ranges for each thread of such a pass, taken in turn, so a thread that
    // starts late leaves its share to the others.
    static constexpr std::size_t kRangesPerThread = 4;

private:
    static constexpr std::size_t kMaxThreads = 15;
    struct Batch {
        std::size_t left = 0;
        std::exception_ptr failure; // the first job's exception, under lock_
    };
    struct Item {
        const std::function<void()>* job;
        Batch* batch;
    };
    void Work();
    void Run(const std::function<void()>& job, Batch& batch);

    ThreadStarter starter_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Item> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stop_ = false;
};

} // namespace korveld::base
