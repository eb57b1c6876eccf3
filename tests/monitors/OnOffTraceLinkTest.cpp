// The ON/OFF trace against the simulated controller over TCP/IP: the start
// frame (assembled by hand from the block layout), the polls of the 8 channel
// blocks, what the chart makes of them, and refusals, short replies, a stop,
// a lost link and a closing window.
#include "comm/LinkTestSupport.h"

#include "monitors/COnOffTraceCore.h"
#include "monitors/TraceChartLayout.h"
#include "monitors/TraceStrings.h"
#include "platform/Prompt.h"
#include "tools/fakeplc/FakePlc.h"

#include <algorithm>
#include <thread>

using namespace korveld;
using namespace korveld::comm::testing;
using namespace korveld::monitors;

namespace {

struct Host final : IMonitorHost {
    std::shared_ptr<comm::CPlcPort> port;
    int errors = 0;
    std::vector<std::uint32_t> status;
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> Port() const override { return port; }
    [[nodiscard]] bool IsConnected() const override { return true; }
    void ShowCommError() override { ++errors; }
    void RearmCommError() override {}
    void SetStatus(int, std::uint32_t id) override { status.push_back(id); }
    void SetStatusIdle() override {}
    bool WaitForRequests(const std::atomic<int>& n) override
    {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (n.load() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return n.load() == 0;
    }
};

// Channel 1 X000 (trigger), channel 2 R170, channel 3 D012 (trigger, set
// value 100); 100 ms, AND, front, trace up.
TraceDialogSettings ThreeChannels()
{
    TraceDialogSettings s;
    s.trigger = {1, 0, 1, 0, 0, 0, 0, 0};
    s.address[0] = "X000";
    s.address[1] = "R170";
    s.address[2] = "D012";
    s.setValue[2] = "100";
    s.sampling = 3;
    s.combination = 0;
    s.tracePoint = 0;
    s.timing = 0;
    return s;
}

class OnOffTraceLink : public comm::testing::CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        OnOffTraceRunning() = 0;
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
        core_ = std::make_unique<COnOffTraceCore>(host_);
        TraceConfigBlock block{};
        EncodeTraceConfig(ThreeChannels(), block);
        core_->ApplyConfiguration(ThreeChannels(), block);
    }
    void TearDown() override
    {
        core_->CancelRequestsAndWait();
        core_.reset();
        (void)host_.port->Disconnect();
        plc_.Stop();
        CommFixture::TearDown();
    }
    ::testing::AssertionResult Pump(const std::function<bool()>& pred, const std::string& what = {})
    {
        return testsupport::PumpQueueUntil(Dispatcher(), pred, what);
    }
    // Channel bytes of the 0x1C polls, in order.
    std::vector<int> Polls() const
    {
        std::vector<int> out;
        for (const auto& e : plc_.Trace())
            if (e.frame.size() == 4 && e.frame[0] == 0x1C)
                out.push_back(e.frame[3]);
        return out;
    }
    void Model(const std::function<void(fakeplc::PlcModel&)>& fn) { plc_.WithModel(fn); }
    bool Idle() const { return !core_->AnyRequest() && OnOffTraceRunning() == 0; }
    // The run started after runs_ was noted has ended.
    [[nodiscard]] bool Ended() const { return core_->RunsEnded() > runs_; }
    // Poll frames the controller was sent since the trace was cleared.
    [[nodiscard]] std::size_t PollCount() const { return Polls().size(); }

    fakeplc::FakePlc plc_;
    Host host_;
    platform::ScopedScriptedPrompt prompt_;
    std::unique_ptr<COnOffTraceCore> core_;
    std::uint64_t runs_ = 0;
    std::size_t polls_ = 0;
};

TEST_F(OnOffTraceLink, StartsPollsAndReadsAllEightChannels)
{
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    EXPECT_EQ(OnOffTraceRunning(), 1);
    EXPECT_FALSE(core_->CanStart());
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_TRUE(core_->DataComplete());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(host_.errors, 0);

    const Bytes start = {0x1A, 0x00, 0x2C,
                         0x00, 0x00, 0x00, 0x00, // X000: bit 0, no set value
                         0x08, 0xF0, 0x00, 0x00, // R170: bit 0x08F0
                         0x00, 0x24, 0x00, 0x64, // D012: address 0x0024, 100
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // channels 4-8
                         0x03, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, // kinds
                         0x04, 0x01, 0x01, 0x01};                       // 100 ms, up, AND, front
    const auto trace = plc_.Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().frame, start);
    // Channel 1 answers "not ready" once, then every channel in turn.
    EXPECT_EQ(Polls(), (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 7}));

    // The controller's pattern: bit channel 1 in runs of 2, the word channel from 200 in tens.
    EXPECT_EQ(core_->Data(0).count, 30);
    EXPECT_EQ(core_->Data(0).samples[2], 1);
    EXPECT_EQ(core_->Data(2).samples[3], 230);

    const TraceChart chart = LayoutTraceChart(*core_, 8, 16);
    EXPECT_EQ(chart.gridLines, 30);
    // 30 samples at 100 ms: one column every 4 samples, the last 2 left out.
    EXPECT_EQ(chart.valueColumns, 7);
    // Front at 100 ms: 4 samples before the end.
    EXPECT_EQ(chart.triggerLine, 25);
    const auto trig = std::count_if(chart.lines.begin(), chart.lines.end(),
                                    [](const ChartLine& l) { return l.pen == ChartPen::Trigger; });
    EXPECT_EQ(trig, 1);

    // Reload reads the 8 blocks again from channel 1.
    plc_.ClearTrace();
    ASSERT_TRUE(core_->CanReload());
    runs_ = core_->RunsEnded();
    core_->Reload();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(Polls(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(OnOffTraceLink, SampleCountIsHeldToEighty)
{
    struct Case {
        std::uint16_t reported;
        int stored;
    };
    for (const Case c : {Case{200, 80}, Case{30, 30}, Case{0, 0}}) {
        SCOPED_TRACE(c.reported);
        Model([&](fakeplc::PlcModel& m) { m.OnOffTrace().SetSampleCount(c.reported); });
        runs_ = core_->RunsEnded();
        core_->StartTrace();
        ASSERT_TRUE(Pump([&] { return Ended(); }));
        ASSERT_TRUE(core_->DataComplete());
        EXPECT_EQ(core_->Data(0).count, c.stored);
        EXPECT_EQ(host_.errors, 0);
        // Drawing a count of 0 falls back to 80 grid lines and draws no samples.
        EXPECT_EQ(LayoutTraceChart(*core_, 8, 16).gridLines, c.stored == 0 ? 80 : c.stored);
    }
}

// A block with data cut short anywhere, its header included, is a bad reply:
// one error, the run ends after that poll, nothing is stored.
TEST_F(OnOffTraceLink, AShortDataBlockIsABadReply)
{
    for (const std::size_t length : {6u, 11u, 12u, 20u, 171u}) {
        SCOPED_TRACE(length);
        host_.errors = 0;
        plc_.ClearTrace();
        Model([&](fakeplc::PlcModel& m) {
            m.OnOffTrace().SetPollsBeforeReady(1);
            m.OnOffTrace().SetBlockLength(length);
        });
        runs_ = core_->RunsEnded();
        core_->StartTrace();
        ASSERT_TRUE(Pump([&] { return Ended(); }));
        EXPECT_FALSE(core_->DataComplete());
        EXPECT_EQ(core_->Data(0).count, 0);
        EXPECT_EQ(host_.errors, 1);
        EXPECT_EQ(Polls().size(), 2u); // "not ready", then the short block ends the run
        EXPECT_TRUE(core_->CanStart());
    }
}

// A block that holds data is 172 bytes: a longer one is a bad reply that
// ends the run. "Not ready" is its status byte alone, however long the reply
// that carries it: the channel is polled again and the run goes on.
TEST_F(OnOffTraceLink, OnlyABlockWithDataMustBeWhole)
{
    plc_.TargetFaults({.command = 0x1C});
    Model([&](fakeplc::PlcModel& m) { m.OnOffTrace().SetPollsBeforeReady(0); });
    plc_.InjectFault(fakeplc::Fault::WrongLength, 1);
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_FALSE(core_->DataComplete());
    EXPECT_EQ(host_.errors, 1);
    EXPECT_EQ(Polls().size(), 1u);
    EXPECT_TRUE(core_->CanStart());
    plc_.ClearFaults();

    for (const std::size_t length : {1u, 2u, 12u, 171u, 173u, 300u}) {
        SCOPED_TRACE(length);
        plc_.ClearTrace();
        Model([&](fakeplc::PlcModel& m) {
            m.OnOffTrace().SetPollsBeforeReady(2);
            m.OnOffTrace().SetNotReadyLength(length);
        });
        runs_ = core_->RunsEnded();
        core_->StartTrace();
        ASSERT_TRUE(Pump([&] { return Ended(); }));
        EXPECT_TRUE(core_->DataComplete());
        EXPECT_EQ(host_.errors, 1) << "no error of its own";
        EXPECT_EQ(Polls(), (std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(core_->Data(0).count, 30);
    }
}

TEST_F(OnOffTraceLink, RefusedAndUnusableStartsSayWhy)
{
    Model([](fakeplc::PlcModel& m) { m.OnOffTrace().SetStartRefusal(1); });
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    plc_.InjectFault(fakeplc::Fault::EmptyReply);
    Model([](fakeplc::PlcModel& m) { m.OnOffTrace().SetStartRefusal(0); });
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{str::kTraceConfigFailed, str::kTraceCannotUse}));
    EXPECT_EQ(host_.status, (std::vector<std::uint32_t>{str::kTraceConfigFailed, str::kTraceCannotUse}));
    EXPECT_FALSE(core_->Started());
    EXPECT_TRUE(Polls().empty());
    EXPECT_EQ(host_.errors, 0);
}

TEST_F(OnOffTraceLink, StopEndsTheRunAtTheNextReplyAndIsForgottenByTheNextStart)
{
    Model([](fakeplc::PlcModel& m) { m.OnOffTrace().SetPollsBeforeReady(1000000); });
    runs_ = core_->RunsEnded();
    polls_ = PollCount();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return PollCount() > polls_; }, "the run polling"));
    core_->StopTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_FALSE(core_->DataComplete());
    EXPECT_TRUE(core_->CanStart());

    // A stop whose run then fails stays set; the next start must still run to the end.
    runs_ = core_->RunsEnded();
    polls_ = PollCount();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return PollCount() > polls_; }, "the run polling"));
    // Every reply from now on echoes another command; once a request has
    // come after that, the replies before it have been taken. (The request
    // on its way when the fault is armed may take it first: then the run has
    // failed already and no request follows.)
    plc_.InjectFault(fakeplc::Fault::WrongEcho, 1000);
    const std::size_t armed = plc_.RequestCount();
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(),
                                            [&] { return plc_.RequestCount() > armed || host_.errors > 0; }));
    core_->StopTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_EQ(host_.errors, 1);
    plc_.ClearFaults();
    Model([](fakeplc::PlcModel& m) { m.OnOffTrace().SetPollsBeforeReady(2); });
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    EXPECT_TRUE(core_->DataComplete());
}

// The controller goes away during the start, or during the polls.
TEST_F(OnOffTraceLink, ALostLinkDuringTheStartReportsOnceAndLeavesNoRequest)
{
    plc_.Stop();
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    testsupport::PumpQueueFor(Dispatcher(), 200ms); // a second error that must not come
    EXPECT_EQ(host_.errors, 1);
    EXPECT_EQ(core_->Counter()->load(), 0);
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_TRUE(core_->CanStart());
}

TEST_F(OnOffTraceLink, ALostLinkDuringThePollsReportsOnceAndLeavesNoRequest)
{
    Model([](fakeplc::PlcModel& m) { m.OnOffTrace().SetPollsBeforeReady(1000000); });
    runs_ = core_->RunsEnded();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return Polls().size() >= 3; }));
    plc_.Stop();
    ASSERT_TRUE(Pump([&] { return Ended(); }));
    testsupport::PumpQueueFor(Dispatcher(), 200ms); // a second error that must not come
    EXPECT_EQ(host_.errors, 1);
    EXPECT_EQ(core_->Counter()->load(), 0);
    EXPECT_TRUE(core_->CanStart());
}

TEST_F(OnOffTraceLink, AClosingWindowWaitsForItsRequestAndShowsNoError)
{
    // The silent controller is never waited out here, however busy the machine.
    host_.port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
    // A controller never ready keeps the run polling: a run that read its 8
    // blocks before the silence would send nothing more to go unanswered.
    Model([](fakeplc::PlcModel& m) { m.OnOffTrace().SetPollsBeforeReady(1000000); });
    runs_ = core_->RunsEnded();
    polls_ = PollCount();
    core_->StartTrace();
    ASSERT_TRUE(Pump([&] { return PollCount() > polls_; }, "the run polling"));
    // The request on its way may be heard before the silence or in it: the
    // one to wait for is the first that goes unanswered.
    plc_.SilenceFor(testsupport::kNeverWaitedOut);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] {
        const auto trace = plc_.Trace();
        return !trace.empty() && !trace.back().answered;
    })) << "a poll is out, unanswered";
    core_->CancelRequestsAndWait();
    EXPECT_EQ(core_->Counter()->load(), 0) << "the cancel woke the worker";
    Dispatcher().PumpAll();
    EXPECT_EQ(host_.errors, 0);
    EXPECT_TRUE(prompt_->Shown().empty());
    core_.reset();
    EXPECT_EQ(OnOffTraceRunning(), 0);
    core_ = std::make_unique<COnOffTraceCore>(host_);
}

} // namespace
