// The configuration dialog's baud switch against the simulated controller on
// a pty: the speed byte read, the bit written, the program's rate following,
// and the refusals and failures.
#include "app/link/ConfigurationBaudSwitch.h"
#include "support/TestDispatcher.h"
#include "app/link/FrameLink.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "tools/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;

struct Frame final : IFrameView {
    void SetStatusString(int pane, const std::string& text) override
    {
        if (pane == 0)
            pane0 = text;
    }
    [[nodiscard]] std::string GetStatusText(int) const override { return pane0; }
    void SetUserMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return 0; }
    std::string pane0;
};

class BaudSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        prevStore_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        platform::SetDispatcher(&dispatcher_);
        comm::State().Reset();
        plc_ = std::make_unique<fakeplc::FakePlc>();
        fakeplc::PtyOptions p;
        p.matchLineSpeed = true; // a program at the wrong rate is not heard
        auto path = plc_->StartPty(p);
        ASSERT_TRUE(path) << plc_->LastError();
        platform::SettingsStore().WriteText("ComDevice7", *path);
        port_ = comm::CreateComPort("COM7", 9600);
        ASSERT_NE(port_, nullptr);
        // Only a hung exchange reaches the deadline; the failure test sets
        // one it meets.
        port_->SetTimeoutConstant(testsupport::kHangGuardMs);
    }
    void TearDown() override
    {
        sw_.reset();
        if (port_)
            (void)port_->Disconnect();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        dispatcher_.PumpAll();
        plc_.reset();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(prevStore_));
        comm::State().Reset();
    }
    // The switch started on a cleared prompt has ended: each end shows its box.
    ::testing::AssertionResult Done()
    {
        return testsupport::PumpQueueUntil(dispatcher_, [this] { return !prompt_->Shown().empty() && *sw_->Counter() == 0; },
                                           "the switch's box");
    }
    std::vector<fakeplc::Bytes> Frames()
    {
        std::vector<fakeplc::Bytes> r;
        for (const auto& e : plc_->Trace())
            r.push_back(e.frame);
        return r;
    }
    std::uint8_t SpeedByte() { return plc_->ReadArea(fakeplc::Area::Register, 0x31E0, 1).at(0); }

    platform::QueueDispatcher dispatcher_;
    platform::ScopedScriptedPrompt prompt_;
    Frame frame_;
    std::unique_ptr<fakeplc::FakePlc> plc_;
    std::shared_ptr<comm::CPlcPort> port_;
    std::unique_ptr<ConfigurationBaudSwitch> sw_ = std::make_unique<ConfigurationBaudSwitch>(&frame_);
    std::unique_ptr<platform::ISettingsStore> prevStore_;
};

TEST_F(BaudSwitch, TogglesTheControllerAndTheConnectionBetween9600And19200)
{
    // Other bits of the speed byte are kept: only bit 7 is written.
    ASSERT_TRUE(plc_->WriteArea(fakeplc::Area::Register, 0x31E0, std::vector<std::uint8_t>{0x05}));
    struct Round {
        std::uint8_t bitByte; // the SetBit data byte: bit 7 in bits 3-5, the value in bit 6
        std::uint8_t speedAfter;
        int rate;
        const char* text;
    } rounds[] = {
        {0x78, 0x85, 19200, "Changed PLC comm. baudrate to 19200 bps."},
        {0x38, 0x05, 9600, "Changed PLC comm. baudrate to 9600 bps."},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.rate);
        plc_->ClearTrace();
        prompt_->Clear();
        sw_->Run(2, port_);
        ASSERT_TRUE(Done());
        EXPECT_EQ(Frames(), (std::vector<fakeplc::Bytes>{{0x02, 0, 3, 0x31, 0xE0, 0},
                                                         {0x07, 0, 4, 0x31, 0xE0, r.bitByte, 0}}));
        EXPECT_EQ(SpeedByte(), r.speedAfter);
        EXPECT_EQ(port_->GetBaudRate(), r.rate);
        EXPECT_EQ(plc_->LineBaud(), static_cast<unsigned>(r.rate));
        EXPECT_EQ(frame_.pane0, r.text);
        ASSERT_EQ(prompt_->Shown().size(), 1u);
        EXPECT_EQ(prompt_->Shown()[0].text, r.text);
        EXPECT_EQ(prompt_->Shown()[0].icon, platform::PromptIcon::Information);
        EXPECT_FALSE(port_->IsConnected());
    }
}

TEST_F(BaudSwitch, OtherKindsAndAMissingConnectionAreRefused)
{
    for (int kind : {3, 4, 8, -1}) {
        prompt_->Clear();
        sw_->Run(kind, port_);
        ASSERT_EQ(prompt_->Shown().size(), 1u) << kind;
        EXPECT_EQ(prompt_->Shown()[0].text, "Cannot use this function now.");
    }
    prompt_->Clear();
    sw_->Run(2, nullptr); // the other COM port's name gave no connection
    ASSERT_EQ(prompt_->Shown().size(), 1u);
    EXPECT_EQ(prompt_->Shown()[0].text, "Cannot use this function now.");
    EXPECT_FALSE(sw_->IsPending());
    EXPECT_EQ(plc_->RequestCount(), 0u);
}

TEST_F(BaudSwitch, AFailedReadShowsTheErrorBoxUnlessTheDialogCloses)
{
    port_->SetTimeoutConstant(700);
    plc_->SilenceFor(testsupport::kNeverWaitedOut);
    sw_->Run(2, port_);
    ASSERT_TRUE(Done());
    ASSERT_EQ(prompt_->Shown().size(), 1u);
    EXPECT_EQ(prompt_->Shown()[0].text, "Communication error.\n\n Confirm cable connection and comm. port setting.");
    EXPECT_EQ(frame_.pane0, "Communication error");
    EXPECT_FALSE(port_->IsConnected());
    EXPECT_EQ(port_->GetBaudRate(), 9600);
    for (const auto& f : Frames())
        EXPECT_NE(f.at(0), 0x07) << "no bit written after a failed read";

    // Closing while the read waits: Close returns with the worker ended, and no box.
    prompt_->Clear();
    comm::State().errorBoxShown = 0;
    sw_->Run(2, port_);
    ASSERT_TRUE(sw_->IsPending());
    sw_->Close();
    EXPECT_EQ(*sw_->Counter(), 0);
    dispatcher_.PumpAll();
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_EQ(port_->GetBaudRate(), 9600);
}

} // namespace
} // namespace korveld::app
