#pragma once
// The event loop of the benchmarks that run the product on the Qt
// dispatcher, as the program runs it. Header only: Qt Core is all it needs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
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

// How long the loop must go without an event for a side's turn to start
// from it: beyond the longest a window waits for the next frame of the
// screen (50 ms), so that an update due a frame after the last event has run.
inline constexpr int kIdleStretchMs = 60;

// Runs the loop, asleep, until a whole stretch of kIdleStretchMs has passed
// without one event delivered on this thread (no posted event, repaint,
// delete, timer or socket): what the turn before left (the repaints of a
// window it closed or switched, the frame's update at the screen's rate) has
// run, and none of it is counted to the turn that starts next. A turn's clock
// starts right after this. Background work that never rests for a stretch
// (a monitor polling over loopback) keeps it from returning: false after `ms`.
inline bool PumpUntilIdle(int ms = 10000)
{
    struct Events final : QObject {
        const QObject* stretch = nullptr;
        long seen = 0;
        bool eventFilter(QObject* watched, QEvent*) override
        {
            if (watched != stretch)
                ++seen;
            return false;
        }
    } events;
    QTimer stretch;
    stretch.setSingleShot(true);
    stretch.setTimerType(Qt::PreciseTimer);
    events.stretch = &stretch;
    bool over = false;
    QObject::connect(&stretch, &QTimer::timeout, &stretch, [&over] { over = true; });
    QCoreApplication::instance()->installEventFilter(&events);
    QElapsedTimer t;
    t.start();
    bool idle = false;
    while (!idle && t.elapsed() <= ms) {
        events.seen = 0;
        over = false;
        stretch.start(kIdleStretchMs);
        while (!over) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        idle = events.seen == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&events);
    return idle;
}

} // namespace korveld::bench
