#include "app/link/FrameLink.h"

#include "app/startup/AppSettings.h"
#include "app/online/COnlineOperation.h"
#include "app/startup/CommandOptions.h"
#include "app/link/Connections.h"
#include "app/shell/ControllingChannel.h"
#include "app/link/RequestWait.h"
#include "app/TableEditorServices.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Timer.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace korveld::app {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

constexpr int kSlotRunStop = 0;
constexpr int kSlotChangeIo = 1;
constexpr int kSlotLinkInfo = 2;
constexpr int kSlotErrorStatus = 3;
constexpr int kSlotErrorClear = 4;
constexpr int kSlotComposition = 5;
constexpr int kSlotXy = 6;
constexpr int kSlotStatus = 7;
constexpr int kSlotUserRead = 8;
constexpr int kSlotUserClear = 9;
constexpr int kSlotIdent = 11;
constexpr int kSlotBackup = 12;
constexpr int kSlotProbe = 14;
constexpr int kSlotBaud = 15;
constexpr int kSlotAreaClear = 16;
constexpr int kSlotPassword = 17;

std::string Str(std::uint32_t id) { return std::string(res::LoadString(id)); }

std::string Hex2(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v & 0xFFu);
    return b;
}

bool At(const std::string& t, std::size_t pos, const char* s)
{
    const std::size_t n = std::strlen(s);
    return t.size() >= pos + n && t.compare(pos, n, s) == 0;
}

// Settings of the time-outs by the kind of a COM connection (0 COM1, 1 COM2, 2 other).
void RestoreTimeouts(comm::CPlcPort& port, std::int32_t way)
{
    const int index = way == 1 ? comm::kTimeoutCom2 : way == 2 ? comm::kTimeoutComEtc : comm::kTimeoutCom1;
    port.SetTimeoutConstant(comm::State().timeoutConstant[static_cast<std::size_t>(index)]);
    port.SetTimeoutMultiplier(comm::State().timeoutMultiplier[static_cast<std::size_t>(index)]);
}

// Pane 2 by ConnectWay (any value above 8 is COM1).
std::string ConnectionPaneText(std::int32_t way)
{
    switch (way) {
    case 1: return Str(64116);
    case 2: return Settings().ComEtcName;
    case 3: return Str(64111);
    case 4: case 5: case 6: case 7: return Str(64117 + static_cast<std::uint32_t>(way - 4));
    case 8: return Str(64121);
    default: return Str(64115);
    }
}

} // namespace

int& PasswordState()
{
    static int state = 3;
    return state;
}

PasswordConstants LoadPasswordConstants()
{
    PasswordConstants k;
    const auto& s = platform::SettingsStore();
    k.mask = static_cast<std::uint8_t>(s.Number("PasswordMask", k.mask));
    k.addend = static_cast<std::uint8_t>(s.Number("PasswordAddend", k.addend));
    return k;
}

std::array<std::uint8_t, 16> ComputePasswordAnswer(const std::array<std::uint8_t, 16>& challenge, std::uint16_t number,
                                                   PasswordConstants k)
{
    std::array<std::uint8_t, 16> a{};
    for (unsigned i = 0; i < 16; ++i) {
        std::uint8_t c = challenge[i];
        const unsigned bit = static_cast<unsigned>(c & k.mask) % 8u;
        if ((number >> i) & 1u)
            c = static_cast<std::uint8_t>(c | (1u << bit));
        else
            c = static_cast<std::uint8_t>(c & ~(1u << bit));
        a[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(~c) + i + k.addend);
    }
    return a;
}

PlcIdentity IdentifyText(const std::string& t)
{
    const std::size_t n = t.size();
    if (n >= 6 && At(t, 8, "ZK480RT0")) return {7, 0};
    if (n >= 6 && At(t, 8, "PF3DR1")) return {7, 1};
    if (n >= 6 && At(t, 8, "PF3DRW")) return {7, 4};
    if (n >= 6 && At(t, 8, "ZK480W")) return {0, 5};
    if (n >= 6 && At(t, 8, "PF3DR2")) return {8, 15};
    if (n >= 6 && At(t, 8, "PF3DK")) return {9, 2};
    if (n >= 6 && At(t, 8, "PF8")) return {7, 3};
    if (n >= 10 && At(t, 7, "PF")) return {5, 7};
    if (n >= 6 && At(t, 0, "RQX700")) return {5, 6};
    if (n >= 14 && At(t, 8, "ZK480B")) return {2, 8};
    if (n >= 14 && At(t, 8, "ZK480N")) return {1, 13};
    if (n >= 14 && At(t, 8, "ZK480K")) return {3, 14};
    if (n >= 14 && At(t, 8, "ZK480J")) return {4, 9};
    if (n >= 14 && At(t, 8, " G4DX")) return {6, 11};
    if (n >= 14 && At(t, 8, " G7DX")) return {7, 12};
    if (n > 3 && At(t, 0, "MWQ")) return {7, 16};
    return {0, 10};
}

ModelPane ModelPaneOf(std::int32_t kind, std::int32_t model, bool emptyText)
{
    switch (kind) {
    case 0:
        if (emptyText)
            return {64223, ""};
        return {model == 5 ? 64211u : 64212u, "RQX40"};
    case 1: return {64213, "RQX42"};
    case 2: return {64214, "RQX42"};
    case 3: return {64215, "RQX42"};
    case 4: return {64216, "RQX42"};
    case 5: return {64217, "RQX700"};
    case 6: return {64218, "RQX42"};
    case 7:
        // Model 4's pane text is a string the table lacks: the pane goes empty.
        if (model == 4) return {0, "RQX42"};
        if (model == 12) return {64219, "RQX42"};
        if (model == 16) return {64220, "RQX42"};
        return {64110, "RQX42"};
    case 8: return {64221, "RQX42"};
    case 9: return {64222, "RQX42"};
    default: return {64223, ""};
    }
}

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

int FindStatusRow(std::uint32_t flags, int from)
{
    for (int i = std::max(from, 0); i < 26; ++i)
        if (flags & (1u << StatusRows()[static_cast<std::size_t>(i)].bit))
            return i;
    return -1;
}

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

void TakeLinkInfo(LinkInfo& info, const std::uint8_t* d, std::size_t n)
{
    info = LinkInfo{};
    if (n == 0)
        return;
    info.station = d[0];
    if (n < 2)
        return;
    // The count the controller states may exceed what came or the table.
    const std::size_t count = std::min<std::size_t>({d[1], n - 2, info.stations.size()});
    info.count = static_cast<std::uint8_t>(count);
    std::copy(d + 2, d + 2 + count, info.stations.begin());
}

FrameLink::FrameLink(IFrameView& view, int runMode, bool controllingSet)
    : view_(view), runMode_(runMode), controllingSet_(controllingSet),
      target_([this](const platform::Message& m) { OnMessage(m); }),
      counter_(std::make_shared<std::atomic<int>>(0))
{
}

FrameLink::~FrameLink()
{
    KillStatusTimer();
    for (auto& r : slots_)
        if (r)
            r->Cancel();
}

bool FrameLink::IsConnected() const { return port_ != nullptr && port_->IsConnected(); }

void FrameLink::SetTelNo(const std::string& telNo)
{
    telNo_ = telNo;
    comm::State().SetTelNo(telNo);
}

void FrameLink::OnMessage(const platform::Message& m)
{
    switch (m.msg) {
    case comm::kMsgConnectResult: OnConnectResult(m.wParam == 1); break;
    case comm::kMsgConnectAgain: OnConnect(); break;
    case comm::kMsgRequestDone: OnRequestDone(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam)); break;
    case platform::kMsgTimer: OnTimer(static_cast<std::uint32_t>(m.wParam)); break;
    default: break;
    }
}

std::shared_ptr<comm::CPlcRequest> FrameLink::NewRequest(int slot, std::int32_t tag)
{
    auto r = comm::CPlcRequest::Create(port_, target_.Id(), tag, counter_);
    slots_[static_cast<std::size_t>(slot)] = r;
    return r;
}

const std::uint8_t* FrameLink::Reply(int slot) const
{
    const auto& r = slots_[static_cast<std::size_t>(slot)];
    return r ? r->GetReplyData() : nullptr;
}

std::size_t FrameLink::ReplyLength(int slot) const
{
    const auto& r = slots_[static_cast<std::size_t>(slot)];
    return r ? r->GetReplyLength() : 0;
}

namespace {
class ViewStatus final : public comm::IFrameStatus {
public:
    ViewStatus(IFrameView& v) : v_(v) {}
    void SetStatusText(int pane, std::uint32_t id) override { v_.SetStatusString(pane, Str(id)); }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return v_.FrameTarget(); }

private:
    IFrameView& v_;
};
} // namespace

void FrameLink::CommError()
{
    ViewStatus s(view_);
    comm::ShowCommError(&s);
}

void FrameLink::PostExit()
{
    (void)platform::PostMessage(view_.FrameTarget(), comm::kMsgCommand, comm::kIdAppExit, 0);
}

void FrameLink::Pane(int pane, std::uint32_t id) { view_.SetStatusString(pane, Str(id)); }

void FrameLink::StartTimer(int ms)
{
    platform::Timers().SetTimer(target_.Id(), kStatusTimerId, std::chrono::milliseconds(ms));
    timerRunning_ = true;
}

void FrameLink::KillStatusTimer()
{
    platform::Timers().KillTimer(target_.Id(), kStatusTimerId);
    timerRunning_ = false;
}

bool FrameLink::CancelAndWaitRequests(std::chrono::milliseconds limit)
{
    for (auto& r : slots_)
        if (r)
            r->Cancel();
    if (online_ != nullptr)
        online_->CancelRequest();
    return WaitForRequests(*counter_, ShellEvent(), limit);
}

// ---- connecting ----

void FrameLink::OnConnect()
{
    probeIndex_ = 100;
    comm::State().errorBoxShown = 0;
    port_ = ConnectionOfWay(connectWay_);
    const std::int32_t way = connectWay_ > 8 ? 0 : connectWay_;
    auto fail = [this] {
        platform::ShowMessage(64200, PromptButtons::Ok);
        if (comm::State().automaticTransferState.load() == 2)
            PostExit();
    };
    if (way <= 2) {
        if (!port_)
            return fail();
        if (Settings().CheckAutoNegotiation != 0) {
            savedRetry_ = comm::State().retryCount.load();
            comm::State().retryCount = 0;
            savedBaud_ = port_->GetBaudRate();
            port_->SetTimeoutConstant(300);
            port_->SetTimeoutMultiplier(3);
            savedRetryWait_ = comm::State().retryWait.load();
            comm::State().retryWait = 0;
        }
    } else if (way >= 4 && way <= 7) {
        if (!port_ || port_->GetCardAddress() == 0)
            return fail();
    }
    if (way == 8) {
        if (port_->ConnectTcp(target_.Id(), Settings().RemoteIp, Settings().RemotePort) == 0 && controllingSet_)
            Controller().Post(kMsgTransferWindow, 0, 0);
    } else {
        (void)port_->Connect(target_.Id());
    }
    comm::State().disconnectFlag = 0;
}

void FrameLink::OnConnectResult(bool connected)
{
    const std::int32_t way = connectWay_ > 8 ? 0 : connectWay_;
    if (!connected) {
        view_.Beep();
        std::uint32_t box = 0;
        switch (way) {
        case 0: box = 64201; break;
        case 1: box = 64202; break;
        case 2: case 3: box = 63220; break;
        case 4: case 5: case 6: case 7: box = 64203u + static_cast<std::uint32_t>(way - 4); break;
        default: break;
        }
        Pane(0, 63218);
        if (box != 0 && platform::ShowMessage(box, PromptButtons::RetryCancel, PromptIcon::Warning) == platform::kIdRetry) {
            (void)platform::PostMessage(target_.Id(), comm::kMsgConnectAgain, 0, 0);
            return;
        }
        if (comm::State().automaticTransferState.load() == 2)
            PostExit();
        return;
    }
    Pane(3, 64114);
    if (probeIndex_ != 200) {
        if (Settings().CheckAutoNegotiation != 0 && way <= 2) {
            ProbeBaudRate();
            return;
        }
        Pane(0, 63215);
    }
    passwordPurpose_ = requestedBaud_ == -1 ? 0 : 1;
    RequestPasswordState();
    view_.ControllerChanged();
}

void FrameLink::OnDisconnect()
{
    for (;;) {
        if (controllingSet_)
            Controller().Post(kMsgTransferWindow, 0, 0);
        comm::State().disconnectFlag = 1;
        passwordSetPending_ = false;
        challengeOnStatus_ = false;
        // No worker of the frame may still write to the port when it closes.
        (void)CancelAndWaitRequests(kCloseWaitLimit);
        for (auto& r : slots_)
            r.reset();
        // A cancelled request never reports: the online chain it cut ends now,
        // or the operation would stay busy and every later read wait on it.
        if (online_ != nullptr)
            online_->OnLinkClosed();
        if (port_ && port_->Disconnect() != 0)
            break;
        const std::int32_t way = connectWay_ > 8 ? 0 : connectWay_;
        std::uint32_t box = way == 0 ? 64207u : way == 1 ? 64208u : (way == 2 || way == 3) ? 64209u : 0u;
        Pane(0, 64210);
        if (box == 0)
            return;
        view_.Beep();
        if (platform::ShowMessage(box, PromptButtons::RetryCancel, PromptIcon::Warning) != platform::kIdRetry)
            return;
    }
    Pane(0, 63212);
    Pane(3, 64112);
    Pane(4, 64113);
    Pane(5, 59158);
    KillStatusTimer();
    view_.SetUserMessage({});
    identText_ = Str(62481);
    IdentifyPlcModel();
    PasswordState() = 3;
    view_.ControllerChanged();
}

void FrameLink::IdentifyPlcModel()
{
    if (view_.GetStatusText(5) == res::LoadString(59158)) {
        plcKind_ = kPlcKindNone;
        view_.SetUserMessage({});
    } else {
        const PlcIdentity id = IdentifyText(identText_);
        plcKind_ = id.kind;
        plcModel_ = id.model;
        const ModelPane p = ModelPaneOf(id.kind, id.model, identText_.empty());
        view_.SetStatusString(1, p.paneId == 0 ? std::string() : Str(p.paneId));
        if (id.kind == 0 && identText_.empty()) {
            Pane(4, 64113);
            Pane(5, 59158);
        }
        if (!p.configName.empty())
            (void)plcdef::PlcConfigList().SelectConnectedConfig(p.configName);
    }
    port_ = ConnectionOfWay(connectWay_);
    view_.SetStatusString(2, ConnectionPaneText(connectWay_));
    view_.ControllerChanged();
}

// ---- link information, identification, status ----

void FrameLink::RequestLinkInfo()
{
    if (Busy(kSlotLinkInfo))
        return;
    NewRequest(kSlotLinkInfo, 5)->ReadLinkInfo();
}

void FrameLink::OnLinkInfoReply(int result)
{
    if (result == comm::kResultDone || result == comm::kResultRefused) {
        comm::State().errorBoxShown = 0;
        linkInfoUnavailable_ = false;
        TakeLinkInfo(linkInfo_, Reply(kSlotLinkInfo), result == comm::kResultDone ? ReplyLength(kSlotLinkInfo) : 0);
        view_.SetStatusString(4, Hex2(linkInfo_.station));
        Free(kSlotLinkInfo);
        ReadPlcIdentification();
    } else {
        Free(kSlotLinkInfo);
        CommError();
        linkInfoUnavailable_ = true;
    }
    if (!timerRunning_)
        StartTimer(500);
    if (runMode_ == 1 || runMode_ == 2)
        (void)platform::PostMessage(view_.FrameTarget(), 0x1408, 1, 0);
}

void FrameLink::ReadPlcIdentification(std::int32_t tag)
{
    if (Busy(kSlotIdent))
        return;
    NewRequest(kSlotIdent, tag)->ReadMemory(0, 16, 1);
}

bool FrameLink::OnIdentificationRead(int result, int slot)
{
    if (result != comm::kResultDone) {
        Free(slot);
        CommError();
        return false;
    }
    comm::State().errorBoxShown = 0;
    const std::uint8_t* d = Reply(slot);
    const std::size_t n = std::min<std::size_t>(ReplyLength(slot), 16);
    std::size_t len = 0;
    while (len < n && d[len] != 0)
        ++len;
    identText_.assign(reinterpret_cast<const char*>(d), len);
    storedIdentText_ = identText_;
    IdentifyPlcModel();
    Free(slot);
    return true;
}

void FrameLink::Identified()
{
    // The driven transfer waits for this; the baud change's own read (tag
    // 105) is followed by a reconnection and a read of its own.
    if (comm::State().automaticTransferState.load() == 2 && onIdentifiedForAutoTransfer)
        onIdentifiedForAutoTransfer();
}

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

void FrameLink::DecodeStatus(const std::uint8_t* d)
{
    const std::uint32_t error = (static_cast<std::uint32_t>(d[0]) << 8) | d[1];
    const std::uint32_t alarm = (static_cast<std::uint32_t>(d[10]) << 8) | d[11];
    errorFlags_ = error * 65536u + alarm;
}

bool FrameLink::OnStatusReply(int result)
{
    bool ok = false;
    if (result != comm::kResultDone || ReplyLength(kSlotStatus) < 24) {
        lastPollFailed_ = true;
        CommError();
        identText_.clear();
        IdentifyPlcModel();
    } else {
        ok = true;
        comm::State().errorBoxShown = 0;
        if (lastPollFailed_ != prevPollFailed_) {
            prevPollFailed_ = lastPollFailed_;
            Pane(0, 57345);
        }
        lastPollFailed_ = false;
        const std::uint8_t* d = Reply(kSlotStatus);
        DecodeStatus(d);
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

void FrameLink::OnBlockRead(int result, int slot, bool composition)
{
    const bool ok = result == comm::kResultDone;
    if (ok) {
        comm::State().errorBoxShown = 0;
        auto& table = composition ? compositionModules_ : xyModuleTypes_;
        std::memcpy(table.data(), Reply(slot), std::min<std::size_t>(ReplyLength(slot), table.size()));
        if (composition)
            Pane(0, 64290);
    } else {
        CommError();
    }
    Free(slot);
    platform::TargetId& waiter = composition ? compositionWaiter_ : xyWaiter_;
    (void)platform::PostMessage(waiter, kMsgBlockRead, ok ? 1 : 0, 0);
    waiter = 0;
}

// ---- dispatch ----

void FrameLink::OnRequestDone(int result, std::int32_t tag)
{
    // The online operation's tags are its own (its chains use no tag of this
    // dispatcher's table); it also ends itself when the stop flag is set.
    if (online_ != nullptr && COnlineOperation::IsOnlineTag(tag)) {
        if (!online_->OnRequestDone(result, tag))
            return; // a reply of a request the operation already let go
        view_.ControllerChanged();
        return;
    }
    // The stop flag is the online operation's only while its chain waits for a
    // reply; otherwise it belongs to the Transfer dialog (or to nobody) and a
    // reply of the frame's own must neither clear it nor be dropped for it.
    if (tag != 35 && tag != 90 && comm::State().stopFlag.load() != 0 && online_ != nullptr &&
        online_->AwaitsReply()) {
        // A stopped online operation: this reply ends it and frees its slot.
        comm::State().stopFlag = 0;
        for (auto& r : slots_)
            if (r && r->GetTag() == tag && !r->IsRunning())
                r.reset();
        online_->OnStopped();
        return;
    }
    const bool done = result == comm::kResultDone;
    auto oneByte = [&](int slot) -> int {
        // 0 accepted, else refused; -1 failed.
        if (!done) {
            Free(slot);
            CommError();
            return -1;
        }
        comm::State().errorBoxShown = 0;
        const int b = ReplyLength(slot) > 0 ? Reply(slot)[0] : 1;
        Free(slot);
        return b == 0 ? 0 : 1;
    };
    switch (tag) {
    case 1: {
        const int r = oneByte(kSlotRunStop);
        if (r == 0) {
            Pane(0, 64293);
        } else if (r == 1) {
            Pane(0, 64294);
            platform::ShowMessage(64294);
        }
        break;
    }
    case 2: {
        const int r = oneByte(kSlotChangeIo);
        if (r == 0) {
            Pane(0, 64300);
            platform::ShowMessage(64301);
            ChangeIoEnd();
        } else if (r == 1) {
            Pane(0, 64302);
            platform::ShowMessage(64302);
        }
        break;
    }
    case 3: {
        const int r = oneByte(kSlotChangeIo);
        if (r == 0) {
            Pane(0, 64303);
        } else {
            if (r == 1) {
                Pane(0, 64302);
                platform::ShowMessage(64302);
            }
            platform::ShowMessage(64301);
            ChangeIoEnd();
        }
        break;
    }
    case 4: {
        const int r = oneByte(kSlotLinkInfo);
        if (r == 1) {
            Pane(0, 64304);
            platform::ShowMessage(64304);
        } else if (r == 0) {
            Pane(0, 64305);
            NewRequest(kSlotLinkInfo, 7)->ReadLinkInfo();
        }
        break;
    }
    case 5: OnLinkInfoReply(result); break;
    case 6:
    case 7:
        if (done || result == comm::kResultRefused) {
            comm::State().errorBoxShown = 0;
            linkInfoUnavailable_ = false;
            TakeLinkInfo(linkInfo_, Reply(kSlotLinkInfo), done ? ReplyLength(kSlotLinkInfo) : 0);
            Free(kSlotLinkInfo);
            if (tag == 7 && linkInfo_.station != chosenStation_) {
                Pane(0, 64304);
                platform::ShowMessage(64304);
                linkInfo_.station = chosenStation_;
            }
            view_.SetStatusString(4, Hex2(linkInfo_.station));
            ReadPlcIdentification(tag == 6 ? 91 : 90);
        } else {
            Free(kSlotLinkInfo);
            CommError();
            linkInfoUnavailable_ = true;
        }
        break;
    case 10:
        if (!done) {
            Free(kSlotErrorStatus);
            CommError();
            break;
        }
        comm::State().errorBoxShown = 0;
        if (ReplyLength(kSlotErrorStatus) >= 12)
            DecodeStatus(Reply(kSlotErrorStatus));
        Free(kSlotErrorStatus);
        errorRow_ = 0;
        ErrorWalkStep(true);
        break;
    case 11: OnErrorClearReply(result, false); break;
    case 13: OnErrorClearReply(result, true); break;
    case 33: OnBlockRead(result, kSlotComposition, true); break;
    case 34: OnBlockRead(result, kSlotXy, false); break;
    case 35: {
        const bool ok = OnStatusReply(result);
        if (!timerRunning_ && IsConnected() && !passwordSetPending_)
            StartTimer(ok ? 500 : 1000);
        break;
    }
    case 39: {
        if (done && ReplyLength(kSlotUserRead) > 0 && Reply(kSlotUserRead)[0] != 0) {
            comm::State().errorBoxShown = 0;
            const std::size_t n = std::min<std::size_t>(ReplyLength(kSlotUserRead), 4);
            std::string code(reinterpret_cast<const char*>(Reply(kSlotUserRead)), n);
            code = code.substr(0, code.find('\0'));
            ShowUserMessage(code);
        }
        Free(kSlotUserRead);
        break;
    }
    case 40:
        if (done || result == comm::kResultRefused) {
            comm::State().errorBoxShown = 0;
            view_.SetUserMessage({});
        } else {
            CommError();
        }
        Free(kSlotUserClear);
        break;
    case 90:
        if (OnIdentificationRead(result, kSlotIdent))
            Identified();
        break;
    case 91:
        if (OnIdentificationRead(result, kSlotIdent)) {
            OnViewPlcLinkInfo();
            Identified();
        }
        break;
    case 92:
        if (oneByte(kSlotBackup) != 0)
            CommError();
        break;
    case 104: OnProbeReply(result); break;
    case 105:
        if (OnIdentificationRead(result, kSlotIdent))
            StartBaudChange();
        break;
    case 106:
        if (!done) {
            Free(kSlotBaud);
            CommError();
            break;
        }
        rateByte_ = ReplyLength(kSlotBaud) > 0 ? Reply(kSlotBaud)[0] : 0;
        Free(kSlotBaud);
        {
            std::uint8_t bits = requestedBaud_ == 38400 ? 0x10 : requestedBaud_ == 57600 ? 0x20 : requestedBaud_ == 115200 ? 0x30 : 0;
            const std::uint8_t code = static_cast<std::uint8_t>((rateByte_ & 0xCF) | bits);
            auto r = NewRequest(kSlotBaud, 109);
            r->SetSendOnly(!bitAfterCode_);
            const std::uint16_t a[] = {0x31FB};
            const std::uint8_t v[] = {code};
            r->WriteByteList(a, v, 1, 0);
        }
        break;
    case 109:
        if (bitAfterCode_ && done) {
            bitAfterCode_ = false;
            Free(kSlotBaud);
            SpeedBit(false);
            break;
        }
        bitAfterCode_ = false;
        OnBaudWritten(result);
        break;
    case 107: OnBaudWritten(result); break;
    case 108:
        if (!done) {
            Free(kSlotBaud);
            CommError();
            break;
        }
        Free(kSlotBaud);
        NewRequest(kSlotBaud, 106)->ReadByteList(1, std::array<std::uint16_t, 1>{0x31FB}, 0);
        break;
    case 110:
        // An empty reply is no clear: only a complete answer reports one.
        if (done) {
            comm::State().errorBoxShown = 0;
            platform::ShowMessage(64313, PromptButtons::Ok, PromptIcon::Information);
        } else {
            CommError();
        }
        Free(kSlotAreaClear);
        break;
    case 111: OnPasswordState(result); break;
    case 112: OnSetAnswer(result); break;
    case 113:
    case 114: OnChallenge(result, tag); break;
    case 115: OnLoginAnswer(result); break;
    case 116: OnLadderDelete(result); break;
    default: break;
    }
    view_.ControllerChanged();
}

// ---- baud probe and password ----

namespace {
constexpr int kProbeRates[] = {9600, 19200, 115200, 57600, 38400};
}

void FrameLink::ProbeBaudRate()
{
    view_.SetStatusString(0, std::to_string(port_->GetBaudRate()) + Str(64320));
    NewRequest(kSlotProbe, 104)->QueryPasswordState();
}

void FrameLink::RestoreAfterProbe(bool restoreBaud)
{
    comm::State().retryCount = savedRetry_;
    RestoreTimeouts(*port_, connectWay_);
    comm::State().retryWait = savedRetryWait_;
    if (restoreBaud)
        (void)port_->SetBaudRate(savedBaud_);
}

void FrameLink::OnProbeReply(int result)
{
    Free(kSlotProbe);
    OnDisconnect();
    if (result == comm::kResultDone || result == comm::kResultRefused) {
        const int rate = port_->GetBaudRate();
        view_.SetStatusString(0, std::to_string(rate) + Str(64321));
        RestoreAfterProbe(false);
        if (connectWay_ == 2)
            Settings().ConfigEtc = rate;
        probeIndex_ = 200;
        comm::State().disconnectFlag = 0;
        (void)port_->Connect(target_.Id());
        return;
    }
    for (;;) {
        probeIndex_ = probeIndex_ == 100 ? 0 : probeIndex_ + 1;
        if (probeIndex_ >= 5)
            break;
        if (kProbeRates[probeIndex_] == savedBaud_)
            continue;
        (void)port_->SetBaudRate(kProbeRates[probeIndex_]);
        comm::State().disconnectFlag = 0;
        (void)port_->Connect(target_.Id());
        return;
    }
    RestoreAfterProbe(true);
    Pane(0, 63200);
    platform::ShowMessage(63201);
    if (comm::State().automaticTransferState.load() == 2)
        PostExit();
}

void FrameLink::RequestPasswordState()
{
    if (Busy(kSlotPassword))
        return;
    NewRequest(kSlotPassword, 111)->QueryPasswordState();
}

void FrameLink::ContinueChain()
{
    if (passwordPurpose_ == 1) {
        Pane(5, 64224);
        ReadPlcIdentification(105);
    } else {
        RequestLinkInfo();
    }
}

void FrameLink::OnPasswordState(int result)
{
    const std::size_t n = ReplyLength(kSlotPassword);
    const int b = (result == comm::kResultDone && n > 0) ? Reply(kSlotPassword)[0] : -1;
    Free(kSlotPassword);
    if (result == comm::kResultRefused || (result == comm::kResultDone && n == 0)) {
        PasswordState() = 3;
        return ContinueChain();
    }
    if (result != comm::kResultDone) {
        PasswordState() = 3;
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    switch (b) {
    case 0x10:
        PasswordState() = 0;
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
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::nullopt;
    t = t.substr(b, t.find_last_not_of(' ') - b + 1);
    std::size_t i = 0;
    while (i < t.size() && t[i] == '0')
        ++i;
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
            passwordNumber_ = *n;
            RequestChallenge(114);
            return;
        }
        platform::ShowMessage(64348);
    }
}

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
    if (result != comm::kResultDone || ReplyLength(kSlotPassword) < 16) {
        Free(kSlotPassword);
        CommError();
        if (tag == 113)
            view_.RefreshGeneralPage();
        EndFailedPasswordSet();
        return;
    }
    comm::State().errorBoxShown = 0;
    std::memcpy(challenge_.data(), Reply(kSlotPassword), 16);
    Free(kSlotPassword);
    const auto a = ComputePasswordAnswer(challenge_, passwordNumber_, LoadPasswordConstants());
    std::array<std::uint8_t, 17> frame{};
    std::copy(a.begin(), a.end(), frame.begin());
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

void FrameLink::OnLoginAnswer(int result)
{
    view_.RefreshGeneralPage();
    if (result != comm::kResultDone) {
        Free(kSlotPassword);
        CommError();
        EndFailedPasswordSet();
        return;
    }
    comm::State().errorBoxShown = 0;
    const int b = ReplyLength(kSlotPassword) > 0 ? Reply(kSlotPassword)[0] : 1;
    Free(kSlotPassword);
    if (b != 0) {
        OnDisconnect();
        if (platform::ShowMessage(64323, PromptButtons::RetryCancel) == platform::kIdRetry) {
            comm::State().disconnectFlag = 0;
            (void)port_->Connect(target_.Id());
        } else if (comm::State().automaticTransferState.load() == 2) {
            PostExit();
        }
        return;
    }
    passwordSetPending_ = false;
    ContinueChain();
}

void FrameLink::SetPlcPassword(std::uint16_t number)
{
    passwordNumber_ = number;
    KillStatusTimer();
    // The flag holds until the log-in with the new password has answered.
    passwordSetPending_ = true;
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
    challengeOnStatus_ = false;
    // The setting killed the poll; without it the status would never come back.
    if (!timerRunning_ && IsConnected())
        StartTimer(500);
}

void FrameLink::OnSetAnswer(int result)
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
        platform::ShowMessage(64324, PromptButtons::Ok, PromptIcon::Information);
        PasswordState() = 0;
        passwordPurpose_ = 0;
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

void FrameLink::OnLadderDelete(int result)
{
    if (result != comm::kResultDone) {
        Free(kSlotPassword);
        CommError();
        view_.RefreshGeneralPage();
        return;
    }
    comm::State().errorBoxShown = 0;
    const int b = ReplyLength(kSlotPassword) > 0 ? Reply(kSlotPassword)[0] : 1;
    Free(kSlotPassword);
    if (b == 0) {
        platform::ShowMessage(64326, PromptButtons::Ok, PromptIcon::Information);
        PasswordState() = 1;
        RequestLinkInfo();
    } else {
        platform::ShowMessage(64327);
    }
    view_.RefreshGeneralPage();
}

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

void FrameLink::OnBaudWritten(int result)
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

// ---- online commands ----

void FrameLink::SendRunStop(std::uint8_t mode, std::uint32_t question)
{
    if (Busy(kSlotRunStop))
        return;
    if (Settings().CheckRunStop == 1 &&
        platform::ShowMessage(question, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) !=
            platform::kIdYes)
        return;
    NewRequest(kSlotRunStop, 1)->SetRunStop(mode);
}

void FrameLink::OnPlcRun() { SendRunStop(2, 64291); }
void FrameLink::OnPlcStop() { SendRunStop(3, 64292); }

void FrameLink::OnClearError()
{
    if (Busy(kSlotErrorStatus))
        return;
    errorFlags_ = 0;
    NewRequest(kSlotErrorStatus, 10)->ReadStatus();
}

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

void FrameLink::OnErrorClearReply(int result, bool fromChangeIo)
{
    const int slot = fromChangeIo ? kSlotChangeIo : kSlotErrorClear;
    if (result != comm::kResultDone) {
        Free(slot);
        CommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    const int b = ReplyLength(slot) > 0 ? Reply(slot)[0] : 0;
    Free(slot);
    if (b == 1) {
        Pane(0, 64296);
        platform::ShowMessage(64296);
    }
    ++errorRow_;
    if (errorRow_ >= 26)
        return;
    const int row = FindStatusRow(errorFlags_, errorRow_);
    if (row < 0)
        return;
    errorRow_ = row;
    const StatusRow& r = StatusRows()[static_cast<std::size_t>(row)];
    platform::ShowMessage(r.clearText);
    SendErrorClear(row, !fromChangeIo && r.errorNumber == 9);
}

void FrameLink::OnChangeIO()
{
    platform::ShowMessage(64298, PromptButtons::Ok, PromptIcon::Warning);
    if (platform::ShowMessage(64299, PromptButtons::OkCancel, PromptIcon::None, platform::kIdCancel) != platform::kIdOk)
        return;
    if (Busy(kSlotChangeIo))
        return;
    NewRequest(kSlotChangeIo, 2)->ChangeIo(1);
}

void FrameLink::ChangeIoEnd()
{
    if (!Busy(kSlotChangeIo))
        NewRequest(kSlotChangeIo, 3)->ChangeIo(0);
}

void FrameLink::ReadUserMessage()
{
    if (Busy(kSlotUserRead))
        return;
    NewRequest(kSlotUserRead, 39)->ClearUserMessage(0);
}

void FrameLink::ShowUserMessage(const std::string& code) { view_.SetUserMessage(UserMessageText(code)); }

void FrameLink::OnClearUserMessage()
{
    if (Busy(kSlotUserClear))
        return;
    NewRequest(kSlotUserClear, 40)->ClearUserMessage(1);
}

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

} // namespace korveld::app
