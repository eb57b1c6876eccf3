/*
 * Work passes through Qt's event queue: Schedule wraps a function in an event of a privately
 * registered type, and event() unwraps and runs it, leaving other types to QObject.
 */
#include "platform/qt/QtDispatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace korveld::platform {

namespace {

const QEvent::Type kWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class WorkEvent final : public QEvent {
public:
    explicit WorkEvent(std::function<void()> w) : QEvent(kWorkEvent), work(std::move(w)) {}
    std::function<void()> work;
};

} // namespace

QtDispatcher::QtDispatcher(QObject* parent) : QObject(parent) {}

QtDispatcher::~QtDispatcher() = default;

void QtDispatcher::Schedule(std::function<void()> work)
{
    // Qt's queue owns the event from here and deletes it after delivery.
    QCoreApplication::postEvent(this, new WorkEvent(std::move(work)));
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
