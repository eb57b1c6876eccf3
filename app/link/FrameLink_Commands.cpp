// The frame's online commands and their replies: Run and Stop (kOpRun,
// kOpStop), Clear error (kOpClearError: the walk over the flagged rows, the
// backup clear of error 19, the Change I/O clear of error 9), Change I/O
// (kOpChangeIo), Clear user message (kOpClearUserMessage), PLC link info
// (kViewPlcLinkInfo: reading the link and choosing a station), View > Error
// info (the status read it opens its dialog with) and the Area
// clear items (kAreaClearAll ... kAreaClearEio).

#include "app/link/FrameLink.h"

#include "app/startup/AppSettings.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <vector>

namespace korveld::app {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

} // namespace

// Run and Stop differ only in the mode byte and the question, so both come through here. As with
// the other commands, a busy slot means the earlier request is still unanswered, and the new
// command is dropped without a word.
void FrameLink::SendRunStop(std::uint8_t mode, std::uint32_t question)
{
    if (Busy(kSlotRunStop))
        return;
    // The question appears only when CheckRunStop is 1; with any other setting the command goes
    // out at once.
    if (Settings().CheckRunStop == 1 &&
        platform::ShowMessage(question, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) !=
            platform::kIdYes)
        return;
    NewRequest(kSlotRunStop, 1)->SetRunStop(mode);
}

void FrameLink::OnPlcRun() { SendRunStop(2, 64291); }
void FrameLink::OnPlcStop() { SendRunStop(3, 64292); }

// Starts the walk by reading the status afresh. View > Error info uses the same slot, so only one
// of the two status reads can be under way.
void FrameLink::OnClearError()
{
    if (Busy(kSlotErrorStatus))
        return;
    // A reply under 12 bytes is not decoded, so without this reset the walk would act on the flags
    // of an earlier read.
    errorFlags_ = 0;
    NewRequest(kSlotErrorStatus, 10)->ReadStatus();
}

// Sends one clear of the walk. The two ways use different slots and tags, 13 for Change I/O and 11
// for the plain clear, and OnErrorClearReply finds its slot by the tag. If the slot is busy
// nothing is sent, and the walk ends there, since only a reply moves it on.
void FrameLink::SendErrorClear(int row, bool viaChangeIo)
{
    const StatusRow& r = StatusRows()[static_cast<std::size_t>(row)];
    if (viaChangeIo) {
        if (!Busy(kSlotChangeIo))
            NewRequest(kSlotChangeIo, 13)->ChangeIo(0);
    } else if (!Busy(kSlotErrorClear)) {
        NewRequest(kSlotErrorClear, 11)->ClearError(static_cast<std::uint8_t>(r.errorNumber));
    }
}

void FrameLink::ErrorWalkStep(bool first)
{
    const int row = FindStatusRow(errorFlags_, errorRow_);
    if (row < 0)
        return;
    errorRow_ = row;
    const StatusRow& r = StatusRows()[static_cast<std::size_t>(row)];
    // Error 19 as the first flagged row takes its own way: on Yes, area 2 is cleared through the
    // backup slot. The walk stops here whatever the answer, because OnBackupClearReply does not
    // continue it.
    if (first && r.errorNumber == 19) {
        if (platform::ShowMessage(64295, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) ==
                platform::kIdYes &&
            !Busy(kSlotBackup))
            NewRequest(kSlotBackup, 92)->ClearArea(2);
        return;
    }
    platform::ShowMessage(r.clearText);
    SendErrorClear(row, r.errorNumber == 9);
}

void FrameLink::OnErrorClearReply(int result, std::int32_t tag)
{
    const bool fromChangeIo = tag == 13;
    const int slot = fromChangeIo ? kSlotChangeIo : kSlotErrorClear;
    if (result != comm::kResultDone) {
        Free(slot);
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    // An empty reply counts as 0, an accepted clear. A 1 is reported to the user, but the walk
    // still goes on to the next row.
    const int b = ReplyLength(slot) > 0 ? Reply(slot)[0] : 0;
    Free(slot);
    if (b == 1) {
        Pane(0, 64296);
        platform::ShowMessage(64296);
    }
    // The flags are not read again between clears, so the search must start past the row just
    // handled or it would find it again. With rows 4 and 9 flagged, the reply for row 4 sets 5 and
    // the search then stops at 9. Row 25 is the last one searched.
    ++errorRow_;
    if (errorRow_ >= 26)
        return;
    const int row = FindStatusRow(errorFlags_, errorRow_);
    if (row < 0)
        return;
    errorRow_ = row;
    const StatusRow& r = StatusRows()[static_cast<std::size_t>(row)];
    platform::ShowMessage(r.clearText);
    // Straight after a Change I/O clear, a further row with error 9 is sent as a plain clear by
    // number, not as a second Change I/O.
    SendErrorClear(row, !fromChangeIo && r.errorNumber == 9);
}

// First half of the exchange: ChangeIo(1) opens it, and OnChangeIoReply closes it with ChangeIo(0)
// through ChangeIoEnd once the user has confirmed the box.
void FrameLink::OnChangeIO()
{
    platform::ShowCaptionedMessage(64297, 64298, PromptButtons::Ok, PromptIcon::Warning);
    if (platform::ShowMessage(64299, PromptButtons::OkCancel, PromptIcon::None, platform::kIdCancel) != platform::kIdOk) {
        // The error information dialog may be hidden for this command, so backing out has to bring
        // it up again.
        if (errorInfoRefresh)
            errorInfoRefresh();
        return;
    }
    if (Busy(kSlotChangeIo))
        return;
    NewRequest(kSlotChangeIo, 2)->ChangeIo(1);
}

void FrameLink::ChangeIoEnd()
{
    if (!Busy(kSlotChangeIo))
        NewRequest(kSlotChangeIo, 3)->ChangeIo(0);
}

void FrameLink::OnClearUserMessage()
{
    if (Busy(kSlotUserClear))
        return;
    NewRequest(kSlotUserClear, 40)->ClearUserMessage(1);
}

void FrameLink::OnViewErrorInfo()
{
    if (Busy(kSlotErrorStatus))
        return;
    NewRequest(kSlotErrorStatus, 12)->ReadStatus();
}

// Without link information there is nothing to choose from, so it is read first with tag 6. That
// reply clears linkInfoUnavailable_ and asks for the identification with tag 91, whose reply calls
// this method again, now reaching the station choice.
void FrameLink::OnViewPlcLinkInfo()
{
    if (Busy(kSlotLinkInfo))
        return;
    if (linkInfoUnavailable_) {
        NewRequest(kSlotLinkInfo, 6)->ReadLinkInfo();
        return;
    }
    if (!chooseStation)
        return;
    if (auto s = chooseStation(linkInfo_)) {
        // Kept apart from linkInfo_, which the read after the selection overwrites;
        // OnLinkInfoViewReply compares the two.
        chosenStation_ = *s;
        linkInfo_.station = *s;
        NewRequest(kSlotLinkInfo, 4)->SelectLinkStation(*s);
    }
}

void FrameLink::OnAreaClear(std::uint8_t area, std::uint32_t question)
{
    if (Busy(kSlotAreaClear))
        return;
    if (platform::ShowMessage(question, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) !=
        platform::kIdYes)
        return;
    NewRequest(kSlotAreaClear, 110)->ClearArea(area);
}

// ---- replies ----

void FrameLink::OnRunStopReply(int result, std::int32_t /*tag*/)
{
    const int r = OneByteReply(kSlotRunStop, result);
    if (r == 0) {
        Pane(0, 64293);
    } else if (r == 1) {
        Pane(0, 64294);
        platform::ShowMessage(64294);
    }
}

void FrameLink::OnChangeIoReply(int result, std::int32_t /*tag*/)
{
    const int r = OneByteReply(kSlotChangeIo, result);
    if (r == 0) {
        Pane(0, 64300);
        platform::ShowMessage(64301);
        ChangeIoEnd();
    } else if (r == 1) {
        Pane(0, 64302);
        platform::ShowMessage(64302);
    }
    // After a 0 the dialog stays away until the exchange has ended; any other outcome ends it
    // here.
    if (r != 0 && errorInfoRefresh)
        errorInfoRefresh();
}

void FrameLink::OnChangeIoEndReply(int result, std::int32_t /*tag*/)
{
    const int r = OneByteReply(kSlotChangeIo, result);
    if (r == 0) {
        Pane(0, 64303);
        if (errorInfoRefresh)
            errorInfoRefresh();
    } else {
        // Any result but 0 shows the prompt again and repeats the end request, so the exchange is
        // closed only by an answer of 0.
        if (r == 1) {
            Pane(0, 64302);
            platform::ShowMessage(64302);
        }
        platform::ShowMessage(64301);
        ChangeIoEnd();
    }
}

void FrameLink::OnStationSelectReply(int result, std::int32_t /*tag*/)
{
    const int r = OneByteReply(kSlotLinkInfo, result);
    if (r == 1) {
        Pane(0, 64304);
        platform::ShowMessage(64304);
    } else if (r == 0) {
        Pane(0, 64305);
        // The selection is checked by reading the link back; tag 7 marks that read.
        NewRequest(kSlotLinkInfo, 7)->ReadLinkInfo();
    }
}

void FrameLink::OnLinkInfoViewReply(int result, std::int32_t tag)
{
    const bool done = result == comm::kResultDone;
    // A refusal is still an answer from the controller, so the link counts as available, but with
    // length 0 TakeLinkInfo leaves the information empty.
    if (done || result == comm::kResultRefused) {
        comm::State().errorBoxShown = 0;
        linkInfoUnavailable_ = false;
        TakeLinkInfo(linkInfo_, Reply(kSlotLinkInfo), done ? ReplyLength(kSlotLinkInfo) : 0);
        Free(kSlotLinkInfo);
        if (tag == 7 && linkInfo_.station != chosenStation_) {
            // The chosen station stands before the box, whose loop goes on
            // with the link.
            linkInfo_.station = chosenStation_;
            Pane(0, 64304);
            platform::ShowMessage(64304);
        }
        view_.SetStatusString(4, Hex2(linkInfo_.station));
        // Tag 91 leads back to the station choice after a first read. After a selection tag 90 is
        // used, so the choice does not open again.
        ReadPlcIdentification(tag == 6 ? 91 : 90);
    } else {
        Free(kSlotLinkInfo);
        CommError();
        linkInfoUnavailable_ = true;
    }
}

void FrameLink::OnLinkInfoIdentReply(int result, std::int32_t /*tag*/)
{
    if (OnIdentificationRead(result, kSlotIdent)) {
        OnViewPlcLinkInfo();
        Identified();
    }
}

void FrameLink::OnErrorStatusReply(int result, std::int32_t /*tag*/)
{
    if (result != comm::kResultDone) {
        Free(kSlotErrorStatus);
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    if (ReplyLength(kSlotErrorStatus) >= 12)
        DecodeStatus(Reply(kSlotErrorStatus));
    // The slot is freed before the walk, which opens message boxes and may send requests.
    Free(kSlotErrorStatus);
    errorRow_ = 0;
    ErrorWalkStep(true);
}

void FrameLink::OnErrorInfoStatusReply(int result, std::int32_t /*tag*/)
{
    if (result != comm::kResultDone) {
        Free(kSlotErrorStatus);
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    // The dialog runs modally from here: the slot is free and the reply copied first.
    const std::uint8_t* d = Reply(kSlotErrorStatus);
    // The copy is capped at kMaxReplyData bytes, whatever length the reply states.
    const std::vector<std::uint8_t> status(d, d + std::min(ReplyLength(kSlotErrorStatus), comm::kMaxReplyData));
    Free(kSlotErrorStatus);
    // The one error information dialog may be open but hidden for a Change
    // I/O, and the frame usable meanwhile: it is shown again, not made twice.
    if (errorInfoRefresh) {
        errorInfoRefresh();
        return;
    }
    if (showErrorInfo)
        showErrorInfo(status);
}

void FrameLink::OnBackupClearReply(int result, std::int32_t /*tag*/)
{
    // Success is silent; every other outcome, a refusal included, is reported as a communication
    // error.
    if (OneByteReply(kSlotBackup, result) != 0)
        CommError();
}

void FrameLink::OnUserClearReply(int result, std::int32_t /*tag*/)
{
    // A refusal also empties the shown message, unlike the area clear below, where it goes to
    // CommError.
    if (result == comm::kResultDone || result == comm::kResultRefused) {
        comm::State().errorBoxShown = 0;
        view_.SetUserMessage({});
    } else {
        CommError();
    }
    Free(kSlotUserClear);
}

void FrameLink::OnAreaClearReply(int result, std::int32_t /*tag*/)
{
    // An empty reply is no clear: only a complete answer reports one.
    if (result == comm::kResultDone) {
        comm::State().errorBoxShown = 0;
        platform::ShowMessage(64313, PromptButtons::Ok, PromptIcon::Information);
    } else {
        CommError();
    }
    Free(kSlotAreaClear);
}

} // namespace korveld::app
