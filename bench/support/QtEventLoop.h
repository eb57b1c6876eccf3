#pragma once
// The event loop of the benchmarks that run the product on the Qt
// dispatcher, as the program runs it. Header only: Qt Core is all it needs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace korveld::bench {

// The event loop as the program runs it (asleep until something arrives, as
// exec() is), the condition looked at after each turn; a loop of
// processEvents calls that return at once would spin beside the workers and
// the controller and slow them down. A 10 ms tick bounds each wait.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace korveld::bench
