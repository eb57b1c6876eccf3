#include "platform/qt/ToolBarFlow.h"

#include <QEvent>
#include <QMainWindow>
#include <QToolBar>

namespace korveld::platform {

ToolBarFlow::ToolBarFlow(QMainWindow& window, std::vector<QToolBar*> bars) : QObject(&window), window_(window)
{
    for (QToolBar* bar : bars) {
        bars_.emplace_back(bar);
        bar->installEventFilter(this);
    }
    window.installEventFilter(this);
    // Bars are shown and hidden several at a time (a window's activation):
    // the rows are worked out once, when that is done.
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &ToolBarFlow::Flow);
}

void ToolBarFlow::Flow()
{
    const int width = window_.width();
    flowedWidth_ = width;
    int used = 0;
    for (const QPointer<QToolBar>& bar : bars_) {
        // A bar the user has put elsewhere keeps its place.
        if (bar.isNull() || bar->isFloating() || window_.toolBarArea(bar) != Qt::TopToolBarArea)
            continue;
        if (bar->isHidden()) {
            if (window_.toolBarBreak(bar))
                window_.removeToolBarBreak(bar);
            continue;
        }
        const int need = bar->sizeHint().width();
        const bool breakBefore = used > 0 && used + need > width;
        if (breakBefore != window_.toolBarBreak(bar)) {
            if (breakBefore)
                window_.insertToolBarBreak(bar);
            else
                window_.removeToolBarBreak(bar);
        }
        used = breakBefore ? need : used + need;
    }
}

bool ToolBarFlow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (watched != &window_)
            pending_.start();
        break;
    case QEvent::Resize:
        if (watched == &window_ && window_.width() != flowedWidth_)
            pending_.start();
        break;
    case QEvent::LayoutRequest:
        // A bar given buttons after it was shown wants more room.
        if (watched != &window_)
            pending_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korveld::platform
