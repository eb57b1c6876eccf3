#pragma once
// The kept worker of one port: a low-priority thread that runs the port's
// exchanges one at a time, in the order they were started, so that a request
// costs a hand-over instead of a new thread. It ends when its port closes or
// goes, or by itself after a long idle spell (the next request starts a new
// one).

#include <chrono>
#include <memory>
#include <thread>

namespace korveld::comm {

class CCommThread;

class CPortWorker {
public:
    CPortWorker();
    // Retires the worker and waits for it within kRetireWait.
    ~CPortWorker();
    CPortWorker(const CPortWorker&) = delete;
    CPortWorker& operator=(const CPortWorker&) = delete;

    // Queues the exchange; false once the worker is retiring or has ended
    // (the port then starts a new worker).
    bool Post(std::shared_ptr<CCommThread> exchange);
    // Lets the queued exchanges finish, then ends the thread; waits at most
    // `timeout` for it. True when the thread has ended (or, called from the
    // worker itself, is about to: it leaves as soon as the call returns).
    bool Retire(std::chrono::milliseconds timeout);
    [[nodiscard]] std::thread::id ThreadId() const { return id_; }

    // Kept worker threads alive, process-wide.
    [[nodiscard]] static int LiveThreads();
    // Kept worker threads started since the process began.
    [[nodiscard]] static long StartedThreads();

    static constexpr std::chrono::milliseconds kRetireWait{2000};
    static constexpr std::chrono::seconds kIdleLimit{30};

private:
    struct Shared;
    static void Body(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::thread::id id_;
};

} // namespace korveld::comm
