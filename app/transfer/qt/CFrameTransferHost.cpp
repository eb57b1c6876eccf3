/*
 * Connects the transfer logic and the Transfer dialog to the main frame, mostly by forwarding
 * their questions and commands to it. Dialogs run modally and their results are handed back as
 * plain values; where a replacement function is set, it is used in place of the window. A
 * comparison read first waits for the frame's online operation to become idle, retrying through
 * the event loop, and only then arms the file side and starts the read.
 */
#include "app/transfer/qt/CFrameTransferHost.h"

#include "app/startup/AppSettings.h"
#include "app/online/COnlineOperation.h"
#include "app/shell/ControllingChannel.h"
#include "app/transfer/ExtendedIoTableModel.h"
#include "app/transfer/TransferProgramCheck.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/qt/DialogFolder.h"
#include "comm/CommState.h"
#include "comm/qt/CDlgRegisterVerifyResults.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/qt/CDlgVerify.h"
#include "res/Resources.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>

namespace korveld::app {

CFrameTransferHost::CFrameTransferHost(CMfrmKorveld& frame) : frame_(frame) {}

std::shared_ptr<comm::CPlcPort> CFrameTransferHost::GetPlcPort() { return frame_.GetPlcPort(); }
int CFrameTransferHost::GetPlcKind() const { return frame_.GetPlcKind(); }
int CFrameTransferHost::GetPlcModel() const { return frame_.GetPlcModel(); }
int CFrameTransferHost::GetPlcRunState() const { return frame_.GetPlcRunState(); }
void CFrameTransferHost::SetStatusText(std::uint32_t stringId) { frame_.SetStatusText(0, stringId); }

// The check gets a fixed 256-byte table: a shorter one is padded with zeros and a longer one is
// cut, so the copy stays inside both buffers.
bool CFrameTransferHost::IsRioTableForPlc(std::span<const std::uint8_t> table)
{
    std::array<std::uint8_t, 256> t{};
    std::copy_n(table.begin(), std::min(table.size(), t.size()), t.begin());
    return COnlineOperation::IsRioTableForPlc(t, frame_.GetPlcKind());
}

void CFrameTransferHost::ShowCommError() { frame_.Link().ShowCommError(); }
void CFrameTransferHost::SetLinkTableFileName(const std::string& path) { frame_.SetLinkTableFileName(path); }
void CFrameTransferHost::SetExtendedIOFileName(const std::string& path) { frame_.SetExtendedIOFileName(path); }
platform::TargetId CFrameTransferHost::MainWindow() const { return frame_.Target(); }
bool CFrameTransferHost::IsTransAEnabled() const { return Settings().CheckEnableTransA != 0; }

comm::ProgramCheck CFrameTransferHost::LoadAndCheckProgram(std::span<const std::uint8_t> image,
                                                           std::uint32_t limitWords)
{
    return CheckTransferProgram(image, limitWords);
}

void CFrameTransferHost::SetStatusText(int pane, std::uint32_t stringId) { frame_.SetStatusText(pane, stringId); }
int CFrameTransferHost::PlcKind() const { return frame_.GetPlcKind(); }
int CFrameTransferHost::ConnectWay() const { return frame_.GetConnectWay(); }
int CFrameTransferHost::RunMode() const { return frame_.Options().runMode; }

void CFrameTransferHost::BringToForeground()
{
    frame_.raise();
    frame_.activateWindow();
}

void CFrameTransferHost::Connect() { frame_.Link().OnConnect(); }
bool CFrameTransferHost::IsConnected() const { return frame_.Link().IsConnected(); }

void CFrameTransferHost::PostExit() { frame_.PostCommand(res::cmd::kAppExit); }

// The answer tells whether a controlling program is set, not whether the message reached it, as
// the result of the post is dropped.
bool CFrameTransferHost::PostDrivenJobDone()
{
    if (!Controller().IsSet())
        return false;
    (void)Controller().Post(kMsgDrivenJobDone, 0, 0);
    return true;
}

TransferRun CFrameTransferHost::RunTransfer(TransferMode mode, const std::string& path)
{
    const bool reading = mode == TransferMode::RegisterVerify || mode == TransferMode::FileRegisterCompare;
    auto notice = [](int open) {
        if (Controller().IsSet())
            (void)Controller().Post(kMsgTransferWindow, static_cast<std::uint32_t>(open), 0);
    };
    // The frame's in every mode, the reading ones too: a window of no owner
    // comes up under a frame that stays on top.
    comm::CDlgTransferWindow dlg(&frame_, *this, notice);
    dlg.SetStartFolder(DialogStart({}, {}));
    const CommandOptions& o = frame_.Options();
    if (o.IsDriven() && o.HasFramePlacement())
        dlg.SetProgressCentre(o.frameX, o.frameY, o.frameWidth, o.frameHeight);
    // The mode has to be set on the model before the dialog runs. Plain leaves the model as it was
    // constructed.
    switch (mode) {
    case TransferMode::Driven: dlg.Model().SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, path); break;
    case TransferMode::RegisterVerify: dlg.Model().SetRegisterVerifyMode(); break;
    case TransferMode::FileRegisterCompare: dlg.Model().SetFileRegisterCompareMode(); break;
    case TransferMode::Plain: break;
    }
    TransferRun run;
    run.code = runTransferDialog ? runTransferDialog(dlg) : dlg.RunModal();
    // Called whatever the finish code is, so a program sent before the dialog ended in some other
    // way is still reported. The dialog must still exist here, because its model is asked.
    TransferDialogEnded(dlg);
    const auto image = mode == TransferMode::RegisterVerify ? dlg.Model().GetRegisterImage()
                                                             : dlg.Model().GetFileRegisterImage();
    // The bytes are copied because the dialog and its model are gone once this function returns.
    // In the Plain and Driven modes the image stays empty.
    if (reading)
        run.image.assign(image.begin(), image.end());
    frame_.UpdateCommandUi();
    return run;
}

void CFrameTransferHost::TransferDialogEnded(comm::CDlgTransferWindow& dlg)
{
    if (dlg.Model().ProgramSent() && OnlineOpeners().controllerProgramChanged)
        OnlineOpeners().controllerProgramChanged(frame_);
}

std::optional<std::string> CFrameTransferHost::RunVerifyDialog(const std::string& defaultPath)
{
    if (runVerifyDialog)
        return runVerifyDialog(defaultPath);
    comm::CDlgVerify dlg(&frame_, frame_.GetPlcKind());
    dlg.SetFileName(QString::fromStdString(defaultPath));
    dlg.SetStartFolder(DialogStart({}, {}));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.FileName().toStdString();
}

void CFrameTransferHost::ShowRegisterVerifyResults(const std::vector<std::string>& results)
{
    if (showRegisterResults) {
        showRegisterResults(results);
        return;
    }
    comm::CDlgRegisterVerifyResults dlg(&frame_, frame_.GetPlcKind());
    dlg.SetResults(results);
    dlg.exec();
}

namespace {
// The longest a comparison waits for the online operation before it: a whole
// program read on a slow serial line, with room to spare.
constexpr std::chrono::minutes kComparisonWaitLimit{10};
} // namespace

// The limit is turned into one fixed point in time and passed through all retries, so the ten
// minutes cover the whole wait and not each try. The steady clock keeps a change of the system
// time from shortening or stretching it.
void CFrameTransferHost::ReadForComparison(int kind)
{
    WaitToReadForComparison(kind, std::chrono::steady_clock::now() + kComparisonWaitLimit);
}

// While the frame is busy, each call queues the next one 50 ms later and returns, which leaves the
// event loop free for the running operation to finish. Qt drops the timer if the frame is
// destroyed, but the queued function also uses this object, so the host must outlive a pending
// wait.
void CFrameTransferHost::WaitToReadForComparison(int kind, std::chrono::steady_clock::time_point giveUp)
{
    // One online operation at a time: a read still running (a driven start
    // reads the program as it connects) ends first.
    if (frame_.Online().IsBusy()) {
        if (std::chrono::steady_clock::now() < giveUp) {
            QTimer::singleShot(50, &frame_, [this, kind, giveUp] { WaitToReadForComparison(kind, giveUp); });
            return;
        }
        // The comparison cannot be read: said as a failed exchange, and a
        // driven run ends rather than wait for ever.
        frame_.Link().ShowCommError();
        // Outside state 2 only the error is shown and the frame stays open.
        if (comm::State().automaticTransferState.load() == 2)
            PostExit();
        return;
    }
    // Arming comes after the busy test and directly before the read; done earlier, it could catch
    // the data of the operation still running.
    frame_.Online().ArmFileSideRead();
    frame_.OnReadFromPlc(kind);
    frame_.UpdateCommandUi();
}

std::unique_ptr<IExtendedIoDocument> CFrameTransferHost::MakeExtendedIoDocument()
{
    // Without the table editor's own document the frame still reads and writes the file.
    if (OnlineOpeners().makeExtendedIo)
        return OnlineOpeners().makeExtendedIo();
    return std::make_unique<ExtendedIoTableModel>();
}

// A negative limit means none; otherwise it caps the delay, so a limit of 100 turns 3000 ms into
// 100. Even at 0 the function runs from the event loop and not inside this call.
void CFrameTransferHost::After(int ms, std::function<void()> fn)
{
    const int wait = pauseLimit >= 0 ? std::min(pauseLimit, ms) : ms;
    QTimer::singleShot(wait, &frame_, std::move(fn));
}

// Sleeps on the calling thread, so no events are handled there meanwhile. The delay is capped as
// in After, and the test for a positive wait keeps a negative value from becoming a huge unsigned
// one.
void CFrameTransferHost::Pause(int ms)
{
    const int wait = pauseLimit >= 0 ? std::min(pauseLimit, ms) : ms;
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
}

} // namespace korveld::app
