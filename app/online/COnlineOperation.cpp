/*
 * Runs one online read or write at a time. A start handler picks the chain and its first request;
 * OnRequestDone passes each reply to the read or write chain, which sends the next request or
 * calls FinishOnline. While the progress window is open, FinishOnline only stores its code and
 * closes the window; OnProgressEnd then calls it again to free the buffers and report. The chains
 * share OnlineState with this class, and the stop flag of the communication state breaks a chain
 * at its next reply.
 */
#include "app/online/COnlineOperation.h"

#include "app/online/OnlineStrings.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "plcdef/TextUtil.h"
#include "res/StringTable.h"

#include <algorithm>

namespace korveld::app {

COnlineOperation::COnlineOperation(IOnlineHost& host, platform::TargetId replyWindow, comm::InFlightCounter counter)
    : host_(host), replyWindow_(replyWindow), counter_(std::move(counter)), read_(*this), write_(*this)
{
}

COnlineOperation::~COnlineOperation()
{
    // A late reply must not reach a frame that is gone.
    if (request_)
        (void)request_->Cancel();
}

comm::CPlcRequest& COnlineOperation::NewRequest(std::int32_t tag)
{
    // A default time point means that nothing was sent yet. Both start handlers reset times_, so
    // only the first request of a chain sets it.
    if (times_.firstRequest == std::chrono::steady_clock::time_point{})
        times_.firstRequest = std::chrono::steady_clock::now();
    // The assignment drops an earlier request without cancelling it, so a chain comes here with
    // the slot empty, as OnRequestDone leaves it before calling a handler.
    request_ = comm::CPlcRequest::Create(host_.GetPlcPort(), replyWindow_, tag, counter_);
    return *request_;
}

void COnlineOperation::StartProgress(std::uint32_t directionId, const std::string& area, const std::string& file)
{
    // Set before the window is asked for, so that a finish from here on is deferred to the
    // window's end.
    state_.progressRunning = true;
    host_.StartProgress(std::string(res::LoadString(directionId)), area, file);
}

void COnlineOperation::OnReadFromPlc(int kind)
{
    if (IsBusy())
        return;
    // Valid kinds are 0, 1, 2, 3 and 5; a 4 returns here with the state untouched.
    if (kind != kOnlineRio && kind != kOnlineLadder && kind != kOnlineLink && kind != kOnlineHold &&
        kind != kOnlineExtendedIo)
        return;
    // Option 0 sends the finish through ReportByCode and not through the branch that closes the
    // document.
    state_.writeOption = 0;
    // A Cancel left from an earlier operation's window is not this one's.
    comm::State().stopFlag = 0;
    times_ = {};
    read_.Start(kind);
}

void COnlineOperation::OnWriteToPlc(int kind, int writeOption)
{
    if (IsBusy())
        return;
    state_.writeOption = writeOption;
    if (kind != kOnlineRio && kind != kOnlineLadder && kind != kOnlineLink && kind != kOnlineExtendedIo)
        return;
    comm::State().stopFlag = 0;
    times_ = {};
    write_.Start(kind);
}

bool COnlineOperation::OnRequestDone(int result, std::int32_t tag)
{
    // A tag other than the slot's belongs to a dropped request or to another owner, and must not
    // move the chain.
    if (!request_ || request_->GetTag() != tag)
        return false;
    times_.lastReply = std::chrono::steady_clock::now();
    ++times_.replies;
    // The reply stays readable through the handler; the slot is free again.
    std::shared_ptr<comm::CPlcRequest> reply = std::move(request_);
    auto& cs = comm::State();
    // Cancel is looked at before the result, so a failed exchange after a Cancel still ends
    // through OnStopped and shows no communication error.
    if (cs.stopFlag.load() != 0) {
        cs.stopFlag = 0;
        OnStopped();
        return true;
    }
    if (result == 0)
        cs.errorBoxShown = 0;
    // Tags 99 and 100 select the first and second program page for both directions, so they are
    // handled before the chains and told apart by state_.direction.
    if (tag == 99 || tag == 100) {
        if (result != 0) {
            FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        if (reply->GetReplyLength() < 1 || reply->GetReplyData()[0] != 0) {
            FinishOnline(kFinishWriteFailed, kOnlineLadder);
            return true;
        }
        state_.twoPages = false;
        // Block addresses are 16 bits and relative to the selected page; this base is taken off
        // them once page 1 is in use.
        state_.pageBase = tag == 100 ? 0x10000 : 0;
        if (state_.direction == 0) {
            if (tag == 99)
                read_.AfterFirstPage();
            else
                read_.SendNextBlock();
        } else {
            if (tag == 99)
                write_.AfterFirstPage();
            else
                write_.SendNextBlock();
        }
        return true;
    }
    // The read chain returns false only for tags it does not know, so a tag used by both chains
    // would never reach the write chain.
    if (read_.OnReply(result, tag, *reply))
        return true;
    return write_.OnReply(result, tag, *reply);
}

void COnlineOperation::OnStopped()
{
    // The stopped chain's own reply must not carry it on while the window closes.
    if (request_) {
        (void)request_->Cancel();
        // With the slot empty, OnRequestDone turns away a reply that still arrives for the
        // cancelled request.
        request_.reset();
    }
    // A stopped read-back in state 2 ends as done: fileSidePending keeps ReportByCode silent, so
    // no stopped message appears and the host gets result 0.
    if (comm::State().automaticTransferState.load() == 2 && state_.fileSidePending) {
        host_.ReportTransferResult(0);
        FinishOnline(kFinishDone, kOnlineLadder);
        host_.PassExitLatch();
    } else {
        FinishOnline(kFinishStopped, kOnlineLadder);
        host_.PassDrivenJobLatch();
    }
}

void COnlineOperation::CancelRequest()
{
    if (request_)
        (void)request_->Cancel();
}

void COnlineOperation::OnLinkClosed()
{
    // Without a waiting request there is no chain to end; a finish already deferred still runs
    // from OnProgressEnd.
    if (!request_)
        return;
    (void)request_->Cancel();
    request_.reset();
    // A hold read runs as a ladder read throughout, so it also finishes under the ladder kind.
    FinishOnline(kFinishCommError, state_.kind == kOnlineHold ? kOnlineLadder : state_.kind);
}

bool COnlineOperation::IsOnlineTag(std::int32_t tag)
{
    // Must cover each tag given to NewRequest, such as 45, 53, 57 to 62, 98 to 100 and 103 of the
    // read chain. A new tag has to be added here too.
    return tag == 27 || (tag >= 45 && tag <= 48) || (tag >= 53 && tag <= 71) || tag == 88 || tag == 89 ||
           (tag >= 94 && tag <= 100) || tag == 103;
}

void COnlineOperation::PassCompareLatch()
{
    // After a completed read this is passed twice, by the data handler and by OnProgressEnd. The
    // first pass sets the latch; the second clears it and ends the file-side read.
    if (state_.compareLatch) {
        state_.compareLatch = false;
        state_.fileSidePending = false;
    } else {
        state_.compareLatch = true;
    }
}

void COnlineOperation::PassHoldLatch()
{
    if (state_.holdLatch) {
        // The flags are reset before the box, whose message loop may deliver further messages.
        state_.holdLatch = false;
        state_.holdRead = false;
        if (state_.holdLoadResult == kHoldLoadNotFound) {
            (void)platform::ShowMessage(kIdsMonitoredCircuitNotFound);
            host_.CloseHoldMonitor();
        }
    } else {
        state_.holdLatch = true;
    }
}

void COnlineOperation::FinishOnline(int code, int kind)
{
    // A run change overrides the code on the first pass; the deferred pass then finds the flag
    // cleared and keeps the stored code 12.
    if (state_.runChange) {
        code = kFinishPaused;
        state_.runChange = false;
    }
    if (state_.progressRunning) {
        state_.deferredCode = code;
        state_.deferredKind = kind;
        // Cleared so that the second pass gets beyond this branch. The deferred code keeps IsBusy
        // true until then, and the buffers stay untouched.
        state_.progressRunning = false;
        host_.CloseProgress();
        return;
    }
    if (request_) {
        (void)request_->Cancel();
        request_.reset();
    }
    // The operation is over with its window: a Cancel pressed in its last
    // moments goes with it and never stops the next one.
    comm::State().stopFlag = 0;
    // The operation's large buffers are given back here. programFromController and linkCompareCopy
    // are left alone, so compared data outlive the finish.
    state_.image.clear();
    state_.image.shrink_to_fit();
    state_.programImage.clear();
    state_.programImage.shrink_to_fit();
    state_.linkBuffer.clear();
    state_.linkBuffer.shrink_to_fit();
    state_.linkTotal = state_.linkRemaining = 0;
    state_.linkChunk = 0;
    // A name left here would turn the next link read into a read to that file.
    state_.linkTableFileName.clear();
    state_.block = 0;
    state_.size = 0;
    state_.lastBlock = state_.lastBytes = 0;

    // Options other than 0 and 2 end with closing the document: at once when the write is done,
    // otherwise only if the user answers Yes.
    if (state_.writeOption != 0 && state_.writeOption != 2) {
        if (code == kFinishDone) {
            host_.CloseActiveOnlineDocument();
            host_.SetStatusText(0, kIdsTransferFinished);
        } else {
            host_.SetStatusText(0, kIdsTransferredFile);
            if (platform::ShowMessage(kIdsCannotWriteClose, platform::PromptButtons::YesNo,
                                      platform::PromptIcon::Question, platform::kIdNo) == platform::kIdYes)
                host_.CloseActiveOnlineDocument();
        }
    } else {
        ReportByCode(code, kind);
    }
    // Reset only after the report, because ReportByCode still looks for option 2 to turn on
    // monitor mode.
    state_.writeOption = 0;
    ++finishes_;
    host_.ActivateFrame();
}

void COnlineOperation::ReportByCode(int code, int kind)
{
    using platform::ShowMessage;
    switch (code) {
    case kFinishDone:
        // The flag is still set at this point, since the second pass of the compare latch comes
        // after the finish.
        if (state_.fileSidePending)
            return;
        if (kind == kOnlineLadder && !state_.holdRead) {
            if (state_.taskNotFound) {
                // Cleared before the box: a read that ends under it (its
                // loop delivers the posted messages) is no task not found.
                state_.taskNotFound = false;
                host_.DestroyActiveChild();
                (void)ShowMessage(kIdsTaskNotFound);
                host_.SetStatusText(0, kIdsTransferFinished);
                return;
            }
            host_.ClearActiveModified();
            if (state_.writeOption == 2)
                host_.SetActiveLadderMonitorMode();
        } else if (kind == kOnlineLadder || kind == kOnlineRio || kind == kOnlineLink) {
            // A ladder kind gets here only for a hold read, which skips the task check and monitor
            // mode.
            host_.ClearActiveModified();
        }
        host_.SetStatusText(0, kIdsTransferFinished);
        return;
    case kFinishCommError: host_.ShowCommError(); return;
    case kFinishStopped:
        host_.SetStatusText(0, kIdsTransferStoppedPane);
        (void)ShowMessage(kIdsTransferStopped);
        return;
    case kFinishStoppedQuiet: host_.SetStatusText(0, kIdsTransferStoppedPane); return;
    case kFinishRunStopFailed:
        host_.SetStatusText(0, kIdsRunStopFailed);
        (void)ShowMessage(kIdsRunStopFailed);
        return;
    case kFinishWriteFailed:
        host_.SetStatusText(0, kIdsTransferredFile);
        (void)ShowMessage(kIdsWritingFailed);
        return;
    case kFinishAreaChangeFailed:
        host_.SetStatusText(0, kIdsAreaChangeFailed);
        (void)ShowMessage(kIdsAreaChangeFailed);
        return;
    case kFinishPaused:
        host_.SetStatusText(0, kIdsTransferredFile);
        (void)ShowMessage(kIdsTransferPaused);
        return;
    case kFinishNotNow:
        host_.SetStatusText(0, kIdsTransferredFile);
        (void)ShowMessage(kIdsCannotUseNow);
        return;
    case kFinishDataError:
        host_.SetStatusText(0, kIdsDataErrorPane);
        (void)ShowMessage(kIdsDataError);
        return;
    case kFinishSizeOver:
        host_.SetStatusText(0, kIdsFileSizeOverPane);
        (void)ShowMessage(kIdsFileSizeOver);
        return;
    default: return; // 2, 3, 9, 10, 11: nothing to show
    }
}

void COnlineOperation::OnProgressEnd()
{
    host_.EnableFrame();
    // Must be false before FinishOnline runs below, or the finish would be deferred a second time.
    state_.progressRunning = false;
    if (state_.deferredCode != kNoDeferredCode || state_.deferredKind != kNoDeferredKind) {
        const int code = state_.deferredCode;
        const int kind = state_.deferredKind;
        // The stored pair is reset before the call, so the same finish cannot run twice while a
        // message box is up.
        state_.deferredCode = kNoDeferredCode;
        state_.deferredKind = kNoDeferredKind;
        FinishOnline(code, kind);
    }
    // The latches come after the finish because ReportByCode reads fileSidePending and holdRead,
    // which a second pass clears.
    if (state_.fileSidePending) {
        PassCompareLatch();
        if (comm::State().automaticTransferState.load() == 2)
            host_.PassAutomaticTransferLatches();
    } else if (state_.holdRead) {
        PassHoldLatch();
    } else {
        host_.PassDrivenJobLatch();
    }
    // Set by an extended I/O read saved to a file, whose success is reported only once the window
    // is gone.
    if (state_.reportAtProgressEnd) {
        state_.reportAtProgressEnd = false;
        host_.ReportTransferResult(0);
    }
}

void COnlineOperation::SetProgramImage(std::span<const std::uint8_t> image)
{
    // The bytes are copied, so the caller's buffer may go; the copy lasts until the finish or
    // FreeProgramImage.
    state_.programImage.assign(image.begin(), image.end());
}

void COnlineOperation::FreeProgramImage()
{
    state_.programImage.clear();
    state_.programImage.shrink_to_fit();
}

void COnlineOperation::SetExtendedIOData(std::span<const std::uint8_t> slots)
{
    state_.extendedIoImage.assign(slots.begin(), slots.end());
}

bool COnlineOperation::IsRioTableForPlc(std::span<const std::uint8_t, 256> table, int plcKind)
{
    if (plcKind >= 7)
        return true;
    // The IN and OUT address codes: words 0, 2, ..., 126, low byte first.
    for (std::size_t w = 0; w < 128; w += 2) {
        // For w = 2 this reads bytes 4 and 5: 0xFF 0x35 gives 0x35FF and passes, 0x00 0x36 gives
        // 0x3600 and is refused.
        const unsigned code = table[2 * w] | (table[2 * w + 1] << 8);
        if (code >= 0x3600)
            return false;
    }
    return true;
}

std::string ProgressFileText(const std::string& path)
{
    const auto cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // Only a dot fourth from the end counts as an extension: in "line1.ksq" it is at index 9 - 4 =
    // 5, while "main.c" has none by this test.
    const bool ext = name.size() >= 4 && name[name.size() - 4] == '.';
    return plcdef::ShortenTextUtf8(16, name, ext ? 1 : 0);
}

} // namespace korveld::app
