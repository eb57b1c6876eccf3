// The controller information dialogs' requests against the simulated
// controller over TCP/IP: the frames they send (written out by hand from the
// command layouts), the replies they take, and what a lost link does to them.
#include "comm/LinkTestSupport.h"
#include "support/ControllerClock.h"

#include "monitors/CIndirectMonitorCore.h"
#include "monitors/CKeepRegisterCore.h"
#include "monitors/CPlcCalendarCore.h"
#include "monitors/CPlcErrorInfoCore.h"
#include "monitors/MonitorStrings.h"
#include "platform/Prompt.h"
#include "tools/fakeplc/FakePlc.h"

#include <algorithm>
#include <string>
#include <thread>

using namespace korveld;
using namespace korveld::comm::testing;
using namespace korveld::monitors;
using fakeplc::Area;

namespace {

struct Host final : IMonitorHost {
    std::shared_ptr<comm::CPlcPort> port;
    bool connected = true;
    int errors = 0;
    int rearms = 0;
    std::vector<std::uint32_t> status;
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> Port() const override { return port; }
    [[nodiscard]] bool IsConnected() const override { return connected; }
    void ShowCommError() override { ++errors; }
    void RearmCommError() override { ++rearms; }
    void SetStatus(int pane, std::uint32_t id) override { status.push_back(id); }
    void SetStatusIdle() override {}
    bool WaitForRequests(const std::atomic<int>& n) override
    {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (n.load() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return n.load() == 0;
    }
};

class MonitorLink : public comm::testing::CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        const std::uint16_t p = plc_.StartTcp();
        ASSERT_NE(p, 0) << plc_.LastError();
        comm::State().tcpHeaderMode = 0;
        comm::State().SetRemote("127.0.0.1", p);
        host_.port = std::make_shared<comm::CPlcPort>("TCPIP");
        // A reply time-out no working exchange reaches: no test here waits a
        // silent controller out.
        host_.port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
        ASSERT_EQ(host_.port->Connect(window_.Id()), 1);
        ASSERT_EQ(window_.WaitFor(comm::kMsgConnectResult), 1u);
        plc_.ClearTrace();
    }
    void TearDown() override
    {
        (void)host_.port->Disconnect();
        plc_.Stop();
        CommFixture::TearDown();
    }
    ::testing::AssertionResult Pump(const std::function<bool()>& pred, const std::string& what = {})
    {
        return testsupport::PumpQueueUntil(Dispatcher(), pred, what);
    }
    [[nodiscard]] bool Sent(const Bytes& frame) const
    {
        const auto trace = plc_.Trace();
        return std::any_of(trace.begin(), trace.end(), [&](const auto& e) { return e.frame == frame; });
    }
    [[nodiscard]] std::size_t SentCommand(std::uint8_t cmd) const
    {
        const auto trace = plc_.Trace();
        return static_cast<std::size_t>(
            std::count_if(trace.begin(), trace.end(), [&](const auto& e) { return !e.frame.empty() && e.frame[0] == cmd; }));
    }

    std::string Dump() const
    {
        std::string out;
        auto trace = plc_.Trace();
        for (std::size_t i = trace.size() > 12 ? trace.size() - 12 : 0; i < trace.size(); ++i) {
            for (auto b : trace[i].frame) {
                char t[4];
                std::snprintf(t, sizeof t, "%02X ", b);
                out += t;
            }
            out += "| ";
        }
        return out;
    }
    fakeplc::FakePlc plc_;
    Host host_;
    platform::ScopedScriptedPrompt prompt_;
};

TEST_F(MonitorLink, IndirectMonitorFollowsThePointedRegister)
{
    const std::uint8_t pointer[] = {0x00, 0x20}; // D010's monitor address, in D100 (byte 0x100)
    const std::uint8_t value[] = {0x00, 0xFF};
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x100, pointer));
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x20, value));
    std::string set, indirect, data;
    bool hex = false;
    CIndirectMonitorCore core(host_);
    core.showSetRegister = [&](const std::string& t) { set = t; };
    core.showIndirectRegister = [&](const std::string& t) { indirect = t; };
    core.showData = [&](const std::string& t) { data = t; };
    core.isHex = [&] { return hex; };
    ASSERT_TRUE(core.Set("d100"));
    EXPECT_EQ(set, "D100");
    ASSERT_TRUE(Pump([&] { return data == "00255"; })) << data << " " << indirect << " " << Dump();
    EXPECT_EQ(indirect, "D010");
    hex = true;
    ASSERT_TRUE(Pump([&] { return data == "00FFH"; }));
    const std::uint8_t changed[] = {0x12, 0x34};
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x20, changed));
    ASSERT_TRUE(Pump([&] { return data == "1234H"; })) << data << " " << indirect << " " << Dump();
    EXPECT_TRUE(Sent({0x01, 0x00, 0x05, 0x01, 0x00, 0x00, 0x02, 0x00}));
    EXPECT_TRUE(Sent({0x01, 0x00, 0x05, 0x00, 0x20, 0x00, 0x02, 0x00}));
    // A value that names no register.
    const std::uint8_t nothing[] = {0xFF, 0xFF};
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x100, nothing));
    ASSERT_TRUE(Pump([&] { return indirect == "****" && data == "****"; }));
    EXPECT_TRUE(core.IsPolling());
    core.StopAndWait();
    EXPECT_EQ(core.Counter()->load(), 0);
    EXPECT_EQ(host_.errors, 0);
}

TEST_F(MonitorLink, IndirectMonitorRefusesAnUnknownRegister)
{
    CIndirectMonitorCore core(host_);
    EXPECT_FALSE(core.Set("D10000"));
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kIllegalAddress});
    EXPECT_FALSE(core.IsPolling());
    EXPECT_EQ(plc_.RequestCount(), 0u);
}

TEST_F(MonitorLink, IndirectMonitorPausesWhileTheLinkIsDownAndSaysNothing)
{
    std::string indirect, data;
    int shown = 0;
    CIndirectMonitorCore core(host_);
    core.showIndirectRegister = [&](const std::string& t) { indirect = t; };
    core.showData = [&](const std::string& t) {
        data = t;
        ++shown;
    };
    ASSERT_TRUE(core.Set("D100"));
    ASSERT_TRUE(Pump([&] { return data == "00000"; }));
    const std::uint64_t failed = core.Failures();
    plc_.Stop();
    host_.connected = false;
    ASSERT_TRUE(Pump([&] { return core.Failures() > failed; }, "a failed read"));
    EXPECT_TRUE(core.IsPaused());
    const int shownBefore = shown;
    const std::size_t seen = plc_.RequestCount();
    for (int i = 0; i < 5; ++i)
        core.Tick();
    testsupport::PumpQueueFor(Dispatcher(), 200ms); // what must not come
    // The failed reads show nothing: the last values stay, no box opens.
    EXPECT_EQ(indirect, "D000");
    EXPECT_EQ(data, "00000");
    EXPECT_EQ(shown, shownBefore);
    EXPECT_EQ(host_.errors, 0);
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_EQ(plc_.RequestCount(), seen);
    core.StopAndWait();
    EXPECT_EQ(core.Counter()->load(), 0);
}

TEST_F(MonitorLink, KeepRegisterReadChangeAndWrite)
{
    const std::uint8_t keep[] = {0x40, 0xFF, 0x27, 0x33, 0xFF};
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0x930, keep));
    std::optional<KeepSetting> shown;
    int ended = 0;
    CKeepRegisterCore core(host_, false);
    core.showSetting = [&](const KeepSetting& s) { shown = s; };
    core.end = [&](int code) { ended = code; };
    core.Start();
    ASSERT_TRUE(Pump([&] { return shown.has_value(); }));
    EXPECT_TRUE(Sent({0x01, 0x00, 0x05, 0x09, 0x30, 0x00, 0x0E, 0x01}));
    EXPECT_EQ(shown->texts[0], "40");
    EXPECT_EQ(shown->flags[1], 0);
    KeepSetting typed = *shown;
    typed.flags[1] = 1;
    typed.texts[1] = "f7";
    ASSERT_TRUE(core.Ok(typed));
    ASSERT_TRUE(Pump([&] { return ended != 0; })) << Dump() << prompt_->ShownIds().size();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(Sent({0x09, 0x00, 0x00})) << Dump();
    EXPECT_TRUE(Sent({0x06, 0x00, 0x0A, 0x09, 0x30, 0x40, 0x09, 0x31, 0xF7, 0x09, 0x32, 0x27, 0x01}));
    EXPECT_TRUE(Sent({0x0D, 0x00, 0x00}));
    EXPECT_EQ(SentCommand(0x0B), 0u); // a stopped controller is written at once
    EXPECT_EQ(plc_.ReadArea(Area::System, 0x930, 5), (Bytes{0x40, 0xF7, 0x27, 0x33, 0xFF}));
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kKeepFinishedMessage});
    EXPECT_EQ(host_.status, std::vector<std::uint32_t>{str::kKeepFinishedStatus});
}

TEST_F(MonitorLink, KeepRegisterStopsARunningControllerOnlyWhenAsked)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    int ended = 0;
    bool read = false;
    CKeepRegisterCore core(host_, true);
    core.showSetting = [&](const KeepSetting&) { read = true; };
    core.end = [&](int code) { ended = code; };
    core.Start();
    ASSERT_TRUE(Pump([&] { return read; }));
    KeepSetting typed;
    typed.flags = {1, 0, 0, 1, 0};
    typed.texts = {"5", "", "", "a3", ""};
    prompt_->Answer(platform::kIdNo);
    const std::size_t asked = prompt_->Shown().size();
    ASSERT_TRUE(core.Ok(typed));
    ASSERT_TRUE(Pump([&] { return prompt_->Shown().size() > asked; }, "the question"));
    EXPECT_FALSE(core.IsBusy());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(prompt_->Shown().back().stringId, str::kStopToTranslate);
    EXPECT_EQ(prompt_->Shown().back().defaultResult, platform::kIdNo);
    EXPECT_EQ(SentCommand(0x0B) + SentCommand(0x06), 0u);
    // Refused starts: the focus goes to the family, nothing is sent.
    int focus = -1;
    core.focusFamily = [&](int f) { focus = f; };
    KeepSetting bad = typed;
    bad.texts[0] = "78";
    EXPECT_FALSE(core.Ok(bad));
    EXPECT_EQ(focus, 0);
    prompt_->Answer(platform::kIdYes);
    ASSERT_TRUE(core.Ok(typed));
    ASSERT_TRUE(Pump([&] { return ended != 0; }));
    EXPECT_TRUE(Sent({0x0B, 0x00, 0x01, 0x03}));
    EXPECT_TRUE(Sent({0x06, 0x00, 0x10, 0x09, 0x30, 0x55, 0x09, 0x31, 0xFF, 0x09, 0x32, 0xFF, 0x09, 0x33, 0xA3,
                      0x09, 0x34, 0xFF, 0x01}));
    EXPECT_EQ(plc_.ReadArea(Area::System, 0x930, 5), (Bytes{0x55, 0xFF, 0xFF, 0xA3, 0xFF}));
}

TEST_F(MonitorLink, KeepRegisterRefusedCommitAndShortReply)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetCommandRefusal(0x0D, 1); });
    int ended = 0;
    bool read = false;
    {
        CKeepRegisterCore core(host_, false);
        core.showSetting = [&](const KeepSetting&) { read = true; };
        core.end = [&](int code) { ended = code; };
        core.Start();
        ASSERT_TRUE(Pump([&] { return read; }));
        KeepSetting typed;
        typed.flags = {0, 0, 0, 0, 0};
        ASSERT_TRUE(core.Ok(typed));
        ASSERT_TRUE(Pump([&] { return ended != 0; }));
    }
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kKeepFailedMessage});
    EXPECT_EQ(host_.status, std::vector<std::uint32_t>{str::kKeepFailedStatus});
    EXPECT_EQ(host_.errors, 0);
    // The keep bytes read back empty: the dialog ends with the error box.
    plc_.InjectFault(fakeplc::Fault::EmptyReply);
    ended = 0;
    read = false;
    CKeepRegisterCore core(host_, true);
    core.showSetting = [&](const KeepSetting&) { read = true; };
    core.end = [&](int code) { ended = code; };
    core.Start();
    ASSERT_TRUE(Pump([&] { return ended != 0; }));
    EXPECT_FALSE(read);
    EXPECT_EQ(host_.errors, 1);
}

TEST_F(MonitorLink, CalendarShowsAndSetsTheClock)
{
    using namespace std::chrono;
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.SetCalendar(sys_days(year(1998) / 7 / 2) + hours(15) + minutes(30) + seconds(30));
    });
    std::string clock;
    int ended = 0;
    CPlcCalendarCore core(host_);
    core.showClock = [&](const std::string& t) { clock = t; };
    core.end = [&](int c) { ended = c; };
    core.Start();
    // The controller's clock runs on from the time set, however late the read.
    ASSERT_TRUE(Pump([&] { return !clock.empty(); }, "the clock shown"));
    EXPECT_GE(clock, "98  /  07  /  02   15  :  30  :  30 ");
    EXPECT_LE(clock, testsupport::ControllerClockText(plc_));
    EXPECT_TRUE(Sent({0x21, 0x00, 0x00}));
    // An invalid date is refused with its message and sends nothing.
    int focus = -1;
    core.focusField = [&](int f) { focus = f; };
    EXPECT_FALSE(core.Write({"25", "2", "29", "0", "0", "0"}, false));
    EXPECT_EQ(focus, 2);
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kDateIllegal});
    EXPECT_EQ(SentCommand(0x20), 0u);
    const std::size_t told = host_.status.size();
    ASSERT_TRUE(core.Write({"26", "12", "31", "23", "59", "59"}, false));
    ASSERT_TRUE(Pump([&] { return host_.status.size() > told; }, "the write's answer"));
    EXPECT_TRUE(Sent({0x20, 0x00, 0x06, 0x26, 0x12, 0x31, 0x23, 0x59, 0x59}));
    EXPECT_EQ(host_.status.back(), str::kDateUpdated);
    ASSERT_TRUE(Pump([&] { return clock.rfind("26  /  12  /  31   23  :  59", 0) == 0 || clock.rfind("27", 0) == 0; }));
    // A refused write is reported and the dialog stays; OK's write closes it.
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetCommandRefusal(0x20, 1); });
    prompt_->Clear();
    ASSERT_TRUE(core.Write({"26", "1", "1", "0", "0", "0"}, true));
    ASSERT_TRUE(Pump([&] { return ended != 0; }));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kDateSettingFailed});
    core.StopAndWait();
    EXPECT_EQ(core.Counter()->load(), 0);
    EXPECT_EQ(host_.errors, 0);
}

TEST_F(MonitorLink, CalendarEndsOnALostLink)
{
    std::string clock;
    int ended = 0;
    CPlcCalendarCore core(host_);
    core.showClock = [&](const std::string& t) { clock = t; };
    core.end = [&](int c) { ended = c; };
    core.Start();
    ASSERT_TRUE(Pump([&] { return !clock.empty(); }));
    plc_.Stop();
    ASSERT_TRUE(Pump([&] { return ended != 0; }));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(host_.errors, 1);
    core.StopAndWait();
    EXPECT_EQ(core.Counter()->load(), 0);
}

TEST_F(MonitorLink, ClosingCancelsARequestTheControllerDoesNotAnswer)
{
    std::string clock;
    int ended = 0;
    CPlcCalendarCore core(host_);
    core.showClock = [&](const std::string& t) { clock = t; };
    core.end = [&](int c) { ended = c; };
    // The silent controller is never waited out here, however busy the machine.
    host_.port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
    core.Start();
    ASSERT_TRUE(Pump([&] { return !clock.empty(); }));
    // The request on its way may be heard before the silence or in it: the
    // one to wait for is the first that goes unanswered.
    plc_.SilenceFor(testsupport::kNeverWaitedOut);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] {
        const auto trace = plc_.Trace();
        return !trace.empty() && !trace.back().answered;
    })) << "a read is out, unanswered";
    core.StopAndWait();
    EXPECT_EQ(core.Counter()->load(), 0) << "the cancel woke the worker";
    EXPECT_EQ(ended, 2);
    Dispatcher().PumpAll();
    EXPECT_EQ(host_.errors, 0);
}

TEST_F(MonitorLink, ErrorInformationShowsAndClears)
{
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.SetErrorWord(1u << 4);
        m.StatusExtra()[2] = 0x00;
        m.StatusExtra()[3] = 0x1D;
    });
    int shown = 0;
    CPlcErrorInfoCore core(host_);
    core.showItems = [&] { ++shown; };
    core.RequestErrorStatus();
    ASSERT_TRUE(Pump([&] { return shown == 1; }));
    EXPECT_EQ(core.Selected(), 17);
    EXPECT_EQ(ExplainErrorItem(core.Status(), core.Selected()).detail, "Rack number   : 3  Card number   : 5");
    core.ClearSelected();
    ASSERT_TRUE(Pump([&] { return shown == 2; }));
    EXPECT_TRUE(Sent({0x0E, 0x00, 0x01, 20}));
    EXPECT_EQ(core.Selected(), -1);
    EXPECT_TRUE(prompt_->ShownIds().empty());
    EXPECT_EQ(host_.errors, 0);
}

TEST_F(MonitorLink, ErrorInformationRefusedClears)
{
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.SetErrorWord(1u << 3);
        m.SetCommandRefusal(0x0C, 1);
    });
    int shown = 0;
    CPlcErrorInfoCore core(host_);
    core.showItems = [&] { ++shown; };
    core.RequestErrorStatus();
    ASSERT_TRUE(Pump([&] { return shown == 1; }));
    ASSERT_EQ(core.Selected(), 16);
    prompt_->Answer(platform::kIdYes);
    core.ClearSelected();
    ASSERT_TRUE(Pump([&] { return shown == 2; }));
    EXPECT_TRUE(Sent({0x0C, 0x00, 0x01, 0x02}));
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{str::kClearBackupQuestion, str::kErrorClearFailed}));
    EXPECT_EQ(prompt_->Shown().front().defaultResult, platform::kIdNo);
    EXPECT_EQ(host_.errors, 0);
    EXPECT_EQ(host_.status, std::vector<std::uint32_t>{str::kErrorClearFailed});
    // A clear the controller refuses with 1.
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.SetErrorWord(0);
        m.SetAlarmWord(1u << 2);
        m.SetCommandRefusal(0x0E, 1);
    });
    core.RequestErrorStatus();
    ASSERT_TRUE(Pump([&] { return shown == 3; }));
    ASSERT_EQ(core.Selected(), 2);
    prompt_->Clear();
    core.ClearSelected();
    ASSERT_TRUE(Pump([&] { return shown == 4; }));
    EXPECT_TRUE(Sent({0x0E, 0x00, 0x01, 0x02}));
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kErrorClearFailed});
    core.StopAndWait();
    EXPECT_EQ(core.Counter()->load(), 0);
}

} // namespace
