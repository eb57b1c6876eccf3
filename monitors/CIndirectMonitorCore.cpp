/*
 * Polls a register whose value points to a second register, and hands both names and the second
 * one's data to the window as text. Set checks the typed text and starts the first read; from then
 * on each good reply for the set register starts a read of the register it points to and asks for
 * the set register again, so the replies keep the loop going without a timer. A failed read of the
 * set register pauses it until Set or Tick resumes it.
 */
#include "monitors/CIndirectMonitorCore.h"

#include "monitors/MonitorStrings.h"
#include "monitors/ReplyBytes.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"

#include <cstdio>

namespace korveld::monitors {

// 300 gives 00300 or 012CH; five digits hold the largest value, 65535.
std::string FormatIndirectData(std::uint16_t data, bool hex)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, hex ? "%04XH" : "%05d", static_cast<unsigned>(data));
    return buf;
}

CIndirectMonitorCore::CIndirectMonitorCore(IMonitorHost& host)
    : host_(host), target_([this](const platform::Message& m) {
          if (m.msg == comm::kMsgRequestDone)
              OnReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
      })
{
}

CIndirectMonitorCore::~CIndirectMonitorCore() = default;

bool CIndirectMonitorCore::Set(const std::string& text)
{
    const auto& list = plcdef::PlcConfigList();
    const std::string normal = list.NormalizeValueTextUpper(text, plcdef::kSelectConnected);
    std::uint16_t address = 0;
    std::int32_t bit = 0;
    // Refused text leaves the address and a running poll as they were.
    if (normal.empty() || !list.ValueTextToMonitorAddress(normal, address, bit, false, plcdef::kSelectConnected)) {
        platform::ShowMessage(str::kIllegalAddress);
        return false;
    }
    if (showSetRegister)
        showSetRegister(normal);
    setAddress_ = address;
    // The requests are created once and reused; while the poll runs, a new address is picked up by
    // its next read.
    if (!setRequest_) {
        setRequest_ = comm::CPlcRequest::Create(host_.Port(), target_.Id(), kTagSetRegister, counter_);
        started_ = true;
        ReadSetRegister();
    } else if (paused_) {
        paused_ = false;
        ReadSetRegister();
    }
    if (!indirectRequest_)
        indirectRequest_ = comm::CPlcRequest::Create(host_.Port(), target_.Id(), kTagIndirectRegister, counter_);
    return true;
}

void CIndirectMonitorCore::ReadSetRegister()
{
    // One read of the set register at a time; its reply clears setBusy_.
    if (closing_ || setBusy_ || !setRequest_)
        return;
    setBusy_ = true;
    setRequest_->SetPort(host_.Port());
    setRequest_->ReadMemory(setAddress_, 2, 0);
}

void CIndirectMonitorCore::Tick()
{
    if (!paused_ || closing_ || !host_.IsConnected())
        return;
    paused_ = false;
    ReadSetRegister();
}

void CIndirectMonitorCore::Failed()
{
    // Nothing is shown and no box is opened; the poll waits for Tick to find
    // the connection up instead of asking a dead link again at once.
    paused_ = true;
    ++failures_;
}

void CIndirectMonitorCore::OnReply(int result, std::int32_t tag)
{
    if (tag == kTagSetRegister) {
        setBusy_ = false;
        if (closing_)
            return;
        const ReplyBytes r = TakeReply(setRequest_.get(), result, 2);
        if (!r.Good()) {
            Failed();
            return;
        }
        host_.RearmCommError();
        // High byte first: 0x01 0x2C gives 300.
        value_ = static_cast<std::uint16_t>(r.data[0] * 256 + r.data[1]);
        const auto& list = plcdef::PlcConfigList();
        std::string text = list.MonitorAddressToValueText(value_, plcdef::kSelectConnected);
        std::int32_t bit = 0;
        // The name is parsed back to get the address to read; a value that fails this round trip
        // counts as no register.
        if (!text.empty() &&
            !list.ValueTextToMonitorAddress(text, indirectAddress_, bit, false, plcdef::kSelectConnected))
            text.clear();
        if (text.empty()) {
            if (showIndirectRegister)
                showIndirectRegister(std::string(res::LoadString(str::kNoRegister)));
            if (showData)
                showData(std::string(res::LoadString(str::kNoRegister)));
        } else {
            if (showIndirectRegister)
                showIndirectRegister(text);
            // If the previous read is still out, this round is skipped and the next good set
            // register reply tries again.
            if (indirectRequest_ && !indirectBusy_) {
                indirectBusy_ = true;
                indirectRequest_->SetPort(host_.Port());
                indirectRequest_->ReadMemory(indirectAddress_, 2, 0);
            }
        }
        ReadSetRegister();
    } else if (tag == kTagIndirectRegister) {
        indirectBusy_ = false;
        if (closing_)
            return;
        const ReplyBytes r = TakeReply(indirectRequest_.get(), result, 2);
        // No pause here: the set register loop runs on by itself, and its next good reply asks for
        // the data again.
        if (!r.Good())
            return;
        host_.RearmCommError();
        data_ = static_cast<std::uint16_t>(r.data[0] * 256 + r.data[1]);
        if (showData)
            showData(FormatIndirectData(data_, isHex && isHex()));
    }
}

void CIndirectMonitorCore::StopAndWait()
{
    // Set before cancelling, so a reply handled during the wait clears its busy flag but starts no
    // new read.
    closing_ = true;
    if (setRequest_)
        (void)setRequest_->Cancel();
    if (indirectRequest_)
        (void)indirectRequest_->Cancel();
    (void)host_.WaitForRequests(*counter_);
}

} // namespace korveld::monitors
