#include "app/online/qt/CFrameOnlineHost.h"

#include "app/online/COnlineOperation.h"
#include "app/shell/ControllingChannel.h"
#include "app/transfer/ExtendedIoTableModel.h"
#include "app/transfer/LinkTableModel.h"
#include "app/transfer/FrameTransfer.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDocument.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CDlgTransfer.h"
#include "comm/qt/CDlgTransferProgress.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <algorithm>

namespace korveld::app {

OnlineWindowOpeners& OnlineOpeners()
{
    static OnlineWindowOpeners openers;
    return openers;
}

namespace {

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

CFrameOnlineHost::~CFrameOnlineHost()
{
    delete progress_.data();
}

comm::CDlgTransferProgress* CFrameOnlineHost::Progress() const { return progress_.data(); }

std::shared_ptr<comm::CPlcPort> CFrameOnlineHost::GetPlcPort() { return frame_.GetPlcPort(); }

int CFrameOnlineHost::PlcKind() const { return frame_.GetPlcKind(); }

void CFrameOnlineHost::StartProgress(const std::string& direction, const std::string& area, const std::string& file)
{
    frame_.setEnabled(false);
    delete progress_.data();
    // Owned by nobody, as the progress window runs beside the disabled frame.
    // When it goes it posts the end of the progress to the frame; a
    // controlling program learns that a transfer window opens and closes.
    progress_ = new comm::CDlgTransferProgress(nullptr, frame_.Target(), [](int open) {
        if (Controller().IsSet())
            (void)Controller().Post(kMsgTransferWindow, static_cast<std::uint32_t>(open), 0);
    });
    progress_->SetTexts(direction, area, file);
    progress_->setAttribute(Qt::WA_DeleteOnClose, false);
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

void CFrameOnlineHost::ActivateFrame() { frame_.activateWindow(); }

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
    openedLadder_ = OnlineOpeners().openLadder ? OnlineOpeners().openLadder(frame_) : nullptr;
    return openedLadder_.get();
}

IHoldMonitorDocument* CFrameOnlineHost::OpenHoldMonitor()
{
    return OnlineOpeners().openHoldMonitor ? OnlineOpeners().openHoldMonitor(frame_) : nullptr;
}

IRioTableDocument* CFrameOnlineHost::OpenRioOnline()
{
    return OnlineOpeners().openRio ? OnlineOpeners().openRio(frame_) : nullptr;
}

ILinkTableDocument* CFrameOnlineHost::OpenLinkOnline()
{
    return OnlineOpeners().openLink ? OnlineOpeners().openLink(frame_) : nullptr;
}

IExtendedIoDocument* CFrameOnlineHost::OpenExtendedIoOnline()
{
    return OnlineOpeners().openExtendedIo ? OnlineOpeners().openExtendedIo(frame_) : nullptr;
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
    QMdiSubWindow* sub = ActiveSub(frame_);
    auto* child = qobject_cast<CChildFrame*>(sub);
    if (child == nullptr || child->Document() == nullptr || !OnlineOpeners().ladderOf)
        return nullptr;
    return OnlineOpeners().ladderOf(*child->Document());
}

void CFrameOnlineHost::ClearActiveModified()
{
    if (auto doc = ActiveLadder())
        doc->SetModified(false);
    if (IRioTableDocument* rio = ActiveRioDocument())
        rio->SetModified(false);
    // The window in front, even while the frame is not the active window.
    if (auto* child = qobject_cast<CChildFrame*>(ActiveSub(frame_))) {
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
    QMdiSubWindow* sub = ActiveSub(frame_);
    if (auto* child = qobject_cast<CChildFrame*>(sub))
        child->CloseAnswered();
    else if (sub != nullptr)
        sub->close();
}

void CFrameOnlineHost::DestroyActiveChild()
{
    if (QMdiSubWindow* sub = ActiveSub(frame_))
        sub->close();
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
