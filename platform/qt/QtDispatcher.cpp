#include "platform/qt/QtDispatcher.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <thread>

namespace korveld::platform {

namespace {

const QEvent::Type kWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class WorkEvent final : public QEvent {
public:
    WorkEvent(std::function<void()> w, bool fromOtherThread)
        : QEvent(kWorkEvent), work(std::move(w)), fromOtherThread(fromOtherThread)
    {
    }
    std::function<void()> work;
    // Posted by a worker (a reply), not by the UI thread to itself.
    bool fromOtherThread;
};

} // namespace

QtDispatcher::QtDispatcher(QObject* parent) : QObject(parent), uiThread_(std::this_thread::get_id())
{
    // Fires each time the event loop has nothing else to do: the loop looks
    // for posted work again instead of sleeping.
    awake_.setInterval(0);
    connect(&awake_, &QTimer::timeout, this, &QtDispatcher::StayAwake);
}

QtDispatcher::~QtDispatcher() = default;

void QtDispatcher::Schedule(std::function<void()> work)
{
    // Asked without QThread: a worker that is no Qt thread would get one made for it.
    const bool fromOtherThread = std::this_thread::get_id() != uiThread_;
    QCoreApplication::postEvent(this, new WorkEvent(std::move(work), fromOtherThread));
}

qint64 QtDispatcher::AwakeWindowUs() const
{
    std::array<qint64, 8> sorted = latencies_;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const qint64 typical = sorted[sorted.size() / 2];
    if (2 * typical > kAwakeWindowUs)
        return 0;
    return std::max(kShortestAwakeWindowUs, 2 * typical);
}

void QtDispatcher::ExpectWorkSoon()
{
    if (std::this_thread::get_id() != uiThread_)
        return;
    sinceExpected_.start();
    awaiting_ = true;
    windowUs_ = AwakeWindowUs();
    if (windowUs_ > 0 && !awake_.isActive())
        awake_.start();
}

void QtDispatcher::StayAwake()
{
    if (!awaiting_ || !sinceExpected_.isValid() || sinceExpected_.nsecsElapsed() / 1000 >= windowUs_)
        awake_.stop();
}

bool QtDispatcher::event(QEvent* e)
{
    if (e->type() == kWorkEvent) {
        auto* w = static_cast<WorkEvent*>(e);
        if (w->fromOtherThread && awaiting_) {
            awaiting_ = false;
            latencies_[nextLatency_] = sinceExpected_.nsecsElapsed() / 1000;
            nextLatency_ = (nextLatency_ + 1) % latencies_.size();
        }
        w->work();
        return true;
    }
    return QObject::event(e);
}

} // namespace korveld::platform
