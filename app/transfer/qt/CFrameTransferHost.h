#pragma once
// The main frame as the Transfer dialog and File > Transfer / File > Verify
// see it: the controller state, the status bar, the hand-over of link table
// and extended I/O files to the frame's online chains, and the dialogs
// (Transfer, Verify, Register verify results) run modally with the frame as
// parent. Tests replace the modal runs with their own.

#include "app/transfer/FrameTransfer.h"
#include "comm/CDlgTransfer.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korveld::comm {
class CDlgTransferWindow;
}

namespace korveld::app {

class CMfrmKorveld;

class CFrameTransferHost final : public comm::ITransferFrame, public ITransferHost {
public:
    explicit CFrameTransferHost(CMfrmKorveld& frame);

    // comm::ITransferFrame
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> GetPlcPort() override;
    [[nodiscard]] int GetPlcKind() const override;
    [[nodiscard]] int GetPlcModel() const override;
    [[nodiscard]] int GetPlcRunState() const override;
    void SetStatusText(std::uint32_t stringId) override;
    [[nodiscard]] bool IsRioTableForPlc(std::span<const std::uint8_t> table) override;
    void ShowCommError() override;
    void SetLinkTableFileName(const std::string& path) override;
    void SetExtendedIOFileName(const std::string& path) override;
    [[nodiscard]] platform::TargetId MainWindow() const override;
    [[nodiscard]] bool IsTransAEnabled() const override;
    [[nodiscard]] comm::ProgramCheck LoadAndCheckProgram(std::span<const std::uint8_t> image,
                                                        std::uint32_t limitWords) override;

    // ITransferHost
    void SetStatusText(int pane, std::uint32_t stringId) override;
    [[nodiscard]] int PlcKind() const override;
    [[nodiscard]] int ConnectWay() const override;
    [[nodiscard]] int RunMode() const override;
    void BringToForeground() override;
    void Connect() override;
    [[nodiscard]] bool IsConnected() const override;
    void PostExit() override;
    bool PostDrivenJobDone() override;
    TransferRun RunTransfer(TransferMode mode, const std::string& path) override;
    std::optional<std::string> RunVerifyDialog(const std::string& defaultPath) override;
    void ShowRegisterVerifyResults(const std::vector<std::string>& results) override;
    void ReadForComparison(int kind) override;
    std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() override;
    void After(int ms, std::function<void()> fn) override;
    void Pause(int ms) override;

    // A Transfer dialog of any window has ended: when it began writing a
    // program, the online windows that show the controller's old one hear of it.
    void TransferDialogEnded(comm::CDlgTransferWindow& dlg);

    // Tests: the modal runs (null: the dialog's own exec) and a shorter pause.
    std::function<int(comm::CDlgTransferWindow&)> runTransferDialog;
    std::function<std::optional<std::string>(const std::string& defaultPath)> runVerifyDialog;
    std::function<void(const std::vector<std::string>&)> showRegisterResults;
    int pauseLimit = -1;

private:
    void WaitToReadForComparison(int kind, std::chrono::steady_clock::time_point giveUp);

    CMfrmKorveld& frame_;
};

} // namespace korveld::app
