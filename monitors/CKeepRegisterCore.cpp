/*
 * Shows the start words held in the keep bytes and writes the typed ones back through a chain of
 * requests, one at a time. Start reads the bytes; Ok checks the texts and asks for the status.
 * From there OnReply sends the next request once the last has succeeded: a stop if needed and
 * agreed to, the write, then the commit. A non-null request_ marks the dialog as busy, and ended_
 * keeps end from being called twice.
 */
#include "monitors/CKeepRegisterCore.h"

#include "monitors/MonitorStrings.h"
#include "monitors/ReplyBytes.h"
#include "platform/Prompt.h"

#include <cctype>
#include <cstdio>

namespace korveld::monitors {

namespace {

// Takes capital letters only, so callers convert first; -1 for anything else.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// 0xFF means off; a lower byte is shown as two hex digits with the flag on. Without J and K, 12 FF
// 07 gives flags 1, 0, 1 and texts 12, empty, 07. Where bytes are missing, the first three flags
// stay 1 and the last two stay 0.
KeepSetting DecodeKeepSetting(std::span<const std::uint8_t> bytes, bool jk)
{
    KeepSetting s;
    s.flags[0] = s.flags[1] = s.flags[2] = 1;
    const std::size_t n = std::min<std::size_t>(bytes.size(), jk ? 5 : 3);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (b < 0xFF) {
            char t[4];
            std::snprintf(t, sizeof t, "%02X", static_cast<unsigned>(b));
            s.texts[i] = t;
            if (i >= 3)
                s.flags[i] = 1;
        } else {
            s.flags[i] = 0;
            if (i >= 3)
                s.texts[i].clear();
        }
    }
    return s;
}

// The first character becomes the high digit and the last the low one: A5 in family 1 gives 10 *
// 16 + 5 = 0xA5. Family 0 takes 0 to 7 in both places, the others a hex digit of either case
// first. As the low digit stops at 7, a typed start is at most 0xF7 and cannot collide with the
// 0xFF for off.
std::optional<std::uint8_t> KeepStartByte(int family, int flag, const std::string& typed)
{
    if (!flag)
        return std::uint8_t{0xFF};
    std::string text = typed;
    if (family > 0)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text.empty())
        return std::nullopt;
    const char first = text.front();
    const char last = text.back();
    const bool lastOk = last >= '0' && last <= '7';
    const bool firstOk = family == 0 ? (first >= '0' && first <= '7') : HexDigit(first) >= 0;
    if (!firstOk || !lastOk)
        return std::nullopt;
    return static_cast<std::uint8_t>(HexDigit(first) * 16 + (last - '0'));
}

CKeepRegisterCore::CKeepRegisterCore(IMonitorHost& host, bool jk)
    : host_(host), jk_(jk), target_([this](const platform::Message& m) {
          if (m.msg == comm::kMsgRequestDone)
              OnReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
      })
{
}

CKeepRegisterCore::~CKeepRegisterCore() = default;

// build runs before Send returns, so its lambda may safely refer to the caller's state.
void CKeepRegisterCore::Send(std::int32_t tag, const std::function<void(comm::CPlcRequest&)>& build)
{
    request_ = comm::CPlcRequest::Create(port_, target_.Id(), tag, counter_);
    build(*request_);
}

void CKeepRegisterCore::Start()
{
    port_ = host_.Port();
    Send(kTagKeepRead, [](comm::CPlcRequest& r) { r.ReadMemory(kKeepAddress, kKeepReadLength, 1); });
}

bool CKeepRegisterCore::Ok(const KeepSetting& typed)
{
    // A press while a request is out sends nothing but still returns true.
    if (request_ || closing_ || ended_)
        return true;
    // Each family must pass before anything is sent. Family 2, for example, goes to 0x932.
    for (int i = 0; i < Families(); ++i) {
        const auto v = KeepStartByte(i, typed.flags[static_cast<std::size_t>(i)], typed.texts[static_cast<std::size_t>(i)]);
        if (!v) {
            if (focusFamily)
                focusFamily(i);
            platform::ShowMessage(str::kIllegalAddress);
            return false;
        }
        values_[static_cast<std::size_t>(i)] = *v;
        addresses_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(kKeepAddress + i);
    }
    Send(kTagKeepStatus, [](comm::CPlcRequest& r) { r.ReadStatus(); });
    return true;
}

void CKeepRegisterCore::Write()
{
    Send(kTagKeepWrite, [this](comm::CPlcRequest& r) {
        r.WriteByteList(addresses_, values_, static_cast<std::size_t>(Families()), 1);
    });
}

void CKeepRegisterCore::Fail(int result)
{
    if (closing_)
        return;
    // Set before end runs, so a StopAndWait called from inside it does not end the dialog again.
    ended_ = true;
    if (end)
        end(2);
    host_.ShowCommError();
}

// For a good reply whose result byte is nonzero; Fail handles replies that were not good.
void CKeepRegisterCore::Refused()
{
    ended_ = true;
    if (end)
        end(2);
    host_.SetStatus(0, str::kKeepFailedStatus);
    platform::ShowMessage(str::kKeepFailedMessage);
}

void CKeepRegisterCore::OnReply(int result, std::int32_t tag)
{
    // Moved out first: request_ is then free for the next Send, while done keeps the old request
    // alive for TakeReply.
    auto done = std::move(request_);
    ++replies_;
    if (closing_ || ended_)
        return;
    switch (tag) {
    case kTagKeepRead: {
        const ReplyBytes r = TakeReply(done.get(), result, static_cast<std::size_t>(Families()));
        if (!r.Good())
            return Fail(r.result);
        host_.RearmCommError();
        if (showSetting)
            showSetting(DecodeKeepSetting(r.data, jk_));
        return;
    }
    case kTagKeepStatus: {
        const ReplyBytes r = TakeReply(done.get(), result, 22);
        if (!r.Good())
            return Fail(r.result);
        host_.RearmCommError();
        // With this bit set the write follows without a stop. Otherwise the user is asked, and
        // answering No sends nothing and leaves the dialog open, so OK can be pressed again.
        if (r.data[21] & 0x20)
            return Write();
        if (platform::ShowMessage(str::kStopToTranslate, platform::PromptButtons::YesNo,
                                  platform::PromptIcon::Question, platform::kIdNo) == platform::kIdYes)
            Send(kTagKeepStop, [](comm::CPlcRequest& q) { q.SetRunStop(3); });
        return;
    }
    case kTagKeepStop:
    case kTagKeepWrite: {
        const ReplyBytes r = TakeReply(done.get(), result, 1);
        if (!r.Good())
            return Fail(r.result);
        host_.RearmCommError();
        if (r.data[0] != 0)
            return Refused();
        // An accepted stop leads to the write, an accepted write to the commit.
        if (tag == kTagKeepStop)
            Write();
        else
            Send(kTagKeepCommit, [](comm::CPlcRequest& q) { q.CommitWrite(); });
        return;
    }
    case kTagKeepCommit: {
        const ReplyBytes r = TakeReply(done.get(), result, 1);
        if (!r.Good())
            return Fail(r.result);
        host_.RearmCommError();
        if (r.data[0] != 0)
            return Refused();
        ended_ = true;
        if (end)
            end(2);
        host_.SetStatus(0, str::kKeepFinishedStatus);
        platform::ShowMessage(str::kKeepFinishedMessage);
        return;
    }
    default: return;
    }
}

void CKeepRegisterCore::StopAndWait()
{
    // Replies handled during the wait see closing_ and send nothing more, so a dialog not yet
    // ended is ended below.
    closing_ = true;
    if (request_)
        (void)request_->Cancel();
    (void)host_.WaitForRequests(*counter_);
    if (!ended_) {
        ended_ = true;
        if (end)
            end(2);
    }
}

} // namespace korveld::monitors
