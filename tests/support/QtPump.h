#pragma once
// Runs the test's event loop until what the test waits for has happened.

#include "support/Waited.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>

#include <functional>
#include <string>

namespace korveld::testsupport {

// Pumps until done() holds; false only at the hang guard (a hung program).
// `what` names the wait in the failure, where the condition does not say it.
[[nodiscard]] inline ::testing::AssertionResult PumpUntil(const std::function<bool()>& done,
                                                          const std::string& what = {})
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > kHangGuardMs)
            return Waited(done(), what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return ::testing::AssertionSuccess();
}

// Lets the work posted so far run (a layout after a resize, a repaint, the
// next step of a posted command), as the application's loop would before the
// user's next input.
inline void PumpPosted()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// PumpPosted, then the deletes that windows closed so far have posted, which
// the loop runs only once it is back at its top.
inline void PumpPostedAndDeletes()
{
    PumpPosted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The event loop for a fixed time: only where a test shows that something
// does not come (a second box, a read after a close), never before looking
// for something that does. A slow machine makes such a check weaker, never
// false.
inline void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace korveld::testsupport
