#pragma once
// Runs posted work on the UI thread: each piece is a custom event posted to an
// object that lives on that thread.

#include "platform/Messages.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <thread>

namespace korveld::platform {

class QtDispatcher final : public QObject, public IDispatcher {
public:
    explicit QtDispatcher(QObject* parent = nullptr);
    ~QtDispatcher() override;
    void Schedule(std::function<void()> work) override; // any thread
    // UI thread (a call from another thread is ignored): a reply is on its
    // way. Where replies have come fast, the event loop keeps turning without
    // sleeping for the awake window (twice their usual time, at most
    // kAwakeWindowUs); where they have not, it sleeps until the reply wakes it.
    void ExpectWorkSoon() override;

    // A reply over a fast link comes back within a few hundred microseconds;
    // a thread woken from sleep on a loaded or virtual machine takes tens of
    // microseconds to run again, as long as the exchange itself. From a
    // controller a millisecond away the reply never comes within the window,
    // and staying awake would only burn the processor.
    static constexpr qint64 kAwakeWindowUs = 400;
    static constexpr qint64 kShortestAwakeWindowUs = 50;
    // The awake window the replies heard so far earn: 0 when they came too
    // late for one to pay.
    [[nodiscard]] qint64 AwakeWindowUs() const;

protected:
    bool event(QEvent* e) override;

private:
    void StayAwake();

    std::thread::id uiThread_; // the thread it was made on, whose loop runs the work
    QTimer awake_;
    QElapsedTimer sinceExpected_;
    qint64 windowUs_ = 0;
    bool awaiting_ = false;
    // How long the last replies took from their request, in microseconds.
    std::array<qint64, 8> latencies_{};
    std::size_t nextLatency_ = 0;
};

} // namespace korveld::platform
