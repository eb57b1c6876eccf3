/*
 * Builds the trace view and keeps a guarded pointer to it, which turns null once Qt destroys the
 * view.
 */
#include "monitors/qt/CDocOnOffTrace.h"

#include "monitors/qt/CViewOnOffTrace.h"

namespace korveld::monitors::qt {

QWidget* CDocOnOffTrace::CreateView(QWidget* parent)
{
    auto* v = new CViewOnOffTrace(*this, parent);
    view_ = v;
    return v;
}

app::ICancelableView* CDocOnOffTrace::CancelableView() { return view_.data(); }

} // namespace korveld::monitors::qt
