// The frame's link itself: its request slots, its message target and status
// timer, and the one dispatcher of the replies of its own requests (the table
// from request tag to handler). The commands and chains live in the
// FrameLink_*.cpp files by concern (see FrameLink.h).

#include "app/link/FrameLink.h"

#include "app/online/COnlineOperation.h"
#include "app/link/RequestWait.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Timer.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace korveld::app {

std::string FrameLink::Str(std::uint32_t id) { return std::string(res::LoadString(id)); }

std::string FrameLink::Hex2(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v & 0xFFu);
    return b;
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
    case comm::kMsgLinkReopened: OnLinkReopened(m.wParam == 1, static_cast<int>(m.lParam)); break;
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
    void SetStatusText(int pane, std::uint32_t id) override { v_.SetStatusString(pane, std::string(res::LoadString(id))); }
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

int FrameLink::OneByteReply(int slot, int result)
{
    if (result != comm::kResultDone) {
        Free(slot);
        CommError();
        return -1;
    }
    comm::State().errorBoxShown = 0;
    const int b = ReplyLength(slot) > 0 ? Reply(slot)[0] : 1;
    Free(slot);
    return b == 0 ? 0 : 1;
}

// ---- dispatch ----

const FrameLink::ReplyRoute* FrameLink::FindReplyRoute(std::int32_t tag)
{
    static constexpr ReplyRoute kRoutes[] = {
        // Online commands.
        {.tag = 1, .handle = &FrameLink::OnRunStopReply},
        {.tag = 2, .handle = &FrameLink::OnChangeIoReply},
        {.tag = 3, .handle = &FrameLink::OnChangeIoEndReply},
        {.tag = 4, .handle = &FrameLink::OnStationSelectReply},
        {.tag = 6, .handle = &FrameLink::OnLinkInfoViewReply},
        {.tag = 7, .handle = &FrameLink::OnLinkInfoViewReply},
        {.tag = 10, .handle = &FrameLink::OnErrorStatusReply},
        {.tag = 11, .handle = &FrameLink::OnErrorClearReply},
        {.tag = 12, .handle = &FrameLink::OnErrorInfoStatusReply},
        {.tag = 13, .handle = &FrameLink::OnErrorClearReply},
        {.tag = 40, .handle = &FrameLink::OnUserClearReply},
        {.tag = 91, .handle = &FrameLink::OnLinkInfoIdentReply},
        {.tag = 92, .handle = &FrameLink::OnBackupClearReply},
        {.tag = 110, .handle = &FrameLink::OnAreaClearReply},
        // Status poll and information reads.
        {.tag = 33, .handle = &FrameLink::OnBlockRead},
        {.tag = 34, .handle = &FrameLink::OnBlockRead},
        {.tag = 35, .handle = &FrameLink::OnStatusPollReply},
        {.tag = 39, .handle = &FrameLink::OnUserMessageReply},
        // Connect chain.
        {.tag = 5, .handle = &FrameLink::OnLinkInfoReply},
        {.tag = 90, .handle = &FrameLink::OnIdentificationReply},
        {.tag = 104, .handle = &FrameLink::OnProbeReply},
        // Baud change.
        {.tag = 105, .handle = &FrameLink::OnBaudIdentReply},
        {.tag = 106, .handle = &FrameLink::OnRateCodeRead},
        {.tag = 107, .handle = &FrameLink::OnBaudWritten},
        {.tag = 108, .handle = &FrameLink::OnSpeedBitBeforeCode},
        {.tag = 109, .handle = &FrameLink::OnRateCodeWritten},
        // Password.
        {.tag = 111, .handle = &FrameLink::OnPasswordState},
        {.tag = 112, .handle = &FrameLink::OnSetAnswer},
        {.tag = 113, .handle = &FrameLink::OnChallenge},
        {.tag = 114, .handle = &FrameLink::OnChallenge},
        {.tag = 115, .handle = &FrameLink::OnLoginAnswer},
        {.tag = 116, .handle = &FrameLink::OnLadderDelete},
    };
    static_assert(
        [] {
            for (std::size_t i = 0; i < std::size(kRoutes); ++i)
                for (std::size_t j = i + 1; j < std::size(kRoutes); ++j)
                    if (kRoutes[i].tag == kRoutes[j].tag)
                        return false;
            return true;
        }(),
        "one handler per tag");
    const auto* it = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                  [tag](const ReplyRoute& r) { return r.tag == tag; });
    return it == std::end(kRoutes) ? nullptr : it;
}

void FrameLink::OnRequestDone(int result, std::int32_t tag)
{
    // The online operation's tags are its own (its chains use no tag of this
    // dispatcher's table); it also ends itself when the stop flag is set.
    if (online_ != nullptr && COnlineOperation::IsOnlineTag(tag)) {
        if (!online_->OnRequestDone(result, tag))
            return; // a reply of a request the operation already let go
        // A reply that only sent the chain's next request changed nothing
        // the commands read; the frame looks again once the chain has ended.
        if (!online_->AwaitsReply())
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
    // A reply whose request the frame let go (the link closed as it came) is
    // not the one a slot waits for now: taken, it would read another
    // request's buffer on the next connection, or none.
    if (std::none_of(slots_.begin(), slots_.end(),
                     [tag](const auto& r) { return r && r->GetTag() == tag && !r->IsRunning(); }))
        return;
    if (const ReplyRoute* route = FindReplyRoute(tag))
        (this->*route->handle)(result, tag);
    view_.ControllerChanged();
}

} // namespace korveld::app
