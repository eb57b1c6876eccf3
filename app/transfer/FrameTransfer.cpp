#include "app/transfer/FrameTransfer.h"

#include "app/startup/AppSettings.h"
#include "app/online/COnlineOperation.h"
#include "app/transfer/ExtendedIoTableModel.h"
#include "app/transfer/FrameTransferStrings.h"
#include "comm/CDlgTransfer.h"
#include "comm/CommState.h"
#include "comm/RegisterVerify.h"
#include "ladder/CLadderProgram.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>

namespace korveld::app {

namespace {

namespace fs = std::filesystem;
using platform::PromptButtons;
using platform::PromptIcon;
using platform::ShowMessage;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// No program image comes near this; a larger file is not read into memory.
constexpr std::uint64_t kMaxProgramFile = 0x400000;

// The whole file; nullopt when it cannot be opened, an empty buffer when it is too large.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path)
{
    const auto size = platform::RegularFileSize(path);
    if (!size)
        return std::nullopt;
    if (*size > kMaxProgramFile)
        return std::vector<std::uint8_t>{};
    return platform::ReadRegularFile(path, static_cast<std::size_t>(*size));
}

// At most n bytes of the file, zeros where it is shorter (as the register verify pads).
std::optional<std::vector<std::uint8_t>> ReadPadded(const std::string& path, std::size_t n)
{
    auto b = platform::ReadRegularFile(path, n);
    if (b)
        b->resize(n, 0);
    return b;
}

constexpr std::size_t kProgramHeader = 5376;
constexpr std::size_t kSizeWordOffset = 0x113E;

} // namespace

int CheckProgramFile(const std::string& path)
{
    // No program is near the limit: a larger file reads as one past it and
    // fails the size check below.
    const auto bytes = platform::ReadRegularFile(path, static_cast<std::size_t>(kMaxProgramFile) + 1);
    if (!bytes)
        return kProgramFileCannotOpen;
    const auto length = static_cast<std::uint64_t>(bytes->size());
    if (length < kProgramHeader + 2)
        return kProgramFileIllegal;
    std::uint64_t size = (*bytes)[kSizeWordOffset] | ((*bytes)[kSizeWordOffset + 1] << 8);
    // A program beyond 64 KiB keeps its size in words.
    if (length >= kProgramHeader + 0x10000)
        size *= 2;
    return size == length - (kProgramHeader + 2) ? kProgramFileGood : kProgramFileIllegal;
}

VerifyKind VerifyKindOf(const std::string& path)
{
    const std::string ext = Upper(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    if (ext == ".KSQ" || ext == ".SEQ")
        return VerifyKind::Program;
    if (ext == ".KDT" || ext == ".DAT")
        return VerifyKind::Register;
    if (ext == ".KFR")
        return VerifyKind::FileRegister;
    if (ext == ".KLK" || ext == ".LNK")
        return VerifyKind::LinkTable;
    if (ext == ".RIO" || ext == ".STS")
        return VerifyKind::RemoteIo;
    if (ext == ".EIO")
        return VerifyKind::ExtendedIo;
    return VerifyKind::Unknown;
}

FrameTransfer::FrameTransfer(ITransferHost& host) : host_(host) {}

bool FrameTransfer::Driven() const { return comm::State().automaticTransferState.load() == 2; }

void FrameTransfer::OnFileTransfer()
{
    const TransferRun run = host_.RunTransfer(TransferMode::Plain, {});
    if (run.code != comm::kFinishCancelled)
        ReportTransferResult(run.code);
}

void FrameTransfer::OnFileVerify()
{
    for (;;) {
        const auto chosen = host_.RunVerifyDialog(verifyPath_);
        if (!chosen)
            return;
        const std::string path = *chosen;
        const VerifyKind kind = VerifyKindOf(path);
        if (kind == VerifyKind::Program) {
            switch (CheckProgramFile(path)) {
            case kProgramFileGood:
                verifyPath_ = path;
                host_.ReadForComparison(kOnlineLadder);
                return;
            case kProgramFileCannotOpen: (void)ShowMessage(kIdsCannotOpenFile); continue;
            default:
                host_.SetStatusText(0, kIdsReadingFailed);
                (void)ShowMessage(kIdsReadingFailedIllegal);
                continue;
            }
        }
        if (!platform::IsReadableRegularFile(path) || kind == VerifyKind::Unknown) {
            // An unknown kind never arms the file-side read: the next online
            // read would otherwise land in a comparison.
            (void)ShowMessage(kIdsCannotOpenFile);
            continue;
        }
        verifyPath_ = path;
        switch (kind) {
        case VerifyKind::Register:
        case VerifyKind::FileRegister: {
            const bool reg = kind == VerifyKind::Register;
            const TransferRun run =
                host_.RunTransfer(reg ? TransferMode::RegisterVerify : TransferMode::FileRegisterCompare, path);
            // The dialog reads these itself: the frame's online read is not involved.
            if (run.code == comm::kFinishDone) {
                if (reg)
                    ShowRegisterVerifyResults(run.image);
                else
                    CompareFileRegisters(run.image);
                return;
            }
            ReportTransferResult(run.code);
            continue;
        }
        case VerifyKind::LinkTable: host_.ReadForComparison(kOnlineLink); return;
        case VerifyKind::RemoteIo: host_.ReadForComparison(kOnlineRio); return;
        case VerifyKind::ExtendedIo: host_.ReadForComparison(kOnlineExtendedIo); return;
        default: return;
        }
    }
}

void FrameTransfer::ReportTransferResult(int code)
{
    if (host_.RunMode() == 1 || host_.RunMode() == 2)
        host_.BringToForeground();
    auto both = [&](std::uint32_t pane, std::uint32_t box) {
        host_.SetStatusText(0, pane);
        (void)ShowMessage(box);
    };
    switch (code) {
    case comm::kFinishDone:
        host_.SetStatusText(0, kIdsTransferredFile);
        if (Driven())
            (void)platform::ShowText(drivenPath_ + " " + Text(kIdsTransferredFile) + "\n" + Text(kIdsPleaseRestartPlc),
                                     PromptButtons::Ok, PromptIcon::Information);
        else
            (void)ShowMessage(kIdsTransferredFile, PromptButtons::Ok, PromptIcon::Information);
        return;
    case comm::kFinishCommFailed: host_.ShowCommError(); return;
    // A transfer that did not finish never leaves "Transferred file." on the
    // status bar: the pane shows what the box says (its first line).
    case comm::kFinishStopped: both(kIdsFileTransferStopped, kIdsFileTransferStopped); return;
    case comm::kFinishNoStop: host_.SetStatusText(0, kIdsFileTransferStopped); return;
    case comm::kFinishStopRefused: both(kIdsRunStopFailed, kIdsRunStopFailed); return;
    case comm::kFinishWriteRefused: both(kIdsWritingFailed, kIdsWritingFailed); return;
    case comm::kFinishAreaRefused: both(kIdsAreaChangeFailed, kIdsAreaChangeFailed); return;
    case comm::kFinishFileError: both(kIdsCannotOpenFile, kIdsCannotOpenFile); return;
    case comm::kFinishRunChange: both(kIdsTransferPaused, kIdsTransferPaused); return;
    case comm::kFinishRunChangeRefused: both(kIdsCannotUseNow, kIdsCannotUseNow); return;
    case comm::kFinishBadProgram: both(kIdsDataErrorPane, kIdsDataError); return;
    case kFinishTransferredAndVerified:
        host_.SetStatusText(0, kIdsTransferredFile);
        host_.Pause(100);
        (void)platform::ShowText(drivenPath_ + " " + Text(kIdsTransferredAndVerified) + "\n" +
                                     Text(kIdsPleaseRestartPlc),
                                 PromptButtons::Ok, PromptIcon::Information);
        return;
    default: return; // 2, 3, 9, 10, 15: the dialog has said all there is
    }
}

void FrameTransfer::CompareWithVerifyFile(int kind, std::span<const std::uint8_t> data)
{
    switch (kind) {
    case kOnlineLadder: CompareLadder(data); return;
    case kOnlineRio:
    case kOnlineLink: CompareBytes(kind, data); return;
    case kOnlineExtendedIo: CompareExtendedIo(data); return;
    default: return;
    }
}

void FrameTransfer::CompareLadder(std::span<const std::uint8_t> image)
{
    verified_ = false;
    const auto file = ReadWhole(verifyPath_);
    if (!file) {
        (void)ShowMessage(kIdsCannotOpenFile);
    } else {
        ladder::CLadderProgram fromFile;
        ladder::CLadderProgram fromPlc;
        if (fromFile.DecodeImage(*file) != 1) {
            host_.SetStatusText(0, kIdsReadingFailed);
            (void)ShowMessage(kIdsReadingFailedIllegal);
        } else if (fromPlc.DecodeImage(image) != 1) {
            // What the controller holds does not decode: no comparison can
            // tell the file from an empty program standing in for it.
            host_.SetStatusText(0, kIdsDataErrorPane);
            (void)ShowMessage(kIdsDataError);
        } else {
            ladder::LadderPosition at{0, 0};
            if (fromFile.Compare(fromPlc, at) != ladder::CLadderProgram::kSame) {
                const bool retriesLeft = Driven() && retryCount_ < Settings().SendOnryRetry;
                if (!retriesLeft) {
                    std::int32_t circuit = fromFile.GetCircuitOfLine(at.line);
                    if (circuit < 0)
                        circuit = fromPlc.GetCircuitOfLine(at.line);
                    char number[16];
                    std::snprintf(number, sizeof number, "%05d", std::max(circuit, 0));
                    const std::string lead = Driven() ? drivenPath_ + Text(kIdsVerifiedComma) : std::string();
                    (void)platform::ShowText(lead + number + Text(kIdsCircuitsDiffer));
                }
            } else {
                verified_ = true;
                if (!Driven())
                    (void)ShowMessage(kIdsVerified, PromptButtons::Ok, PromptIcon::Information);
            }
            // The pane says the verify has run; the box tells its outcome.
            host_.SetStatusText(0, kIdsVerified);
        }
    }
    if (Driven())
        AfterDrivenCompare();
}

void FrameTransfer::CompareBytes(int kind, std::span<const std::uint8_t> data)
{
    const std::size_t n = kind == kOnlineRio ? 256 : data.size();
    CompareWithFile(n, data, kind == kOnlineRio ? kIdsRioDiffers : kIdsLinkDiffers);
}

void FrameTransfer::CompareFileRegisters(std::span<const std::uint8_t> image)
{
    CompareWithFile(comm::kFileRegisterImageSize, image, kIdsFileRegisterDiffers);
}

// The first n bytes of the verify file against the data; both are taken as
// zeros past their ends.
void FrameTransfer::CompareWithFile(std::size_t n, std::span<const std::uint8_t> data, std::uint32_t differs)
{
    const auto file = ReadPadded(verifyPath_, n);
    if (!file) {
        (void)ShowMessage(kIdsCannotOpenFile);
        return;
    }
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i)
        same = (*file)[i] == (i < data.size() ? data[i] : 0);
    if (same)
        (void)ShowMessage(kIdsVerified, PromptButtons::Ok, PromptIcon::Information);
    else
        (void)ShowMessage(differs);
    host_.SetStatusText(0, kIdsVerified);
}

void FrameTransfer::CompareExtendedIo(std::span<const std::uint8_t> data)
{
    std::uint8_t slots[16] = {};
    std::copy_n(data.begin(), std::min<std::size_t>(16, data.size()), slots);
    auto doc = host_.MakeExtendedIoDocument();
    if (!doc)
        doc = std::make_unique<ExtendedIoTableModel>();
    const bool same = doc->CompareTableFile(verifyPath_, slots);
    if (same)
        (void)ShowMessage(kIdsVerified, PromptButtons::Ok, PromptIcon::Information);
    else
        (void)ShowMessage(kIdsExtendedIoDiffers);
    host_.SetStatusText(0, kIdsVerified);
}

void FrameTransfer::ShowRegisterVerifyResults(std::span<const std::uint8_t> image)
{
    const auto file = ReadPadded(verifyPath_, comm::kRegisterImageSize);
    if (!file) {
        (void)ShowMessage(kIdsCannotOpenFile);
        return;
    }
    host_.ShowRegisterVerifyResults(comm::CompareRegisterBlocks(*file, image, host_.PlcKind()));
}

// ---- the driven automatic transfer ------------------------------------------

void FrameTransfer::AutoTransfer(const std::string& path)
{
    if (host_.ConnectWay() == 3) {
        (void)ShowMessage(kIdsModemCannotSend);
        host_.PostExit();
        return;
    }
    drivenPath_ = path;
    // A driven run mode has connected at start-up: an open connection gives no
    // new connect chain, so an identified controller starts the transfer at once
    // (one still being identified starts it from its identification read).
    if (host_.IsConnected()) {
        if (host_.PlcKind() != 12)
            host_.After(0, [this] { OnIdentified(); });
        return;
    }
    host_.Connect();
}

void FrameTransfer::OnIdentified()
{
    if (!Driven())
        return;
    retryCount_ = 0;
    RunAutoTransfer();
}

void FrameTransfer::RunAutoTransfer()
{
    // A controller not yet identified, or a transfer already on its way (the
    // identification is read again while the dialog runs), starts nothing.
    if (host_.PlcKind() == 12 || transferRunning_)
        return;
    transferRunning_ = true;
    comm::State().secondStopFlag = 0;
    const TransferRun run = host_.RunTransfer(TransferMode::Driven, drivenPath_);
    transferRunning_ = false;
    const bool stopped = comm::State().secondStopFlag.load() != 0;
    if (Settings().SendAndVerify == 0) {
        if (!stopped)
            ReportTransferResult(run.code);
        host_.PostExit();
        return;
    }
    if (stopped) {
        host_.PostExit();
        return;
    }
    verifyPath_ = drivenPath_;
    host_.ReadForComparison(kOnlineLadder);
}

void FrameTransfer::AfterDrivenCompare()
{
    if (!verified_ && retryCount_ < Settings().SendOnryRetry) {
        AskAutoTransferRetry();
        return;
    }
    ReportTransferResult(verified_ ? kFinishTransferredAndVerified : comm::kFinishDone);
    ExitAfterAutoTransfer();
}

void FrameTransfer::AskAutoTransferRetry()
{
    if (!retryLatch_) {
        retryLatch_ = true;
        return;
    }
    retryLatch_ = false;
    // The question comes from the event loop: the Transfer dialog of a retry
    // must not run inside the end of the progress window.
    host_.After(100, [this] {
        if (ShowMessage(kIdsTransferRetry, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) !=
            platform::kIdYes) {
            ReportTransferResult(comm::kFinishDone);
            ExitAfterAutoTransfer();
            return;
        }
        ++retryCount_;
        exitLatch_ = false;
        RunAutoTransfer();
    });
}

void FrameTransfer::ExitAfterAutoTransfer()
{
    if (!exitLatch_) {
        exitLatch_ = true;
        return;
    }
    exitLatch_ = false;
    host_.PostExit();
}

void FrameTransfer::EndDrivenJob()
{
    if (host_.RunMode() != 2)
        return;
    // Never cleared: the first online operation of the run only arms it.
    if (!drivenJobLatch_) {
        drivenJobLatch_ = true;
        return;
    }
    if (!host_.PostDrivenJobDone())
        host_.PostExit();
}

} // namespace korveld::app
