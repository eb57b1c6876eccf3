// The hold monitor's capture run against the simulated controller over
// TCP/IP: the arm and result frames (written out by hand from the command
// layouts), the held states taken from the replies, Break, bad replies, a
// controller that goes away and a window that closes mid-run.
#include "comm/LinkTestSupport.h"

#include "HoldMonitorFixture.h"
#include "ladder/CContactCell.h"
#include "ladder/CLadderCircuit.h"
#include "ladder/CLadderRow.h"
#include "ladder/COutputBox.h"
#include "monitors/CDocHoldMonitor.h"
#include "monitors/CHoldMonitorViewCore.h"
#include "monitors/HoldMonitorStrings.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "tools/fakeplc/FakePlc.h"

#include <algorithm>

using namespace korveld;
using namespace korveld::comm::testing;
using namespace korveld::monitors;

namespace {

const Bytes kPoll = {0x1F, 0x00, 0x02, 0x01, 0x00};

std::string Dump(const fakeplc::FakePlc& plc)
{
    std::string out;
    for (const auto& e : plc.Trace()) {
        for (auto b : e.frame) {
            char t[4];
            std::snprintf(t, sizeof t, "%02X ", b);
            out += t;
        }
        out += "| ";
    }
    return out;
}

class HoldLink : public comm::testing::CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        ASSERT_TRUE(plcdef::PlcConfigList().SelectConnectedConfig(""));
        HoldMonitorRunning() = 0;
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
        ASSERT_EQ(doc_.LoadProgramImage(monitors::test::HoldProgramImage(), 0xFFFF), monitors::HoldLoad::Loaded);
        core_->InitialUpdate(40, 30, 13, 500);
        (void)doc_.SetTrigger("X001", 0);
        for (std::uint32_t c : {0u, 1u, 3u}) {
            host_.circuits.push_back(c);
            ASSERT_TRUE(core_->SetCircuitAtCursor());
        }
        plc_.ClearTrace();
    }
    void TearDown() override
    {
        core_.reset();
        (void)host_.port->Disconnect();
        plc_.Stop();
        CommFixture::TearDown();
    }
    ::testing::AssertionResult Pump(const std::function<bool()>& pred, const std::string& what = {})
    {
        return testsupport::PumpQueueUntil(Dispatcher(), pred, what);
    }
    [[nodiscard]] std::vector<Bytes> Frames() const
    {
        std::vector<Bytes> f;
        for (const auto& e : plc_.Trace())
            f.push_back(e.frame);
        return f;
    }
    [[nodiscard]] int Polls()
    {
        int n = 0;
        plc_.WithModel([&](fakeplc::PlcModel& m) { n = m.Hold().Polls(); });
        return n;
    }
    void Capture()
    {
        plc_.WithModel([](fakeplc::PlcModel& m) { m.Hold().Trigger(); });
    }
    // The run started after `before` runs had ended has ended too.
    [[nodiscard]] bool Ended(std::uint64_t before) const { return core_->RunsEnded() > before; }
    [[nodiscard]] bool Shown(std::uint32_t id) const { return host_.status.end() != std::find(host_.status.begin(), host_.status.end(), id); }

    fakeplc::FakePlc plc_;
    monitors::test::ViewHost host_;
    CDocHoldMonitor doc_;
    std::unique_ptr<CHoldMonitorViewCore> core_ = std::make_unique<CHoldMonitorViewCore>(doc_, host_);
    platform::ScopedScriptedPrompt prompt_;
};

ladder::CLadderRow& Row(CDocHoldMonitor& doc, int slot, int row)
{
    return *doc.Display()->GetCircuit(slot)->GetRow(static_cast<std::size_t>(row));
}

TEST_F(HoldLink, ArmsPollsAndReadsEachHeldCircuitInTwoHalves)
{
    // Circuit 0: X000 on, Y010 on; circuit 1: X001 on, X002 off, Y011 off;
    // circuit 3: X005 off, Y014 off.
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.Hold().SetHeldWords(0, 0, {1, 1});
        m.Hold().SetHeldWords(1, 0, {1, 0, 0});
        m.Hold().SetHeldWords(2, 0, {0, 0});
    });
    ASSERT_TRUE(core_->CanStartTrace());
    const std::uint64_t runs = core_->RunsEnded();
    core_->OnStartTrace();
    EXPECT_EQ(HoldMonitorRunning(), 1);
    ASSERT_TRUE(Pump([&] { return Polls() >= 3; })) << Dump(plc_);
    EXPECT_TRUE(core_->IsTracing());
    EXPECT_TRUE(Shown(str::kTracingStatus));
    Capture();
    ASSERT_TRUE(Pump([&] { return Ended(runs); })) << Dump(plc_);

    // Trigger X001 (0x0001), circuits 0, 1 and 3, the rising edge (1).
    const Bytes arm = {0x1E, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x01};
    const std::vector<Bytes> reads = {{0x1F, 0x00, 0x02, 0x01, 0x00}, {0x1F, 0x00, 0x02, 0x01, 0x01},
                                      {0x1F, 0x00, 0x02, 0x02, 0x00}, {0x1F, 0x00, 0x02, 0x02, 0x01},
                                      {0x1F, 0x00, 0x02, 0x03, 0x00}, {0x1F, 0x00, 0x02, 0x03, 0x01}};
    const auto frames = Frames();
    ASSERT_GE(frames.size(), 1u + 3u + 6u);
    EXPECT_EQ(frames.front(), arm);
    // Polls of block 1 half 0 until the capture, then the six halves, then nothing.
    const std::vector<Bytes> tail(frames.end() - 6, frames.end());
    EXPECT_EQ(tail, reads);
    EXPECT_TRUE(std::all_of(frames.begin() + 1, frames.end() - 6, [](const Bytes& f) { return f == kPoll; }));

    EXPECT_TRUE(core_->ResultsShown());
    EXPECT_EQ(core_->BlockIndex(), 0);
    EXPECT_EQ(HoldMonitorRunning(), 0);
    EXPECT_EQ(Row(doc_, 0, 0).GetCell(0)->HorizontalState(), 1);
    EXPECT_EQ(Row(doc_, 0, 0).Box()->State(), 1);
    EXPECT_EQ(Row(doc_, 1, 0).GetCell(0)->HorizontalState(), 1);
    EXPECT_EQ(Row(doc_, 1, 0).GetCell(1)->HorizontalState(), 0);
    EXPECT_EQ(Row(doc_, 1, 0).Box()->State(), 0);
    EXPECT_EQ(Row(doc_, 2, 0).GetCell(0)->HorizontalState(), 0);
    EXPECT_TRUE(Shown(str::kHoldFinishedStatus));
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kHoldFinishedMessage});
    EXPECT_EQ(host_.tops, 1);
    EXPECT_EQ(host_.errors, 0);
}

TEST_F(HoldLink, NeverTriggeredPollsUntilBreak)
{
    const std::uint64_t runs = core_->RunsEnded();
    core_->OnStartTrace();
    ASSERT_TRUE(Pump([&] { return Polls() >= 3; }));
    core_->OnBreakTrace(); // sends nothing: the next not-ready reply ends the run
    ASSERT_TRUE(Pump([&] { return Ended(runs); }));
    EXPECT_TRUE(Shown(str::kHoldStoppedStatus));
    EXPECT_FALSE(core_->BreakRequested());
    EXPECT_FALSE(core_->IsStarted());
    EXPECT_EQ(HoldMonitorRunning(), 0);
    const auto frames = Frames();
    EXPECT_TRUE(std::all_of(frames.begin() + 1, frames.end(), [](const Bytes& f) { return f == kPoll; }));
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_EQ(host_.errors, 0);
}

// A break asked for while the halves were read is not left to stop the next run.
TEST_F(HoldLink, StartForgetsABreakOfTheRunBefore)
{
    const std::uint64_t runs = core_->RunsEnded();
    core_->OnStartTrace();
    ASSERT_TRUE(Pump([&] { return Polls() >= 1; }));
    // The halves' read can pass in one pump: the break comes with the reply
    // to block 1's second half, which the view asks for only once it has
    // taken the first, and four halves follow it.
    const Bytes secondHalf = {0x1F, 0x00, 0x02, 0x01, 0x01};
    host_.onGoodReply = [&] {
        const auto f = Frames();
        if (!core_->BreakRequested() && std::find(f.begin(), f.end(), secondHalf) != f.end())
            core_->OnBreakTrace();
    };
    Capture();
    ASSERT_TRUE(Pump([&] { return Ended(runs); }));
    host_.onGoodReply = nullptr;
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kHoldFinishedMessage});
    ASSERT_TRUE(core_->BreakRequested());

    // The next run arms and polls (the frames it sends, not the count the
    // controller kept from the run before).
    plc_.ClearTrace();
    const std::uint64_t again = core_->RunsEnded();
    core_->OnStartTrace();
    ASSERT_TRUE(Pump([&] {
        const auto f = Frames();
        return std::count(f.begin(), f.end(), kPoll) >= 3;
    }));
    EXPECT_TRUE(core_->IsTracing());
    core_->OnBreakTrace();
    ASSERT_TRUE(Pump([&] { return Ended(again); }));
}

TEST_F(HoldLink, RepliesThatEndTheRun)
{
    struct Case {
        const char* name;
        bool duringPolls; // the fault hits a poll, else the arm
        fakeplc::Fault fault;
        std::uint8_t byte;
        std::vector<std::uint32_t> status;
        std::vector<std::uint32_t> messages;
        int errors;
    };
    const Case cases[] = {
        {"arm refused", false, fakeplc::Fault::Refuse, 1, {str::kStartFailedStatus}, {str::kStartFailedMessage}, 0},
        // The controller answers a command it cannot run with an empty reply.
        {"arm reply empty", false, fakeplc::Fault::EmptyReply, 0, {str::kCannotUseStatus}, {str::kCannotUseMessage}, 0},
        // A result reply without its status byte is a bad reply, never read past its end.
        {"poll reply empty", true, fakeplc::Fault::EmptyReply, 0, {str::kTracingStatus}, {}, 1},
        // "Not yet" is the status and five bytes: one of another length is no
        // answer, and polling on it would run at the link's full speed.
        {"'not yet' a byte too long", true, fakeplc::Fault::WrongLength, 0, {str::kTracingStatus}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.status.clear();
        host_.errors = 0;
        prompt_->Clear();
        plc_.TargetFaults({.command = static_cast<std::uint8_t>(c.duringPolls ? 0x1F : 0x1E)});
        plc_.InjectFault(c.fault, 1, c.byte);
        const std::uint64_t runs = core_->RunsEnded();
    core_->OnStartTrace();
        ASSERT_TRUE(Pump([&] { return Ended(runs); }));
        EXPECT_EQ(host_.status, c.status);
        EXPECT_EQ(prompt_->ShownIds(), c.messages);
        EXPECT_EQ(host_.errors, c.errors);
        EXPECT_EQ(HoldMonitorRunning(), 0);
        plc_.ClearFaults();
        plc_.TargetFaults({});
    }
}

// A result reply that says "data" but ends before its held values is a bad
// reply: nothing past its end is taken for held states.
TEST_F(HoldLink, AResultReplyCutShortIsABadReply)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.Hold().SetRawReply(0, 0, {0x02, 0x00, 0x00}); });
    const std::uint64_t runs = core_->RunsEnded();
    core_->OnStartTrace();
    ASSERT_TRUE(Pump([&] { return Polls() >= 1; }));
    Capture();
    ASSERT_TRUE(Pump([&] { return Ended(runs); }));
    EXPECT_EQ(host_.errors, 1);
    EXPECT_FALSE(core_->ResultsShown());
    EXPECT_EQ(core_->BlockIndex(), 0);
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_EQ(Frames().back(), (Bytes{0x1F, 0x00, 0x02, 0x01, 0x00}));
}

TEST_F(HoldLink, ControllerGoneMidRunShowsOneErrorAndLeavesNoRequest)
{
    const std::uint64_t runs = core_->RunsEnded();
    core_->OnStartTrace();
    ASSERT_TRUE(Pump([&] { return Polls() >= 2; }));
    plc_.Stop();
    ASSERT_TRUE(Pump([&] { return Ended(runs); }));
    EXPECT_EQ(host_.errors, 1);
    EXPECT_FALSE(core_->IsStarted());
    EXPECT_EQ(HoldMonitorRunning(), 0);
    EXPECT_TRUE(prompt_->Shown().empty());
}

TEST_F(HoldLink, ClosingMidRunCancelsAndShowsNothing)
{
    // The silent controller is never waited out here, however busy the machine.
    host_.port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
    core_->OnStartTrace();
    ASSERT_TRUE(Pump([&] { return Polls() >= 2; }));
    // The request on its way may be heard before the silence or in it: the
    // one to wait for is the first that goes unanswered.
    plc_.SilenceFor(testsupport::kNeverWaitedOut);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] {
        const auto trace = plc_.Trace();
        return !trace.empty() && !trace.back().answered;
    })) << "a poll is out, unanswered";
    core_->CancelRequestsAndWait();
    EXPECT_EQ(core_->InFlight(), 0) << "the cancel woke the worker";
    Dispatcher().PumpAll();
    EXPECT_EQ(host_.errors, 0);
    EXPECT_TRUE(prompt_->Shown().empty());
    core_.reset();
    EXPECT_EQ(HoldMonitorRunning(), 0);
}

} // namespace
