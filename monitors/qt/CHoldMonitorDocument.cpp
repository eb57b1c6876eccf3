/*
 * Connects the hold monitor model to its window: model callbacks refresh the view and retitle the
 * frame, and a program image passed in by the shell is loaded for the task number from the command
 * line.
 */
#include "monitors/qt/CHoldMonitorDocument.h"

#include "app/startup/CommandOptions.h"
#include "monitors/qt/CViewHoldMonitor.h"

namespace korveld::monitors::qt {

CHoldMonitorDocument::CHoldMonitorDocument()
{
    model_.updateViews = [this] {
        if (CViewHoldMonitor* v = View())
            v->OnUpdate();
    };
    model_.titleChanged = [this](const std::string& title) {
        SetTitle(title);
        // There is no frame before CreateView has run, so a title change until then reaches only
        // the document.
        if (frame_)
            frame_->setWindowTitle(QString::fromStdString(title));
    };
}

CHoldMonitorDocument::~CHoldMonitorDocument() = default;

bool CHoldMonitorDocument::OnNewDocument()
{
    (void)model_.SetTrigger(kNoTriggerLabel, 0);
    return true;
}

QWidget* CHoldMonitorDocument::CreateView(QWidget* parent)
{
    auto* view = new CViewHoldMonitor(model_, parent);
    view_ = view;
    frame_ = parent;
    return view;
}

CViewHoldMonitor* CHoldMonitorDocument::View() const { return qobject_cast<CViewHoldMonitor*>(view_.data()); }

app::ICancelableView* CHoldMonitorDocument::CancelableView() { return View(); }

int CHoldMonitorDocument::LoadProgramImage(std::span<const std::uint8_t> image)
{
    switch (model_.LoadProgramImage(image, app::CommandLine().taskNumber)) {
    case HoldLoad::Loaded: return app::kHoldLoadDone;
    case HoldLoad::NotFound: return app::kHoldLoadNotFound;
    case HoldLoad::Unreadable: return app::kHoldLoadUnreadable;
    }
    // The three named results return above; a value outside the enumeration counts as unreadable.
    return app::kHoldLoadUnreadable;
}

} // namespace korveld::monitors::qt
