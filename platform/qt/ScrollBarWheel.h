#pragma once
// A view whose wheel follows rules of its own (a selection that moves, a
// step of so many lines, no sideways scroll) takes the wheel over its scroll
// bars by the same rules: a scroll bar left to itself scrolls by its own
// steps and turns a tilt into a scroll.

#include <QObject>

class QAbstractScrollArea;
class QWidget;

namespace korveld::platform {

class ScrollBarWheel final : public QObject {
public:
    // The wheel over `bar` reaches `view` instead, where it is.
    static void Route(QWidget* bar, QWidget* view);
    // The wheel over the area's two scroll bars reaches its viewport.
    static void RouteToViewport(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScrollBarWheel(QWidget* bar, QWidget* view);

    QWidget* view_;
};

} // namespace korveld::platform
