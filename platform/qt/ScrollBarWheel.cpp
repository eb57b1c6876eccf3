/*
 * Hands wheel turns over a bar to a view: Route hangs a filter on the bar, which sends the view a
 * copy of each wheel event and swallows the original.
 */
#include "platform/qt/ScrollBarWheel.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace korveld::platform {

ScrollBarWheel::ScrollBarWheel(QWidget* bar, QWidget* view) : QObject(bar), view_(view) {}

void ScrollBarWheel::Route(QWidget* bar, QWidget* view)
{
    if (bar == nullptr || view == nullptr)
        return;
    // The bar, as parent, deletes the filter; view_ is a plain pointer, so the view must live as
    // long as the bar.
    bar->installEventFilter(new ScrollBarWheel(bar, view));
}

void ScrollBarWheel::RouteToViewport(QAbstractScrollArea* area)
{
    if (area == nullptr)
        return;
    Route(area->verticalScrollBar(), area->viewport());
    Route(area->horizontalScrollBar(), area->viewport());
}

bool ScrollBarWheel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPointF global = wheel->globalPosition();
    // The local position is worked out afresh, since the original's counts from the bar's corner.
    QWheelEvent moved(view_->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                      wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                      wheel->pointingDevice());
    QCoreApplication::sendEvent(view_, &moved);
    return true;
}

} // namespace korveld::platform
