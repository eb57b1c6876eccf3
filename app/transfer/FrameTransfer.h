#pragma once
// File > Transfer and File > Verify of the main frame without its windows:
// the result report every caller of the Transfer dialog shares, the Verify
// loop that sends each file kind its own way (the Transfer dialog's reading
// modes for register data, the frame's online read for the rest), the
// comparisons at the end of those reads, and the driven automatic transfer
// with its latches. The windows are reached through ITransferHost, so the
// whole road runs the same under a test.

#include "app/TableEditorServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::app {

// The report of a driven transfer whose read-back equals the file (no dialog ends with it).
inline constexpr int kFinishTransferredAndVerified = 16;

// How the frame opens the Transfer dialog.
enum class TransferMode {
    Plain,               // File > Transfer
    Driven,              // the automatic transfer: preset WIN -> PLC, normal area, the driven file
    RegisterVerify,      // Verify of register data: fills the register image only
    FileRegisterCompare, // Verify of file register data: fills the file register image only
};

struct TransferRun {
    int code = 4;
    // The register or file register image of the reading modes.
    std::vector<std::uint8_t> image;
};

class ITransferHost {
public:
    virtual ~ITransferHost() = default;
    virtual void SetStatusText(int pane, std::uint32_t stringId) = 0;
    virtual void ShowCommError() = 0;
    [[nodiscard]] virtual int PlcKind() const = 0;
    [[nodiscard]] virtual int ConnectWay() const = 0;
    [[nodiscard]] virtual int RunMode() const = 0;
    // Run modes 1 and 2: the frame comes to the front before a report.
    virtual void BringToForeground() = 0;
    virtual void Connect() = 0;
    [[nodiscard]] virtual bool IsConnected() const = 0;
    // The application-exit command, posted to the frame.
    virtual void PostExit() = 0;
    // The driven job is done: 0x140E to the controlling program (false: none is set).
    virtual bool PostDrivenJobDone() = 0;

    // The Transfer dialog, modal; its finish code (2: cancelled).
    virtual TransferRun RunTransfer(TransferMode mode, const std::string& path) = 0;
    // The Verify dialog with a default name; nullopt when not OK.
    virtual std::optional<std::string> RunVerifyDialog(const std::string& defaultPath) = 0;
    virtual void ShowRegisterVerifyResults(const std::vector<std::string>& results) = 0;

    // The frame's online read (0x1408 of that kind) with its data going to the
    // comparison: the file-side read is armed as the read starts, so a read
    // still running (the one a driven start makes) keeps its own data.
    virtual void ReadForComparison(int kind) = 0;
    virtual std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() = 0;

    // Runs fn after ms on the UI thread; Pause waits where the report must come first.
    virtual void After(int ms, std::function<void()> fn) = 0;
    virtual void Pause(int ms) = 0;
};

// A program file for Verify: 0 good, 1 cannot open, 2 size word wrong or file too short.
enum ProgramFileCheck : int { kProgramFileGood = 0, kProgramFileCannotOpen = 1, kProgramFileIllegal = 2 };
[[nodiscard]] int CheckProgramFile(const std::string& path);

// The kind a verify file goes by: its last 4 characters, upper-cased.
enum class VerifyKind { Program, Register, FileRegister, LinkTable, RemoteIo, ExtendedIo, Unknown };
[[nodiscard]] VerifyKind VerifyKindOf(const std::string& path);

class FrameTransfer {
public:
    explicit FrameTransfer(ITransferHost& host);

    // File > Transfer.
    void OnFileTransfer();
    // File > Verify.
    void OnFileVerify();
    // The result texts of a Transfer dialog's finish code.
    void ReportTransferResult(int code);

    // The end of a verify read: the controller's data against the verify file
    // (kinds of 0x1408: 0 remote I/O, 1 ladder program, 2 link table, 5 extended I/O).
    void CompareWithVerifyFile(int kind, std::span<const std::uint8_t> data);
    // The comparisons after the Transfer dialog's reading modes.
    void ShowRegisterVerifyResults(std::span<const std::uint8_t> image);
    void CompareFileRegisters(std::span<const std::uint8_t> image);

    // The driven automatic transfer.
    void AutoTransfer(const std::string& path);
    // The identification read in automatic transfer state 2.
    void OnIdentified();
    void RunAutoTransfer();
    void AskAutoTransferRetry();
    void ExitAfterAutoTransfer();
    void EndDrivenJob();

    [[nodiscard]] const std::string& VerifyFilePath() const { return verifyPath_; }
    void SetVerifyFilePath(std::string path) { verifyPath_ = std::move(path); }
    [[nodiscard]] const std::string& DrivenFilePath() const { return drivenPath_; }
    [[nodiscard]] bool Verified() const { return verified_; }
    [[nodiscard]] int RetryCount() const { return retryCount_; }
    [[nodiscard]] bool ExitLatch() const { return exitLatch_; }
    [[nodiscard]] bool RetryLatch() const { return retryLatch_; }
    [[nodiscard]] bool TransferRunning() const { return transferRunning_; }

private:
    void CompareLadder(std::span<const std::uint8_t> image);
    void CompareBytes(int kind, std::span<const std::uint8_t> data);
    void CompareWithFile(std::size_t n, std::span<const std::uint8_t> data, std::uint32_t differs);
    void CompareExtendedIo(std::span<const std::uint8_t> data);
    void AfterDrivenCompare();
    [[nodiscard]] bool Driven() const;

    ITransferHost& host_;
    std::string verifyPath_;
    std::string drivenPath_;
    bool verified_ = false;
    int retryCount_ = 0;
    bool exitLatch_ = false;
    bool retryLatch_ = false;
    bool drivenJobLatch_ = false;
    bool transferRunning_ = false;
};

} // namespace korveld::app
