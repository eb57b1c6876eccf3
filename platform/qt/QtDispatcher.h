#pragma once
// Runs posted work on the UI thread: each piece is a custom event posted to an
// object that lives on that thread. Between pieces the event loop sleeps until
// the next one wakes it: a reply from the link worker included.

#include "platform/Messages.h"

#include <QObject>

namespace korveld::platform {

class QtDispatcher final : public QObject, public IDispatcher {
public:
    explicit QtDispatcher(QObject* parent = nullptr);
    ~QtDispatcher() override;
    void Schedule(std::function<void()> work) override; // any thread

protected:
    bool event(QEvent* e) override;
};

} // namespace korveld::platform
