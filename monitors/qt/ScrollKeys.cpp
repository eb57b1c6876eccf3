/*
 * Turns a key press into a move of the view's own scroll bars; the result tells the caller whether
 * the key was taken.
 */
#include "monitors/qt/ScrollKeys.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>

namespace korveld::monitors::qt {

bool ScrollByKey(QAbstractScrollArea& view, const QKeyEvent& event)
{
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    QScrollBar* h = view.horizontalScrollBar();
    QScrollBar* v = view.verticalScrollBar();
    switch (event.key()) {
    // The bar's own step sizes apply and its range bounds the move, so a bar already at its end
    // stays put and the key still counts as taken.
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    // Without Ctrl only the horizontal bar moves, so the reader keeps the current row.
    case Qt::Key_Home:
        h->setValue(0);
        if (ctrl)
            v->setValue(0);
        return true;
    case Qt::Key_End:
        h->setValue(h->maximum());
        if (ctrl)
            v->setValue(v->maximum());
        return true;
    // No bar has been touched here, so the caller may give the key another meaning.
    default: return false;
    }
}

} // namespace korveld::monitors::qt
