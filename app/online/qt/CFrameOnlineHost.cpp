#include "app/online/qt/CFrameOnlineHost.h"

#include "app/online/COnlineOperation.h"
#include "app/shell/ControllingChannel.h"
#include "app/transfer/ExtendedIoTableModel.h"
#include "app/transfer/LinkTableModel.h"
#include "app/transfer/FrameTransfer.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDocument.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/CommandOptions.h"
#include "comm/CDlgTransfer.h"
#include "comm/qt/CDlgTransferProgress.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QWindow>
#include <QTimer>
#include <algorithm>

namespace korveld::app {

OnlineWindowOpeners& OnlineOpeners()
{
    static OnlineWindowOpeners openers;
    return openers;
}

namespace {

// Longer than the window system takes to tell a lost focus from a moved one.
constexpr int kRefocusDelayMs = 600;

// The frame hears of the window's end as the Transfer dialog does.
static_assert(kMsgProgressEnd == comm::kMsgProgressClosed);

QMdiSubWindow* ActiveSub(const CMfrmKorveld& frame)
{
    QMdiArea* mdi = frame.MdiArea();
    if (mdi == nullptr)
        return nullptr;
    // The frame may not be the active top-level window (it was disabled a
    // moment ago); the current window is the one the user sees in front.
    return mdi->activeSubWindow() != nullptr ? mdi->activeSubWindow() : mdi->currentSubWindow();
}

} // namespace

CFrameOnlineHost::CFrameOnlineHost(CMfrmKorveld& frame) : frame_(frame) {}

template <class Open>
auto CFrameOnlineHost::Opening(Open open)
{
    QMdiArea* mdi = frame_.MdiArea();
    const QList<QMdiSubWindow*> before = mdi != nullptr ? mdi->subWindowList() : QList<QMdiSubWindow*>{};
    auto made = open();
    if (mdi != nullptr)
        for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder))
            if (!before.contains(sub))
                filled_ = sub;
    return made;
}

QMdiSubWindow* CFrameOnlineHost::TargetSub() const
{
    if (filled_)
        return filled_.data();
    return ActiveSub(frame_);
}

CFrameOnlineHost::~CFrameOnlineHost()
{
    delete progress_.data();
}

comm::CDlgTransferProgress* CFrameOnlineHost::Progress() const { return progress_.data(); }

std::shared_ptr<comm::CPlcPort> CFrameOnlineHost::GetPlcPort() { return frame_.GetPlcPort(); }

int CFrameOnlineHost::PlcKind() const { return frame_.GetPlcKind(); }

void CFrameOnlineHost::StartProgress(const std::string& direction, const std::string& area, const std::string& file)
{
    started_ = ActiveSub(frame_);
    frame_.setEnabled(false);
    delete progress_.data();
    // Not the frame's child: a child window is greyed with the disabled
    // frame, and its Cancel with it. When it goes it posts the end of the
    // progress to the frame; a controlling program learns that a transfer
    // window opens and closes.
    progress_ = new comm::CDlgTransferProgress(nullptr, frame_.Target(), [](int open) {
        if (Controller().IsSet())
            (void)Controller().Post(kMsgTransferWindow, static_cast<std::uint32_t>(open), 0);
    });
    progress_->SetTexts(direction, area, file);
    progress_->setAttribute(Qt::WA_DeleteOnClose, false);
    // A driven run puts it where its controlling program placed the frame.
    if (const CommandOptions& o = frame_.Options(); o.IsDriven() && o.HasFramePlacement())
        progress_->CentreOn(o.frameX, o.frameY, o.frameWidth, o.frameHeight);
    // It stands above the frame all the same: the window manager keeps a
    // window over the one it belongs to, and over a frame that stays on top
    // (the driven run modes) only a window that stays on top too.
    if (frame_.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        progress_->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (QWindow* owner = frame_.windowHandle()) {
        (void)progress_->winId();
        progress_->windowHandle()->setTransientParent(owner);
    }
    progress_->show();
    progress_->activateWindow();
}

void CFrameOnlineHost::SetProgressRange(int range)
{
    if (progress_)
        progress_->StartProgress(range);
}

void CFrameOnlineHost::ProgressStep(int kind, int position, int total)
{
    if (progress_)
        progress_->SetProgress(kind, static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(total), 0);
}

void CFrameOnlineHost::CloseProgress()
{
    if (!progress_)
        return;
    // The window is gone before the frame hears of it.
    auto* p = progress_.data();
    progress_ = nullptr;
    p->CloseProgress();
}

void CFrameOnlineHost::EnableFrame() { frame_.setEnabled(true); }

void CFrameOnlineHost::ActivateFrame()
{
    frame_.activateWindow();
    QPointer<QMdiSubWindow> sub = filled_ ? filled_ : started_;
    filled_ = nullptr;
    started_ = nullptr;
    if (!sub)
        return;
    // The window the read filled takes the keys, not the one that was active
    // before the progress window; after a write the window it was given
    // from keeps them. Once more after the frame's own activation has run,
    // which would bring back another window (the one that last had the
    // focus before the frame was disabled).
    const auto bringToFront = [this, sub] {
        QMdiArea* mdi = frame_.MdiArea();
        if (!sub || mdi == nullptr || !frame_.isEnabled())
            return;
        if (sub->isMinimized())
            sub->showNormal();
        sub->raise();
        mdi->setActiveSubWindow(sub);
        if (QWidget* w = sub->widget())
            w->setFocus(Qt::OtherFocusReason);
    };
    bringToFront();
    QMetaObject::invokeMethod(&frame_, bringToFront, Qt::QueuedConnection);
    // Under a window manager the progress window's going can leave the
    // application with no focus window at all, though the frame has the
    // display's focus: no key would reach the window. Asked again once the
    // window system has settled, the frame takes the keys back.
    // A window the user opened or chose meanwhile keeps its place.
    QTimer::singleShot(kRefocusDelayMs, &frame_, [this, sub, bringToFront] {
        if (QGuiApplication::focusWindow() != nullptr || !frame_.isVisible() || !frame_.isEnabled())
            return;
        frame_.activateWindow();
        QMdiArea* mdi = frame_.MdiArea();
        if (mdi != nullptr && mdi->activeSubWindow() != nullptr && mdi->activeSubWindow() != sub)
            return;
        bringToFront();
    });
}

void CFrameOnlineHost::Pause(int milliseconds)
{
    const int ms = pauseLimit >= 0 ? std::min(pauseLimit, milliseconds) : milliseconds;
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void CFrameOnlineHost::SetStatusText(int pane, std::uint32_t stringId) { frame_.SetStatusText(pane, stringId); }

void CFrameOnlineHost::ShowCommError() { frame_.Link().ShowCommError(); }

ILadderOnlineDocument* CFrameOnlineHost::OpenLadderOnline()
{
    openedLadder_ = Opening([this] { return OnlineOpeners().openLadder ? OnlineOpeners().openLadder(frame_) : nullptr; });
    return openedLadder_.get();
}

IHoldMonitorDocument* CFrameOnlineHost::OpenHoldMonitor()
{
    return Opening([this] { return OnlineOpeners().openHoldMonitor ? OnlineOpeners().openHoldMonitor(frame_) : nullptr; });
}

IRioTableDocument* CFrameOnlineHost::OpenRioOnline()
{
    return Opening([this] { return OnlineOpeners().openRio ? OnlineOpeners().openRio(frame_) : nullptr; });
}

ILinkTableDocument* CFrameOnlineHost::OpenLinkOnline()
{
    return Opening([this] { return OnlineOpeners().openLink ? OnlineOpeners().openLink(frame_) : nullptr; });
}

IExtendedIoDocument* CFrameOnlineHost::OpenExtendedIoOnline()
{
    return Opening(
        [this] { return OnlineOpeners().openExtendedIo ? OnlineOpeners().openExtendedIo(frame_) : nullptr; });
}

IRioTableDocument* CFrameOnlineHost::ActiveRioDocument()
{
    return OnlineOpeners().activeRio ? OnlineOpeners().activeRio(frame_) : nullptr;
}

ILinkTableDocument* CFrameOnlineHost::ActiveLinkDocument()
{
    return OnlineOpeners().activeLink ? OnlineOpeners().activeLink(frame_) : nullptr;
}

std::unique_ptr<IExtendedIoDocument> CFrameOnlineHost::MakeExtendedIoDocument()
{
    // Without the table editor's own document the frame still reads and writes the file.
    if (OnlineOpeners().makeExtendedIo)
        return OnlineOpeners().makeExtendedIo();
    return std::make_unique<ExtendedIoTableModel>();
}

std::unique_ptr<ILinkTableModel> CFrameOnlineHost::MakeLinkTable(int selector)
{
    // Without the table editor's own model the frame still reads, checks and sends a file.
    if (OnlineOpeners().makeLinkTable)
        return OnlineOpeners().makeLinkTable(selector);
    return std::make_unique<LinkTableModel>(selector);
}

std::unique_ptr<ILadderOnlineDocument> CFrameOnlineHost::ActiveLadder()
{
    QMdiSubWindow* sub = TargetSub();
    auto* child = qobject_cast<CChildFrame*>(sub);
    if (child == nullptr || child->Document() == nullptr || !OnlineOpeners().ladderOf)
        return nullptr;
    return OnlineOpeners().ladderOf(*child->Document());
}

void CFrameOnlineHost::ClearActiveModified()
{
    if (auto doc = ActiveLadder())
        doc->SetModified(false);
    // The read's own window, never another one that happens to be active.
    IRioTableDocument* rio = nullptr;
    if (filled_) {
        if (auto* child = qobject_cast<CChildFrame*>(filled_.data()))
            rio = dynamic_cast<IRioTableDocument*>(child->Document());
    } else {
        rio = ActiveRioDocument();
    }
    if (rio != nullptr)
        rio->SetModified(false);
    // The read's or write's own window, or the one in front, even while the
    // frame is not the active window.
    if (auto* child = qobject_cast<CChildFrame*>(TargetSub())) {
        if (auto* link = dynamic_cast<ILinkTableDocument*>(child->Document()))
            link->SetModified(false);
        if (auto* eio = dynamic_cast<IExtendedIoDocument*>(child->Document()))
            eio->SetModified(false);
    }
}

void CFrameOnlineHost::CloseActiveOnlineDocument()
{
    // The window asked for this write when it was closed: that question is
    // answered, and the window keeps its edits marked until it goes.
    QMdiSubWindow* sub = TargetSub();
    if (auto* child = qobject_cast<CChildFrame*>(sub))
        child->CloseAnswered();
    else if (sub != nullptr)
        sub->close();
}

void CFrameOnlineHost::DestroyActiveChild()
{
    if (QMdiSubWindow* sub = TargetSub()) {
        if (sub == filled_)
            filled_ = nullptr;
        sub->close();
    }
}

void CFrameOnlineHost::SetActiveLadderMonitorMode()
{
    if (auto doc = ActiveLadder())
        doc->SetMonitorMode(1);
}

void CFrameOnlineHost::CloseHoldMonitor()
{
    if (OnlineOpeners().closeHoldMonitor)
        OnlineOpeners().closeHoldMonitor(frame_);
}

void CFrameOnlineHost::CompareWithVerifyFile(int kind, std::span<const std::uint8_t> data)
{
    frame_.Transfer().CompareWithVerifyFile(kind, data);
}

void CFrameOnlineHost::ReportTransferResult(int code) { frame_.Transfer().ReportTransferResult(code); }

void CFrameOnlineHost::PassAutomaticTransferLatches()
{
    frame_.Transfer().ExitAfterAutoTransfer();
    frame_.Transfer().AskAutoTransferRetry();
}

void CFrameOnlineHost::PassExitLatch() { frame_.Transfer().ExitAfterAutoTransfer(); }

void CFrameOnlineHost::PassDrivenJobLatch() { frame_.Transfer().EndDrivenJob(); }

} // namespace korveld::app
