// The status poll on timer 1 (every 500 ms, 1000 ms after a failed poll):
// error and alarm flags (status pane 0), run state (pane 5), the user message
// and its read, and the information blocks that other windows ask for
// (composition modules, X/Y module types).

#include "app/link/FrameLink.h"

#include "app/TableEditorServices.h"
#include "comm/CommState.h"
#include "plcdef/OperandKind.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korveld::app {

// Rows 0 to 12 belong to the error word and 13 to 25 to the alarm word, and text ids follow the
// row, not the bit. Error bit 7 has no row, so error bit 8 sits in row 7 with flag bit 24 and
// texts 64237 and 64267. Alarm bit 0 is row 13 with text 64243.
const std::array<StatusRow, 26>& StatusRows()
{
    static const std::array<StatusRow, 26> rows = [] {
        std::array<StatusRow, 26> r{};
        // Error word bits (high half), then alarm word bits (low half).
        const int errorBits[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
        int i = 0;
        for (int b : errorBits) {
            r[static_cast<std::size_t>(i)] = {16 + b, 64230u + static_cast<std::uint32_t>(i),
                                              64260u + static_cast<std::uint32_t>(i), 16 + b};
            ++i;
        }
        for (int b = 0; b <= 12; ++b) {
            r[static_cast<std::size_t>(i)] = {b, 64230u + static_cast<std::uint32_t>(i),
                                              64260u + static_cast<std::uint32_t>(i), b};
            ++i;
        }
        return r;
    }();
    return rows;
}

// Returns the first row at or after from whose bit is set, so errors come before alarms; pass the
// last result plus 1 to go on. Flags 0x00010001 give row 0, then row 13 from 1. The result is -1
// when no listed bit is left.
int FindStatusRow(std::uint32_t flags, int from)
{
    for (int i = std::max(from, 0); i < 26; ++i)
        if (flags & (1u << StatusRows()[static_cast<std::size_t>(i)].bit))
            return i;
    return -1;
}

// Shows the hex code with its value as a signed 16-bit number: "FFFE" becomes "FFFEH(-00002)" and
// "0010" becomes "0010H( 00016)". An empty code gives empty text, which clears the message.
std::string UserMessageText(const std::string& code)
{
    if (code.empty())
        return {};
    unsigned long v = std::strtoul(code.c_str(), nullptr, 16);
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFFu));
    char b[64];
    std::snprintf(b, sizeof b, "%4sH(% 06d)", code.c_str(), static_cast<int>(value));
    return b;
}

// The timer works as a one-shot: it is stopped on each tick and OnStatusPollReply starts it again,
// so polls do not pile up behind a slow reply.
void FrameLink::OnTimer(std::uint32_t id)
{
    if (id != kStatusTimerId)
        return;
    KillStatusTimer();
    if (Busy(kSlotStatus) || !IsConnected())
        return;
    PollPlcStatus();
}

void FrameLink::PollPlcStatus()
{
    if (Busy(kSlotStatus))
        return;
    NewRequest(kSlotStatus, 35)->ReadStatus();
}

// Both words arrive high byte first. The error word goes into the upper half, matching the 16 + b
// bits of StatusRows: d[0] = 0x01 and d[1] = 0 set bit 24. The caller has checked the length.
void FrameLink::DecodeStatus(const std::uint8_t* d)
{
    const std::uint32_t error = (static_cast<std::uint32_t>(d[0]) << 8) | d[1];
    const std::uint32_t alarm = (static_cast<std::uint32_t>(d[10]) << 8) | d[11];
    errorFlags_ = error * 65536u + alarm;
}

bool FrameLink::OnStatusReply(int result)
{
    bool ok = false;
    // The decoding below reads up to d[23], so 24 bytes are the least it can use.
    if (result != comm::kResultDone || ReplyLength(kSlotStatus) < 24) {
        // The box comes last, from OnStatusPollReply: while it is up the
        // status bar already says the controller is gone and the poll goes on.
        lastPollFailed_ = true;
        // The model is identified again from an empty text; the next good reply puts
        // storedIdentText_ back.
        identText_.clear();
        IdentifyPlcModel();
    } else {
        ok = true;
        comm::State().errorBoxShown = 0;
        // lastPollFailed_ still holds the outcome of the previous poll here. After a failure, pane
        // 0 is therefore reset on the first good reply and once more on the second.
        if (lastPollFailed_ != prevPollFailed_) {
            prevPollFailed_ = lastPollFailed_;
            Pane(0, 57345);
        }
        lastPollFailed_ = false;
        const std::uint8_t* d = Reply(kSlotStatus);
        DecodeStatus(d);
        // Resetting the pane on a change removes the old text when the flags drop to 0; a flag
        // still set writes its own text just below.
        if (errorFlags_ != prevErrorFlags_) {
            prevErrorFlags_ = errorFlags_;
            Pane(0, 57345);
        }
        if (int row = FindStatusRow(errorFlags_); row >= 0)
            Pane(0, StatusRows()[static_cast<std::size_t>(row)].paneText);
        if ((d[21] & 0x20) == 0) {
            runState_ = 1;
            Pane(5, 64224);
        } else {
            runState_ = 0;
            Pane(5, 64225);
        }
        if (d[21] & 0x80) {
            userMessagePresent_ = true;
            // Asked again with each good poll while the bit is set; a read still running makes the
            // call return at once.
            ReadUserMessage();
        } else {
            userMessagePresent_ = false;
            view_.SetUserMessage({});
        }
        compositionWord_ = static_cast<std::uint16_t>((d[22] << 8) | d[23]);
        if (plcKind_ == kPlcKindNone)
            ReadPlcIdentification();
        identText_ = storedIdentText_;
        IdentifyPlcModel();
        view_.SetStatusString(4, Hex2(linkInfo_.station));
    }
    Free(kSlotStatus);
    // A register read cycle stopped by a failure or a lost connection starts
    // again with the next good status reply.
    if (ok)
        RestartIdleMonitoring(Online());
    // Done after the slot is freed, and after a failed poll too, so a waiting password set is not
    // left hanging.
    if (challengeOnStatus_) {
        challengeOnStatus_ = false;
        RequestChallenge(113);
    }
    view_.ControllerChanged();
    return ok;
}

void FrameLink::ReadCompositionModules(platform::TargetId window)
{
    if (Busy(kSlotComposition))
        return;
    // Only one window is remembered. A call during a running read returns before this line and
    // leaves the first waiter in place.
    compositionWaiter_ = window;
    NewRequest(kSlotComposition, 33)->ReadInfoBlock(0);
}

void FrameLink::ReadXyModuleTypes(platform::TargetId window)
{
    if (Busy(kSlotXy))
        return;
    xyWaiter_ = window;
    NewRequest(kSlotXy, 34)->ReadInfoBlock(1);
}

void FrameLink::OnBlockRead(int result, std::int32_t tag)
{
    const bool composition = tag == 33;
    const int slot = composition ? kSlotComposition : kSlotXy;
    const bool ok = result == comm::kResultDone;
    if (ok) {
        comm::State().errorBoxShown = 0;
        // Block 1 goes straight into the table that the register windows'
        // module-type look-ups read.
        auto& table = composition ? compositionModules_ : plcdef::XyModuleTypeTable();
        // Bounded by both the reply and the table; a short reply leaves the rest of the table as
        // it was.
        std::memcpy(table.data(), Reply(slot), std::min<std::size_t>(ReplyLength(slot), table.size()));
        if (composition)
            Pane(0, 64290);
    } else {
        CommError();
    }
    Free(slot);
    ++blockReadsDone_[composition ? 0 : 1];
    // The window is told of failure as well, with 0, so it does not wait for a read that has
    // ended.
    platform::TargetId& waiter = composition ? compositionWaiter_ : xyWaiter_;
    (void)platform::PostMessage(waiter, kMsgBlockRead, ok ? 1 : 0, 0);
    waiter = 0;
}

void FrameLink::ReadUserMessage()
{
    if (Busy(kSlotUserRead))
        return;
    // The message is fetched through ClearUserMessage with 0; OnUserMessageReply takes the code
    // from this slot's reply.
    NewRequest(kSlotUserRead, 39)->ClearUserMessage(0);
}

void FrameLink::ShowUserMessage(const std::string& code) { view_.SetUserMessage(UserMessageText(code)); }

void FrameLink::OnStatusPollReply(int result, std::int32_t /*tag*/)
{
    const bool ok = OnStatusReply(result);
    // While a password set is pending the timer stays off; EndFailedPasswordSet or a later status
    // reply brings it back. It is started before CommError.
    if (!timerRunning_ && IsConnected() && !passwordSetPending_)
        StartTimer(ok ? 500 : 1000);
    ++statusReplies_;
    if (!ok)
        CommError();
}

void FrameLink::OnUserMessageReply(int result, std::int32_t /*tag*/)
{
    if (result == comm::kResultDone && ReplyLength(kSlotUserRead) > 0 && Reply(kSlotUserRead)[0] != 0) {
        comm::State().errorBoxShown = 0;
        // The code has at most four characters and ends at the first zero byte, so "12" followed
        // by two zeros is shown as 12.
        const std::size_t n = std::min<std::size_t>(ReplyLength(kSlotUserRead), 4);
        std::string code(reinterpret_cast<const char*>(Reply(kSlotUserRead)), n);
        code = code.substr(0, code.find('\0'));
        ShowUserMessage(code);
    }
    Free(kSlotUserRead);
}

} // namespace korveld::app
