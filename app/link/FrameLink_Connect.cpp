// The connect chain: Connect and Disconnect (kCommConnect, kCommDisconnect, the
// automatic connection at start-up): opening the port, then the password
// state, the log-in, link information and identification; the baud probe
// when automatic negotiation is set, and the identification of the model from
// the controller's text (status panes 1 and 2, the connected configuration).
// The password steps are in FrameLink_Password.cpp, the baud change that a
// requested rate adds in FrameLink_Baud.cpp.

#include "app/link/FrameLink.h"
#include "app/TableEditorServices.h"

#include "app/startup/AppSettings.h"
#include "app/online/COnlineOperation.h"
#include "app/startup/CommandOptions.h"
#include "app/link/Connections.h"
#include "app/shell/ControllingChannel.h"
#include "app/link/RequestWait.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstring>

namespace korveld::app {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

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
    const auto str = [](std::uint32_t id) { return std::string(res::LoadString(id)); };
    switch (way) {
    case 1: return str(64116);
    case 2: return Settings().ComEtcName;
    case 3: return str(64111);
    case 4: case 5: case 6: case 7: return str(64117 + static_cast<std::uint32_t>(way - 4));
    case 8: return str(64121);
    default: return str(64115);
    }
}

constexpr int kProbeRates[] = {9600, 19200, 115200, 57600, 38400};

} // namespace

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

// ---- connecting ----

void FrameLink::OnConnect()
{
    probeIndex_ = 100;
    comm::State().errorBoxShown = 0;
    // A new connection: the windows' read cycles may tell their next failure again.
    ++comm::State().connectCount;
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

void FrameLink::OnLinkReopened(bool loggedIn, int passwordState)
{
    if (!port_ || !IsConnected())
        return; // a connection the frame has closed meanwhile
    if (loggedIn) {
        if (PasswordState() != passwordState) {
            PasswordState() = passwordState;
            view_.RefreshGeneralPage();
        }
        return;
    }
    // The controller wants what the port could not give (a log-in no answer
    // is known for, a password changed, a lock): the frame's connect asks it.
    OnDisconnect();
    OnConnect();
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

// ---- link information and identification ----

void FrameLink::RequestLinkInfo()
{
    // The online register windows read again on the new connection.
    RestartMonitoring(Online());
    if (Busy(kSlotLinkInfo)) {
        // View > PLC link info is reading it: its reply starts no poll, and a
        // log-in that ends here has kept the poll off until now.
        if (!timerRunning_ && IsConnected() && !passwordSetPending_)
            StartTimer(500);
        return;
    }
    NewRequest(kSlotLinkInfo, 5)->ReadLinkInfo();
}

void FrameLink::OnLinkInfoReply(int result, std::int32_t /*tag*/)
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
    ++identificationReplies_;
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

void FrameLink::OnIdentificationReply(int result, std::int32_t /*tag*/)
{
    if (OnIdentificationRead(result, kSlotIdent))
        Identified();
}

// ---- baud probe ----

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

void FrameLink::OnProbeReply(int result, std::int32_t /*tag*/)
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
    ++probesFailed_;
    Pane(0, 63200);
    platform::ShowMessage(63201);
    if (comm::State().automaticTransferState.load() == 2)
        PostExit();
}

} // namespace korveld::app
