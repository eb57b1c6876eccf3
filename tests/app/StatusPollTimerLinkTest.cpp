// The frame's status poll on the program's own timer service (a thread),
// against the simulated controller over TCP/IP: a password set whose log-in
// ends while View > PLC link info still holds the link information slot
// leaves the poll running.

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

#include <functional>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;

struct View final : IFrameView {
    View() : frame([](const platform::Message&) {}) { panes = {" ", "RQX42", " COM1", "DISCONNECT", "--", " ---- "}; }
    void SetStatusString(int pane, const std::string& text) override { panes[static_cast<std::size_t>(pane)] = text; }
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

} // namespace
} // namespace korveld::app
