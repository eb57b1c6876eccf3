#pragma once
// The main frame as the host of its online reads and writes: the progress
// window (the transfer's, with the same step lines), the status bar and the prompt for the finish texts, and the online
// windows, which their editors open through the registered openers. An
// opener nobody registered opens nothing, and the chain finishes without a
// window.

#include "app/online/OnlineHost.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>

namespace korveld::comm {
class CDlgTransferProgress;
}

namespace korveld::app {

class CDocument;
class CMfrmKorveld;

// Editors put their online window openers here before start-up.
struct OnlineWindowOpeners {
    // A new "[online]" ladder window; its document.
    std::function<std::unique_ptr<ILadderOnlineDocument>(CMfrmKorveld&)> openLadder;
    // The ladder document of a child window's document, none for other documents.
    std::function<std::unique_ptr<ILadderOnlineDocument>(CDocument&)> ladderOf;
    std::function<IHoldMonitorDocument*(CMfrmKorveld&)> openHoldMonitor;
    std::function<void(CMfrmKorveld&)> closeHoldMonitor;
    std::function<IRioTableDocument*(CMfrmKorveld&)> openRio;
    std::function<ILinkTableDocument*(CMfrmKorveld&)> openLink;
    std::function<IExtendedIoDocument*(CMfrmKorveld&)> openExtendedIo;
    std::function<IRioTableDocument*(CMfrmKorveld&)> activeRio;
    std::function<ILinkTableDocument*(CMfrmKorveld&)> activeLink;
    std::function<std::unique_ptr<IExtendedIoDocument>()> makeExtendedIo;
    std::function<std::unique_ptr<ILinkTableModel>(int selector)> makeLinkTable;
    // A Transfer wrote (or began to write) a program to the controller.
    std::function<void(CMfrmKorveld&)> controllerProgramChanged;
};
OnlineWindowOpeners& OnlineOpeners();

class CFrameOnlineHost final : public IOnlineHost {
public:
    explicit CFrameOnlineHost(CMfrmKorveld& frame);
    ~CFrameOnlineHost() override;

    [[nodiscard]] std::shared_ptr<comm::CPlcPort> GetPlcPort() override;
    [[nodiscard]] int PlcKind() const override;

    void StartProgress(const std::string& direction, const std::string& area, const std::string& file) override;
    void SetProgressRange(int range) override;
    void ProgressStep(int kind, int position, int total) override;
    void CloseProgress() override;
    void EnableFrame() override;
    void ActivateFrame() override;
    void Pause(int milliseconds) override;

    void SetStatusText(int pane, std::uint32_t stringId) override;
    void ShowCommError() override;

    ILadderOnlineDocument* OpenLadderOnline() override;
    IHoldMonitorDocument* OpenHoldMonitor() override;
    IRioTableDocument* OpenRioOnline() override;
    ILinkTableDocument* OpenLinkOnline() override;
    IExtendedIoDocument* OpenExtendedIoOnline() override;
    IRioTableDocument* ActiveRioDocument() override;
    ILinkTableDocument* ActiveLinkDocument() override;
    std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() override;
    std::unique_ptr<ILinkTableModel> MakeLinkTable(int selector) override;

    void ClearActiveModified() override;
    void CloseActiveOnlineDocument() override;
    void DestroyActiveChild() override;
    void SetActiveLadderMonitorMode() override;
    void CloseHoldMonitor() override;

    void CompareWithVerifyFile(int kind, std::span<const std::uint8_t> data) override;
    void ReportTransferResult(int code) override;
    void PassAutomaticTransferLatches() override;
    void PassExitLatch() override;
    void PassDrivenJobLatch() override;

    [[nodiscard]] comm::CDlgTransferProgress* Progress() const;
    // Tests shorten the pause that lets the last progress step show.
    int pauseLimit = -1;

private:
    std::unique_ptr<ILadderOnlineDocument> ActiveLadder();
    // The window an opener made during the read, remembered as the one the
    // read fills: the finish acts on it and brings it to the front.
    template <class Open>
    auto Opening(Open open);
    // The window the read filled, else the active child (or the current one).
    [[nodiscard]] QMdiSubWindow* TargetSub() const;

    CMfrmKorveld& frame_;
    QPointer<comm::CDlgTransferProgress> progress_;
    // The adapter of the last opened online ladder window; the chain uses it
    // only while it loads the window.
    std::unique_ptr<ILadderOnlineDocument> openedLadder_;
    QPointer<QMdiSubWindow> filled_;
    // The window that was active as the operation started (the one a write
    // was given from): it is the active one again at the end.
    QPointer<QMdiSubWindow> started_;
};

} // namespace korveld::app
