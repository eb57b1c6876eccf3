#include "platform/qt/OutermostLoop.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace korveld::platform {

namespace {

// A modal loop's own window: a box or dialog run modal, or a popup menu.
bool IsModalWindow(const QWidget* w)
{
    return w != nullptr && w->isWindow() && (w->isModal() || w->windowType() == Qt::Popup);
}

} // namespace

OutermostLoop::OutermostLoop() : QObject(QCoreApplication::instance())
{
    // Short enough that a box the code opens on its way out goes at once;
    // the timer runs only while work waits.
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &OutermostLoop::Tick);
}

OutermostLoop& OutermostLoop::Instance()
{
    static QPointer<OutermostLoop> instance;
    if (instance.isNull())
        instance = new OutermostLoop; // owned by the application object
    return *instance;
}

bool OutermostLoop::Nested()
{
    // The application's own loop is the first one; a modal loop is a
    // further one above it.
    return QThread::currentThread()->loopLevel() > outermostLevel_;
}

void OutermostLoop::SetOutermostLevel(int level) { outermostLevel_ = level; }

void OutermostLoop::Run(QObject* context, std::function<void()> fn)
{
    Instance().Add(context, std::move(fn), false);
}

void OutermostLoop::RunEndingModals(QObject* context, std::function<void()> fn)
{
    Instance().Add(context, std::move(fn), true);
}

void OutermostLoop::Add(QObject* context, std::function<void()> fn, bool endModals)
{
    pending_.emplace_back(context, std::move(fn));
    if (endModals && !endingModals_) {
        endingModals_ = true;
        clock_.start();
        qApp->installEventFilter(this);
    }
    if (endingModals_)
        EndOpenModals();
    if (!timer_.isActive())
        timer_.start();
}

bool OutermostLoop::eventFilter(QObject* watched, QEvent* event)
{
    if (endingModals_ && event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Posted: a box ended inside its own show would never leave the loop
        // it is about to enter.
        if (IsModalWindow(w))
            QTimer::singleShot(0, w, [this, w] {
                if (endingModals_ && w->isVisible())
                    End(w);
            });
    }
    return QObject::eventFilter(watched, event);
}

bool OutermostLoop::AskedLately(const QWidget* w) const
{
    const qint64 now = clock_.elapsed();
    return std::any_of(asked_.begin(), asked_.end(),
                       [w, now](const auto& a) { return a.first == w && now - a.second < kAskAgainMs; });
}

void OutermostLoop::End(QWidget* w)
{
    if (AskedLately(w))
        return;
    std::erase_if(asked_, [w](const auto& a) { return a.first.isNull() || a.first == w; });
    asked_.emplace_back(w, clock_.elapsed());
    (void)w->close();
}

void OutermostLoop::EndOpenModals()
{
    // The top one first: the loops below it return only after its own.
    for (;;) {
        QWidget* top = QApplication::activePopupWidget();
        if (top == nullptr)
            top = QApplication::activeModalWidget();
        if (!IsModalWindow(top) || AskedLately(top))
            return;
        End(top);
    }
}

void OutermostLoop::Tick()
{
    if (Nested()) {
        if (endingModals_)
            EndOpenModals();
        return;
    }
    timer_.stop();
    if (endingModals_) {
        endingModals_ = false;
        qApp->removeEventFilter(this);
        asked_.clear();
    }
    auto work = std::move(pending_);
    pending_.clear();
    for (auto& [context, fn] : work)
        if (!context.isNull())
            fn();
}

} // namespace korveld::platform
