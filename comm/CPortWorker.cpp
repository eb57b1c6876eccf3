#include "comm/CPortWorker.h"

#include "comm/CCommThread.h"
#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

namespace korveld::comm {

namespace {

// Never destroyed: a thread left to finish its queue may end while the
// process exits.
struct Counts {
    std::atomic<int> live{0};
    std::atomic<long> started{0};
};
Counts& ThreadCounts()
{
    alignas(Counts) static unsigned char storage[sizeof(Counts)];
    static Counts* c = ::new (static_cast<void*>(storage)) Counts();
    return *c;
}

} // namespace

// Shared by the worker object and its thread, so that a thread that must end
// on its own (its port went from the thread itself) never touches freed state.
struct CPortWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<std::shared_ptr<CCommThread>> queue;
    bool sleeping = false;
    bool retiring = false;
    bool finished = false;
};

CPortWorker::CPortWorker() : shared_(std::make_shared<Shared>())
{
    ThreadCounts().live.fetch_add(1);
    ThreadCounts().started.fetch_add(1);
    thread_ = platform::StartLowPriorityThread([s = shared_] { Body(s); });
    id_ = thread_.get_id();
}

CPortWorker::~CPortWorker() { (void)Retire(kRetireWait); }

bool CPortWorker::Post(std::shared_ptr<CCommThread> exchange)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> g(shared_->mutex);
        if (shared_->retiring)
            return false;
        shared_->queue.push_back(std::move(exchange));
        wake = shared_->sleeping;
    }
    if (wake)
        shared_->wake.notify_one();
    return true;
}

bool CPortWorker::Retire(std::chrono::milliseconds timeout)
{
    {
        std::lock_guard<std::mutex> g(shared_->mutex);
        shared_->retiring = true;
    }
    shared_->wake.notify_one();
    if (!thread_.joinable())
        return true;
    if (std::this_thread::get_id() == id_) {
        // The last exchange let go of the port: the thread leaves its loop
        // right after this returns and touches only the shared state.
        thread_.detach();
        return true;
    }
    bool done;
    {
        std::unique_lock<std::mutex> lk(shared_->mutex);
        done = shared_->ended.wait_for(lk, timeout, [this] { return shared_->finished; });
    }
    if (done) {
        thread_.join();
    } else {
        // Still working through its queue: the queued exchanges hold the port,
        // and the thread ends once they are done.
        thread_.detach();
    }
    return done;
}

int CPortWorker::LiveThreads() { return ThreadCounts().live.load(); }

long CPortWorker::StartedThreads() { return ThreadCounts().started.load(); }

void CPortWorker::Body(std::shared_ptr<Shared> s)
{
    // Asleep as soon as the queue is empty: a worker that looked for the next
    // request a while instead would hold the processor that the requester,
    // woken by the reply it has just posted, is often given, and delay the
    // very request it waits for.
    for (;;) {
        std::shared_ptr<CCommThread> exchange;
        {
            std::unique_lock<std::mutex> lk(s->mutex);
            if (s->queue.empty() && !s->retiring) {
                s->sleeping = true;
                bool woken = s->wake.wait_for(lk, kIdleLimit, [&] { return !s->queue.empty() || s->retiring; });
                s->sleeping = false;
                if (!woken)
                    s->retiring = true; // idle too long: later requests get a new worker
            }
            if (s->queue.empty())
                break; // retiring, nothing left to do
            exchange = std::move(s->queue.front());
            s->queue.pop_front();
        }
        CCommThread::Perform(std::move(exchange));
    }
    ThreadCounts().live.fetch_sub(1);
    {
        std::lock_guard<std::mutex> g(s->mutex);
        s->finished = true;
    }
    s->ended.notify_all();
}

} // namespace korveld::comm
