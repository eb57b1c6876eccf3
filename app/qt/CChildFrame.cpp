#include "app/qt/CChildFrame.h"

#include "app/startup/CommandOptions.h"
#include "app/link/RequestWait.h"
#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "app/qt/CMfrmKorveld.h"
#include "platform/qt/OutermostLoop.h"
#include "res/Resources.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QTimer>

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
    // A new document is named as its window is: its save question, its
    // printout and its Save As name it so until it has a file.
    if (doc_->Title().empty())
        doc_->SetTitle(tmpl_.strings.docName);
    setWindowTitle(QString::fromStdString(doc_->Title()));
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::ActivateFrame()
{
    const bool driven = CommandLine().IsDriven();
    if (driven && tmpl_.frame.monitorModeWhenDriven && !monitorModePending_) {
        monitorModePending_ = true;
        if (QMdiArea* area = mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                if (w == this)
                    SendPendingCommand();
            });
    }
    if (driven && tmpl_.frame.maximizeWhenDriven)
        showMaximized();
    else
        show();
    SendPendingCommand();
}

bool CChildFrame::IsUpForCommands() const
{
    const QMdiArea* area = mdiArea();
    return !closed_ && frame_->isEnabled() && area != nullptr && area->activeSubWindow() == this;
}

void CChildFrame::SendPendingCommand()
{
    if (!monitorModePending_ || !IsUpForCommands())
        return;
    // Posted, as a menu choice: it reaches the document once the window is
    // up. The driven start reads the program as soon as the controller
    // answers, and the controller may be identified (the command enabled) a
    // moment after the window is filled: a disabled command is tried again
    // for a bounded time, then dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!monitorModePending_ || !IsUpForCommands())
                return;
            if (frame_->RunCommand(res::cmd::kViewMonitorMode) || pendingTries_ >= kPendingTries) {
                monitorModePending_ = false;
                return;
            }
            ++pendingTries_;
            QTimer::singleShot(kPendingRetryMs, this, [this] { SendPendingCommand(); });
        },
        Qt::QueuedConnection);
}

void CChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if ((event->type() == QEvent::EnabledChange && isEnabled()) || event->type() == QEvent::ActivationChange)
        SendPendingCommand();
}

void CChildFrame::RunCloseDuties()
{
    if (closed_)
        return;
    closed_ = true;
    doc_->OnCloseFrame();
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

bool CChildFrame::event(QEvent* event)
{
    // A window closed inside a box's loop (by a posted close, a reply) is not
    // freed there: the code that opened the box may be its document's, and
    // it goes on with the document once the box returns.
    if (event->type() == QEvent::DeferredDelete && platform::OutermostLoop::Nested()) {
        platform::OutermostLoop::Run(this, [this] { deleteLater(); });
        return true;
    }
    return QMdiSubWindow::event(event);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!closed_ && !answered_ && !doc_->CanCloseFrame()) {
        event->ignore();
        return;
    }
    RunCloseDuties();
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        HandTopOnMaximized();
}

void CChildFrame::HandTopOnMaximized() const
{
    // The area maximizes the next window only when it can activate it; a
    // window closed while the frame is disabled (an online window's Reload,
    // whose read has begun) left the one below it restored until the read's
    // new window came.
    const QMdiArea* area = mdiArea();
    if (!CommandLine().IsDriven() || area == nullptr)
        return;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == this || (*it)->isHidden())
            continue;
        auto* next = qobject_cast<CChildFrame*>(*it);
        if (next != nullptr && next->tmpl_.frame.maximizeWhenDriven && !next->isMinimized() && !next->isMaximized())
            next->showMaximized();
        return;
    }
}

} // namespace korveld::app
