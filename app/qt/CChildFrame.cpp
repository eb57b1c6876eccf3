#include "app/qt/CChildFrame.h"

#include "app/startup/CommandOptions.h"
#include "app/link/RequestWait.h"
#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "app/qt/CMfrmKorveld.h"
#include "res/Resources.h"

#include <QAction>
#include <QCloseEvent>

namespace korveld::app {

CChildFrame::CChildFrame(CMfrmKorveld* frame, const CDocTemplate& tmpl, std::unique_ptr<CDocument> doc)
    : frame_(frame), tmpl_(tmpl), doc_(std::move(doc))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The window menu's own Close carries Ctrl+F4 (and Ctrl+W) for every open
    // window at once, so that the key matched none of them with two windows
    // open, and Ctrl+W no editor key. The frame closes the active window on
    // Ctrl+F4 instead.
    for (QAction* a : actions())
        a->setShortcuts({});
    if (QWidget* view = doc_->CreateView(this))
        setWidget(view);
    std::string title = doc_->Title();
    if (title.empty())
        title = tmpl_.strings.docName;
    setWindowTitle(QString::fromStdString(title));
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::ActivateFrame()
{
    const bool driven = CommandLine().IsDriven();
    if (driven && tmpl_.frame.monitorModeWhenDriven)
        frame_->PostCommand(res::cmd::kViewMonitorMode);
    if (driven && tmpl_.frame.maximizeWhenDriven)
        showMaximized();
    else
        show();
}

void CChildFrame::RunCloseDuties()
{
    if (closed_)
        return;
    closed_ = true;
    if (ICancelableView* v = doc_->CancelableView())
        v->CancelRequestsAndWait();
    // The background freeing ends by itself; past the bound the window goes
    // and the records are freed by the threads that hold them.
    (void)WaitForPendingFrees([this] { return doc_->GetPendingDeleteCount(); });
    for (auto id : tmpl_.frame.toolBarsToHide)
        frame_->ShowToolBar(id, false);
    if (tmpl_.frame.statusIdleOnClose)
        frame_->SetStatusIdle();
}

void CChildFrame::CloseAnswered()
{
    answered_ = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!closed_ && !answered_ && !doc_->CanCloseFrame()) {
        event->ignore();
        return;
    }
    RunCloseDuties();
    QMdiSubWindow::closeEvent(event);
}

} // namespace korveld::app
