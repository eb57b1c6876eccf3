#pragma once
// Runs posted work on the UI thread: each piece is a custom event posted to an
// object that lives on that thread.

#include "platform/Messages.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace korveld::platform {

class QtDispatcher final : public QObject, public IDispatcher {
public:
    explicit QtDispatcher(QObject* parent = nullptr);
    ~QtDispatcher() override;
    void Schedule(std::function<void()> work) override; // any thread
    // UI thread (a call from another thread is ignored): the event loop keeps
    // turning, without sleeping, for kAwakeWindowUs after the last call.
    void ExpectWorkSoon() override;

    // A reply over a fast link comes back within a few hundred microseconds;
    // a thread woken from sleep on a loaded or virtual machine takes tens of
    // microseconds to run again, as long as the exchange itself. A slower
    // link's reply is waited for asleep after this window.
    static constexpr qint64 kAwakeWindowUs = 400;

protected:
    bool event(QEvent* e) override;

private:
    void StayAwake();

    QTimer awake_;
    QElapsedTimer sinceExpected_;
};

} // namespace korveld::platform
