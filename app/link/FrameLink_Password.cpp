// Password: the password state asked after connecting, the log-in
// (challenge and answer), and the General option page's password set (the
// challenge may wait for the running status poll) and ladder delete
// (Tool > Option, setPassword and deleteLadder of the page).

#include "app/link/FrameLink.h"

#include "comm/CommState.h"
#include "comm/CPlcPort.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cstring>

namespace korveld::app {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

} // namespace

// One process-wide value handed out by reference, so callers both read and assign it. It starts at
// 3, the value also set when the query is refused, fails or answers with a byte the switch in
// OnPasswordState does not list.
int& PasswordState()
{
    static int state = 3;
    return state;
}

// The struct's own initial values go along as the second argument of each look-up. A stored number
// is cut to its low byte, so 0x1FF would become 0xFF.
PasswordConstants LoadPasswordConstants()
{
    PasswordConstants k;
    const auto& s = platform::SettingsStore();
    k.mask = static_cast<std::uint8_t>(s.Number("PasswordMask", k.mask));
    k.addend = static_cast<std::uint8_t>(s.Number("PasswordAddend", k.addend));
    return k;
}

// Works byte by byte: bit i of the number replaces one bit of challenge byte i, then the byte is
// inverted and shifted by its index and the addend. With mask 7 and addend 0, byte 0 = 0x05 picks
// bit 5; if bit 0 of the number is 1 the byte becomes 0x25, inverted 0xDA, and that is the answer
// byte.
std::array<std::uint8_t, 16> ComputePasswordAnswer(const std::array<std::uint8_t, 16>& challenge, std::uint16_t number,
                                                   PasswordConstants k)
{
    std::array<std::uint8_t, 16> a{};
    for (unsigned i = 0; i < 16; ++i) {
        std::uint8_t c = challenge[i];
        // The position is read from the byte before it is changed. The remainder keeps the shift
        // within 0 to 7 whatever mask is configured.
        const unsigned bit = static_cast<unsigned>(c & k.mask) % 8u;
        if ((number >> i) & 1u)
            c = static_cast<std::uint8_t>(c | (1u << bit));
        else
            c = static_cast<std::uint8_t>(c & ~(1u << bit));
        // The sum wraps at 256: an inverted byte 0xF8 at index 15 with addend 0 gives 0x107,
        // stored as 0x07.
        a[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(~c) + i + k.addend);
    }
    return a;
}

// State query, challenge, answers and ladder delete share one slot, so a query asked for while
// another of them runs is dropped.
void FrameLink::RequestPasswordState()
{
    if (Busy(kSlotPassword))
        return;
    NewRequest(kSlotPassword, 111)->QueryPasswordState();
}

// Resumes the connection sequence once the password question is settled. OnSetAnswer clears
// passwordPurpose_, so the log-in after a password change takes the link info branch.
void FrameLink::ContinueChain()
{
    if (passwordPurpose_ == 1) {
        Pane(5, 64224);
        ReadPlcIdentification(105);
    } else {
        RequestLinkInfo();
    }
}

void FrameLink::OnPasswordState(int result, std::int32_t /*tag*/)
{
    const std::size_t n = ReplyLength(kSlotPassword);
    // The byte is copied out before the slot is freed; -1 stands for no usable byte.
    const int b = (result == comm::kResultDone && n > 0) ? Reply(kSlotPassword)[0] : -1;
    Free(kSlotPassword);
    // A refusal or an empty reply does not stop the connection: it goes on without a log-in. Other
    // failures end here and do not continue the chain.
    if (result == comm::kResultRefused || (result == comm::kResultDone && n == 0)) {
        PasswordState() = 3;
        KeepLogInForReopen(false);
        return ContinueChain();
    }
    if (result != comm::kResultDone) {
        PasswordState() = 3;
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    // Drops the answer kept from an earlier log-in; OnLoginAnswer stores a new one only after the
    // controller has accepted it.
    KeepLogInForReopen(false);
    switch (b) {
    case 0x10:
        PasswordState() = 0;
        // The chain pauses here and is taken up again by OnLoginAnswer.
        AskPassword();
        return;
    case 0x20:
        PasswordState() = 2;
        platform::ShowMessage(64322);
        if (comm::State().automaticTransferState.load() == 2)
            PostExit();
        return;
    case 0x30: PasswordState() = 1; break;
    default: PasswordState() = 3; break;
    }
    ContinueChain();
}

namespace {
// The log-in text as the set dialog takes it: decimal 1 to 65534, blanks trimmed.
std::optional<std::uint16_t> PasswordNumber(std::string t)
{
    // Only spaces are trimmed; a tab or a sign fails the digit check below.
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::nullopt;
    t = t.substr(b, t.find_last_not_of(' ') - b + 1);
    // Leading zeros do not count towards the length limit, so "000123" is read as 123.
    std::size_t i = 0;
    while (i < t.size() && t[i] == '0')
        ++i;
    // Text made of zeros alone ends here. Five digits at most keep v below 100000, so the sum
    // cannot overflow a long.
    if (i == t.size() || t.size() - i > 5)
        return std::nullopt;
    long v = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9')
            return std::nullopt;
        v = v * 10 + (t[k] - '0');
    }
    if (v < 1 || v > 65534)
        return std::nullopt;
    return static_cast<std::uint16_t>(v);
}
} // namespace

std::optional<std::uint16_t> ParsePasswordText(const std::string& text) { return PasswordNumber(text); }

// Repeats until the text is a valid number or the user cancels. Cancelling gives up the
// connection, or posts the exit when the automatic transfer state is 2.
void FrameLink::AskPassword()
{
    for (;;) {
        auto text = view_.AskPassword();
        if (!text) {
            if (comm::State().automaticTransferState.load() == 2)
                PostExit();
            else
                OnDisconnect();
            return;
        }
        if (auto n = PasswordNumber(*text)) {
            // Kept in the member because the answer is computed later, when OnChallenge receives
            // the challenge.
            passwordNumber_ = *n;
            RequestChallenge(114);
            return;
        }
        platform::ShowMessage(64348);
    }
}

// Tag 114 starts a log-in, tag 113 a password set. When the slot is busy the set has to be undone,
// because SetPlcPassword has already stopped the status timer and raised the pending flag.
void FrameLink::RequestChallenge(std::int32_t tag)
{
    if (Busy(kSlotPassword)) {
        if (tag == 113) {
            view_.RefreshGeneralPage();
            EndFailedPasswordSet();
        }
        return;
    }
    NewRequest(kSlotPassword, tag)->ReadPasswordChallenge();
}

void FrameLink::OnChallenge(int result, std::int32_t tag)
{
    // A shorter reply counts as a failure, since 16 bytes are copied below.
    if (result != comm::kResultDone || ReplyLength(kSlotPassword) < 16) {
        Free(kSlotPassword);
        CommError();
        if (tag == 113)
            view_.RefreshGeneralPage();
        // Called for both tags, because a log-in may be the second half of a password set; without
        // a pending set it does nothing.
        EndFailedPasswordSet();
        return;
    }
    comm::State().errorBoxShown = 0;
    std::memcpy(challenge_.data(), Reply(kSlotPassword), 16);
    Free(kSlotPassword);
    const auto a = ComputePasswordAnswer(challenge_, passwordNumber_, LoadPasswordConstants());
    std::array<std::uint8_t, 17> frame{};
    std::copy(a.begin(), a.end(), frame.begin());
    // The 17th byte tells the two uses apart: tag 114 sends 1 and goes on under tag 115, tag 113
    // sends 0 and goes on under 112.
    frame[16] = tag == 114 ? 1 : 0;
    auto r = NewRequest(kSlotPassword, tag == 114 ? 115 : 112);
    // The controller switches to the new password at once and may not answer.
    if (tag == 113)
        r->SetSendOnly(true);
    r->SendPasswordAnswer(frame);
    // Neither the challenge nor the answer stays in memory longer than needed.
    challenge_.fill(0);
    frame.fill(0);
}

void FrameLink::OnLoginAnswer(int result, std::int32_t /*tag*/)
{
    view_.RefreshGeneralPage();
    if (result != comm::kResultDone) {
        Free(kSlotPassword);
        CommError();
        EndFailedPasswordSet();
        return;
    }
    comm::State().errorBoxShown = 0;
    // Zero means accepted, so a reply without data is given 1 and counts as a refusal.
    const int b = ReplyLength(kSlotPassword) > 0 ? Reply(kSlotPassword)[0] : 1;
    Free(kSlotPassword);
    if (b != 0) {
        OnDisconnect();
        if (platform::ShowMessage(64323, PromptButtons::RetryCancel) == platform::kIdRetry) {
            // OnDisconnect has already run, so Retry clears the flag and connects again to the
            // same target, which leads to a fresh password question if the controller asks.
            comm::State().disconnectFlag = 0;
            (void)port_->Connect(target_.Id());
        } else if (comm::State().automaticTransferState.load() == 2) {
            PostExit();
        }
        return;
    }
    // With the flag down, OnStatusPollReply may start the timer again.
    passwordSetPending_ = false;
    KeepLogInForReopen(true);
    ContinueChain();
}

// The callback holds copies of the number and the constants, so later changes to the members do
// not affect it. Without a log-in it stays empty and only the state question is requested.
void FrameLink::KeepLogInForReopen(bool logIn)
{
    if (!port_)
        return;
    comm::ReopenLogIn r;
    r.askState = true;
    if (logIn)
        r.answer = [number = passwordNumber_, k = LoadPasswordConstants()](const std::array<std::uint8_t, 16>& c) {
            return ComputePasswordAnswer(c, number, k);
        };
    port_->SetReopenLogIn(std::move(r));
}

// Starts a chain of four requests: challenge (113), new password (112), then a second challenge
// (114) and the log-in with the new number (115).
void FrameLink::SetPlcPassword(std::uint16_t number)
{
    passwordNumber_ = number;
    KillStatusTimer();
    // The flag holds until the log-in with the new password has answered.
    passwordSetPending_ = true;
    // With a poll under way the challenge is put off; OnStatusReply sends it once the poll's slot
    // is free.
    if (Busy(kSlotStatus))
        challengeOnStatus_ = true;
    else
        RequestChallenge(113);
}

void FrameLink::EndFailedPasswordSet()
{
    if (!passwordSetPending_)
        return;
    passwordSetPending_ = false;
    // Otherwise the next status reply would still send the put-off challenge.
    challengeOnStatus_ = false;
    // The setting killed the poll; without it the status would never come back.
    if (!timerRunning_ && IsConnected())
        StartTimer(500);
}

void FrameLink::OnSetAnswer(int result, std::int32_t /*tag*/)
{
    // A send-only answer comes back done without data (the controller switched
    // at once); an empty reply to a read answer is a refusal, never a success.
    const bool ok = result == comm::kResultDone;
    const int b = ok && ReplyLength(kSlotPassword) > 0 ? Reply(kSlotPassword)[0] : 0;
    Free(kSlotPassword);
    if (!ok) {
        CommError();
        view_.RefreshGeneralPage();
        EndFailedPasswordSet();
        return;
    }
    if (b == 0) {
        // The new state stands before the box, whose loop goes on with the
        // link and the option page.
        PasswordState() = 0;
        passwordPurpose_ = 0;
        platform::ShowMessage(64324, PromptButtons::Ok, PromptIcon::Information);
        // Logs in with the number still held in passwordNumber_. The pending flag stays up until
        // that log-in has ended.
        RequestChallenge(114);
    } else {
        platform::ShowMessage(64325);
        view_.RefreshGeneralPage();
        EndFailedPasswordSet();
    }
}

void FrameLink::DeleteLadderProgram()
{
    if (Busy(kSlotPassword))
        return;
    NewRequest(kSlotPassword, 116)->DeleteLadder();
}

void FrameLink::OnLadderDelete(int result, std::int32_t /*tag*/)
{
    if (result != comm::kResultDone) {
        Free(kSlotPassword);
        CommError();
        view_.RefreshGeneralPage();
        return;
    }
    comm::State().errorBoxShown = 0;
    // As with the log-in, a missing byte counts as 1 and so as a failure.
    const int b = ReplyLength(kSlotPassword) > 0 ? Reply(kSlotPassword)[0] : 1;
    Free(kSlotPassword);
    if (b == 0) {
        PasswordState() = 1;
        platform::ShowMessage(64326, PromptButtons::Ok, PromptIcon::Information);
        RequestLinkInfo();
    } else {
        platform::ShowMessage(64327);
    }
    view_.RefreshGeneralPage();
}

} // namespace korveld::app
