#include "platform/qt/QtDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace korveld::platform {

namespace {

const QEvent::Type kWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class WorkEvent final : public QEvent {
public:
    explicit WorkEvent(std::function<void()> w) : QEvent(kWorkEvent), work(std::move(w)) {}
    std::function<void()> work;
};

} // namespace

QtDispatcher::QtDispatcher(QObject* parent) : QObject(parent)
{
    // Fires each time the event loop has nothing else to do: the loop looks
    // for posted work again instead of sleeping.
    awake_.setInterval(0);
    connect(&awake_, &QTimer::timeout, this, &QtDispatcher::StayAwake);
}

QtDispatcher::~QtDispatcher() = default;

void QtDispatcher::Schedule(std::function<void()> work)
{
    QCoreApplication::postEvent(this, new WorkEvent(std::move(work)));
}

void QtDispatcher::ExpectWorkSoon()
{
    if (QThread::currentThread() != thread())
        return;
    sinceExpected_.start();
    if (!awake_.isActive())
        awake_.start();
}

void QtDispatcher::StayAwake()
{
    if (!sinceExpected_.isValid() || sinceExpected_.nsecsElapsed() / 1000 >= kAwakeWindowUs)
        awake_.stop();
}

bool QtDispatcher::event(QEvent* e)
{
    if (e->type() == kWorkEvent) {
        static_cast<WorkEvent*>(e)->work();
        return true;
    }
    return QObject::event(e);
}

} // namespace korveld::platform
