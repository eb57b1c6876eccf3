// The frame's status poll on the program's own timer service (a thread),
// against the simulated controller over TCP/IP: a password set whose log-in
// ends while View > PLC link info still holds the link information slot
// leaves the poll running, and a tick queued as the link closes starts no
// poll on the next connection.

#include "app/link/FrameLink.h"
#include "support/LinkTimeout.h"
#include "support/TestDispatcher.h"
#include "app/startup/AppSettings.h"
#include "app/link/Connections.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Timer.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;

struct View final : IFrameView {
    View() : frame([](const platform::Message&) {}) { panes = {" ", "RQX42", " COM1", "DISCONNECT", "--", " ---- "}; }
    void SetStatusString(int pane, const std::string& text) override
    {
        panes[static_cast<std::size_t>(pane)] = text;
        if (pane == 1)
            modelPane.push_back(text);
    }
    [[nodiscard]] std::string GetStatusText(int pane) const override { return panes[static_cast<std::size_t>(pane)]; }
    void SetUserMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
    void RefreshGeneralPage() override
    {
        if (onRefresh)
            onRefresh();
    }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return frame.Id(); }

    std::array<std::string, 6> panes;
    std::vector<std::string> modelPane; // every text the model pane was given
    std::function<void()> onRefresh;
    platform::MessageTarget frame;
};

class StatusPollTimer : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        prevStore_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        prevTimers_ = platform::SetTimerService(std::make_unique<platform::ThreadTimerService>());
        platform::SetDispatcher(&dispatcher_);
        comm::State().Reset();
        Settings() = AppSettings{};
        Settings().CheckRunStop = 0;
        Settings().CheckAutoNegotiation = 0;
        PasswordState() = 3;
        const auto port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        Settings().RemoteIp = "127.0.0.1";
        Settings().RemotePort = port;
        link_ = std::make_unique<FrameLink>(view_, 0, false);
        link_->SetConnectWay(8);
        testsupport::GiveTheTcpLinkTheHangGuard();
    }
    void TearDown() override
    {
        if (link_ && link_->GetPlcPort())
            (void)link_->GetPlcPort()->Disconnect();
        (void)Connections().tcpip->Disconnect();
        link_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        dispatcher_.PumpAll();
        plc_.Stop();
        // The thread service goes before the dispatcher it posts to.
        platform::SetTimerService(std::move(prevTimers_));
        dispatcher_.PumpAll();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(prevStore_));
        comm::State().Reset();
    }

    std::size_t StatusFramesFrom(std::size_t from)
    {
        const auto trace = plc_.Trace();
        std::size_t n = 0;
        for (std::size_t i = from; i < trace.size(); ++i)
            n += !trace[i].frame.empty() && trace[i].frame[0] == 0x09 ? 1 : 0;
        return n;
    }

    platform::QueueDispatcher dispatcher_;
    platform::ScopedScriptedPrompt prompt_;
    View view_;
    fakeplc::FakePlc plc_;
    std::unique_ptr<FrameLink> link_;
    std::unique_ptr<platform::ISettingsStore> prevStore_;
    std::unique_ptr<platform::ITimerService> prevTimers_;
};

TEST_F(StatusPollTimer, APasswordSetWhileTheLinkInformationIsReadKeepsThePollGoing)
{
    link_->OnConnect();
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] { return link_->PlcKind() != kPlcKindNone; }))
        << "connected and identified";
    EXPECT_EQ(PasswordState(), 1);

    // The log-in with the new password refreshes the option page first; the
    // user has just chosen View > PLC link info, whose station change and
    // re-read hold the link information slot when the chain would read it.
    link_->chooseStation = [](const LinkInfo&) -> std::optional<std::uint8_t> { return 2; };
    std::optional<std::size_t> loggedInAt;
    std::uint64_t identifiedAtLogIn = 0;
    view_.onRefresh = [&] {
        if (loggedInAt)
            return;
        loggedInAt = plc_.Trace().size();
        identifiedAtLogIn = link_->IdentificationRepliesDone();
        link_->OnViewPlcLinkInfo();
        EXPECT_NE(link_->Slots()[2], nullptr);
    };
    link_->SetPlcPassword(4321);
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] { return loggedInAt.has_value(); }));
    EXPECT_EQ(prompt_->Shown().at(0).text, "Password set successful.");
    // The station's chain ends with a read of the identification.
    EXPECT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] {
        return StatusFramesFrom(*loggedInAt) >= 1 && link_->IdentificationRepliesDone() > identifiedAtLogIn;
    }))
        << "status polls after the log-in: " << StatusFramesFrom(*loggedInAt);
    EXPECT_EQ(view_.panes[4], "02") << "the station chosen";
}

// The poll's timer ticked as the link was closed. That tick, still queued,
// starts no poll on the next connection: its exchanges keep their order (the
// identification before the first poll), and the controller met there never
// shows as the one before, whose identification the frame still keeps.
TEST_F(StatusPollTimer, ATickQueuedAsTheLinkClosesStartsNoPollOnTheNextConnection)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetIdentification(*fakeplc::IdentificationForModel("rqx40")); });
    link_->OnConnect();
    // Identified, polled, and no exchange on its way: the poll's quiet spell
    // till the next tick, which comes every cycle. Nothing is pumped from
    // here on, so all that can come into the queue is that tick.
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] {
        const auto& slots = link_->Slots();
        return link_->StatusRepliesDone() >= 2 &&
               std::all_of(slots.begin(), slots.end(), [](const auto& r) { return r == nullptr; });
    })) << "identified and polled";
    ASSERT_TRUE(testsupport::SleepUntil([&] { return dispatcher_.Pending() >= 1; }, "the poll timer's tick"));
    const std::string before = view_.panes[1];

    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetIdentification(*fakeplc::IdentificationForModel("rqx42")); });
    const std::uint64_t statuses = link_->StatusRepliesDone();
    const std::uint64_t identifications = link_->IdentificationRepliesDone();
    link_->OnDisconnect();
    const std::size_t from = plc_.Trace().size();
    view_.modelPane.clear();
    link_->OnConnect();
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] {
        return link_->StatusRepliesDone() > statuses && link_->IdentificationRepliesDone() > identifications;
    })) << "identified and polled on the new connection";

    const auto trace = plc_.Trace();
    std::vector<int> commands;
    for (std::size_t i = from; i < trace.size(); ++i)
        commands.push_back(trace[i].frame.empty() ? -1 : trace[i].frame[0]);
    const auto at = [&](int command) { return std::find(commands.begin(), commands.end(), command) - commands.begin(); };
    EXPECT_LT(at(0x01), at(0x09)) << "the identification goes before the first poll";
    EXPECT_EQ(std::count(view_.modelPane.begin(), view_.modelPane.end(), before), 0)
        << "the controller before never shows";
    EXPECT_NE(view_.panes[1], before);
    EXPECT_EQ(link_->PlcKind(), 7);
}

// The reply of a poll the closed link had sent, come as the link closed, is
// not taken for the next connection's: no error box, no failed poll.
TEST_F(StatusPollTimer, AReplyComeAsTheLinkClosesIsNotTakenOnTheNextConnection)
{
    link_->OnConnect();
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] { return link_->StatusRepliesDone() >= 1; }))
        << "identified and polled";
    // The next poll's reply is kept back until the loop no longer runs.
    plc_.TargetFaults({.command = 0x09});
    plc_.SetLateBy(testsupport::kNeverWaitedOut);
    plc_.InjectFault(fakeplc::Fault::LateReply, 1);
    const std::size_t polled = StatusFramesFrom(0);
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] { return StatusFramesFrom(0) > polled; }))
        << "the next poll";
    std::shared_ptr<comm::CPlcRequest> poll;
    for (const auto& r : link_->Slots())
        if (r && r->GetTag() == 35)
            poll = r;
    ASSERT_NE(poll, nullptr);
    plc_.ReleaseLateReplies();
    ASSERT_TRUE(testsupport::SleepUntil([&] { return plc_.LateRepliesSent() >= 1; }, "the poll's reply let go"));
    // Past its worker: the reply is reported, not cancelled, by the close.
    ASSERT_TRUE(testsupport::SleepUntil([&] { return !poll->IsRunning(); }, "the poll's reply"));

    const std::uint64_t statuses = link_->StatusRepliesDone();
    link_->OnDisconnect();
    plc_.ClearFaults();
    const std::size_t from = plc_.Trace().size();
    link_->OnConnect();
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] { return StatusFramesFrom(from) >= 1; }))
        << "a poll on the new connection";
    ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher_, [&] { return link_->StatusRepliesDone() > statuses; }));
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_FALSE(link_->LastPollFailed());
    EXPECT_EQ(link_->StatusRepliesDone(), statuses + 1) << "the poll of the new connection alone";
}

} // namespace
} // namespace korveld::app
