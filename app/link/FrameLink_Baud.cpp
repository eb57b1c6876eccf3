// The baud rate change a connection with a requested rate runs after the
// log-in (the baud rate items kBaud9600 ... set the rate, the next Connect
// changes it): the identification read, the model's limits, the rate code
// and speed bit writes in the order the controller needs, then the
// reconnection at the new rate.

#include "app/link/FrameLink.h"

#include "comm/CommState.h"
#include "comm/CPlcPort.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace korveld::app {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

} // namespace

void FrameLink::StartBaudChange()
{
    Pane(5, 59158);
    firstAskedBaud_ = requestedBaud_;
    currentBaud_ = port_->GetBaudRate();
    if (requestedBaud_ == currentBaud_) {
        ReportBaud();
        requestedBaud_ = -1;
        RequestLinkInfo();
        return;
    }
    bool only6 = false;
    switch (plcModel_) {
    case 0: case 1: case 2: case 3: case 4: case 12: case 16: break;
    case 6: requestedBaud_ = std::min(requestedBaud_, 38400); break;
    case 8: case 9: case 10:
        requestedBaud_ = std::min(requestedBaud_, 19200);
        only6 = true;
        break;
    default:
        requestedBaud_ = -1;
        platform::ShowMessage(64328, PromptButtons::Ok, PromptIcon::Information);
        RequestLinkInfo();
        return;
    }
    auto high = [](int r) { return r == 38400 || r == 57600 || r == 115200; };
    if (only6) {
        SpeedBit(false);
    } else if (high(requestedBaud_)) {
        // From 9600 the speed bit is still clear and the controller keeps
        // 9600 on a rate code alone: the code goes first, answered at the old
        // rate, and the speed bit last switches the line.
        bitAfterCode_ = currentBaud_ == 9600;
        NewRequest(kSlotBaud, 106)->ReadByteList(1, std::array<std::uint16_t, 1>{0x31FB}, 0);
    } else if (high(currentBaud_)) {
        SpeedBit(true);
    } else {
        SpeedBit(false);
    }
}

void FrameLink::SpeedBit(bool rateCodeFollows)
{
    auto r = NewRequest(kSlotBaud, rateCodeFollows ? 108 : 107);
    if (!rateCodeFollows)
        r->SetSendOnly(true);
    r->SetBit(0x31E0, 7, requestedBaud_ != 9600 ? 1 : 0, 0);
}

void FrameLink::OnBaudWritten(int result, std::int32_t /*tag*/)
{
    Free(kSlotBaud);
    if (result != comm::kResultDone) {
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    OnDisconnect();
    ReportBaud();
    (void)port_->SetBaudRate(requestedBaud_);
    requestedBaud_ = -1;
    comm::State().disconnectFlag = 0;
    (void)port_->Connect(target_.Id());
}

void FrameLink::ReportBaud()
{
    Pane(0, 57345);
    std::string text = Str(64329) + std::to_string(requestedBaud_) + Str(64330);
    const bool lowered = requestedBaud_ < firstAskedBaud_;
    if (lowered)
        text += Str(64331);
    platform::ShowText(text, PromptButtons::Ok, lowered ? PromptIcon::Warning : PromptIcon::Information);
}

// ---- replies ----

void FrameLink::OnBaudIdentReply(int result, std::int32_t /*tag*/)
{
    if (OnIdentificationRead(result, kSlotIdent))
        StartBaudChange();
}

void FrameLink::OnRateCodeRead(int result, std::int32_t /*tag*/)
{
    if (result != comm::kResultDone) {
        Free(kSlotBaud);
        CommError();
        return;
    }
    rateByte_ = ReplyLength(kSlotBaud) > 0 ? Reply(kSlotBaud)[0] : 0;
    Free(kSlotBaud);
    std::uint8_t bits = requestedBaud_ == 38400 ? 0x10 : requestedBaud_ == 57600 ? 0x20 : requestedBaud_ == 115200 ? 0x30 : 0;
    const std::uint8_t code = static_cast<std::uint8_t>((rateByte_ & 0xCF) | bits);
    auto r = NewRequest(kSlotBaud, 109);
    r->SetSendOnly(!bitAfterCode_);
    const std::uint16_t a[] = {0x31FB};
    const std::uint8_t v[] = {code};
    r->WriteByteList(a, v, 1, 0);
}

void FrameLink::OnRateCodeWritten(int result, std::int32_t tag)
{
    if (bitAfterCode_ && result == comm::kResultDone) {
        bitAfterCode_ = false;
        Free(kSlotBaud);
        SpeedBit(false);
        return;
    }
    bitAfterCode_ = false;
    OnBaudWritten(result, tag);
}

void FrameLink::OnSpeedBitBeforeCode(int result, std::int32_t /*tag*/)
{
    if (result != comm::kResultDone) {
        Free(kSlotBaud);
        CommError();
        return;
    }
    Free(kSlotBaud);
    NewRequest(kSlotBaud, 106)->ReadByteList(1, std::array<std::uint16_t, 1>{0x31FB}, 0);
}

} // namespace korveld::app
