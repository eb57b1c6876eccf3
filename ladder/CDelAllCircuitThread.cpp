#include "ladder/CDelAllCircuitThread.h"

#include "platform/Thread.h"

namespace korveld::ladder {

void CDelAllCircuitThread::Run()
{
    for (auto& record : records_) {
        record->Program().FreeCircuitsYielding();
        record.reset();
        if (counter_)
            counter_->fetch_sub(1, std::memory_order_acq_rel);
    }
    records_.clear();
}

void CDelAllCircuitThread::Start(Records records, const Counter& counter)
{
    auto worker = std::make_shared<CDelAllCircuitThread>();
    counter->fetch_add(static_cast<std::int32_t>(records.size()), std::memory_order_acq_rel);
    worker->SetPrograms(std::move(records));
    worker->SetCounter(counter);
    if (!worker->InitInstance())
        return;
    std::thread t = platform::StartLowPriorityThread([worker] { worker->Run(); });
    t.detach();
}

bool CDelAllCircuitThread::WaitUntilAtMost(const Counter& counter, std::int32_t limit,
                                           std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (counter->load(std::memory_order_acquire) > limit) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool CDelAllCircuitThread::WaitUntilDone(const Counter& counter, std::chrono::milliseconds timeout)
{
    return WaitUntilAtMost(counter, 0, timeout);
}

} // namespace korveld::ladder
