// The ladder monitor's read cycle without a window, against the simulated
// controller over TCP (real workers, so it also runs under ThreadSanitizer):
// a screen of 256 bit addresses read as blocks of 255 and 1, one repaint for a
// cycle that changes what the lines show and none for one that does not, a short reply
// that stores nothing and ends monitor mode with one box, and closing while
// a read is on its way.

#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/CDocLadder.h"
#include "editor/CLadderMonitor.h"
#include "editor/LadderEditorGlobals.h"
#include "ladder/CLadderProgram.h"
#include "ladder/GoldenImage.h"
#include "plcdef/CPlcConfigList.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "tables/RegisterImage.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/TestDispatcher.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace korveld::editor {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
namespace g = ladder::test;

platform::QueueDispatcher& Dispatcher() { return testsupport::TestQueue(); }

// `lines` circuits X000 --( FL020 Dn 100 R01L ), n = 0, 1, ...: two bytes a
// line, plus X000's and R01L's bytes once.
std::vector<std::uint8_t> FunctionLines(int lines)
{
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    for (int n = 0; n < lines; ++n)
        img.Code({0x8000, 0xFF14, 0xB140, static_cast<std::uint16_t>(2 * n), 0x0064, 0x3103});
    img.Code({0xFFFF});
    return img.Finish();
}

class Host final : public ILadderMonitorHost {
public:
    std::shared_ptr<comm::CPlcPort> GetPlcPort() const override { return port; }
    platform::TargetId ReplyTarget() const override { return target; }
    bool IsPlcUnidentified() const override { return false; }
    void SetStatusText(std::uint32_t id) override { statusIds.push_back(id); }
    void Invalidate() override { ++invalidations; }
    // Drawn at once, as a window would draw it a moment later.
    void RepaintMonitorState() override
    {
        ++repaints;
        if (drawn)
            drawn();
    }
    void ShowCommError() override { comm::ShowCommError(nullptr); }
    std::pair<int, int> VisibleLines() const override { return {0, 200}; }
    std::pair<int, int> Cursor() const override { return cursor; }
    void EnsureCursorVisible() override {}
    int Radix() const override { return 0; }
    bool CheckForceSetReset() const override { return false; }
    std::optional<int> AskForceSetReset() override { return std::nullopt; }
    bool AskChangeData(ChangeDataValues&) override { return false; }
    void WaitForRequests(const std::atomic<int>& inFlight) override
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (inFlight.load() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
    }

    std::shared_ptr<comm::CPlcPort> port;
    platform::TargetId target = 0;
    std::pair<int, int> cursor{0, 0};
    std::vector<std::uint32_t> statusIds;
    int invalidations = 0;
    int repaints = 0;
    std::function<void()> drawn;
};

// The document posts 0x140B to its views: this one is the test's window.
class DocView final : public ILadderDocView {
public:
    explicit DocView(platform::TargetId id) : id_(id) {}
    std::uint64_t MessageTarget() const override { return id_; }
    void Redraw() override {}
    void ClearSelection() override {}

private:
    platform::TargetId id_;
};

class MonitorCycle : public ::testing::Test {
    testsupport::KeepProcessState keep_;
    testsupport::ScopedDispatcher installed_{Dispatcher()};

protected:
    void SetUp() override
    {
        previous_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        comm::State().Reset();
        ASSERT_TRUE(plcdef::PlcConfigList().SelectConnectedConfig(""));
        const std::uint16_t p = plc_.StartTcp();
        ASSERT_NE(p, 0);
        comm::State().SetRemote("127.0.0.1", p);
        host_.port = std::make_shared<comm::CPlcPort>("TCPIP");
        // A reply time-out no working exchange reaches: no test here waits a
        // silent controller out.
        host_.port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
        ASSERT_EQ(host_.port->Connect(connectWindow_.Id()), 1);
        ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return connected_; }, "the connection"));
        host_.target = window_.Id();
    }
    void TearDown() override
    {
        EditorGlobals().offlineMonitor = 0;
        if (monitor_)
            monitor_->CancelRequestsAndWait();
        if (view_)
            doc_.RemoveView(view_.get());
        monitor_.reset();
        (void)host_.port->Disconnect();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        Dispatcher().PumpAll();
        plc_.Stop();
        comm::State().Reset();
        platform::SetSettingsStore(std::move(previous_));
    }

    void Open(int lines) { Open(FunctionLines(lines)); }
    void Open(const std::vector<std::uint8_t>& image)
    {
        ASSERT_TRUE(doc_.LoadBytes(image));
        monitor_ = std::make_unique<CLadderMonitor>(doc_, host_);
        monitor_->MakeRequests();
        view_ = std::make_unique<DocView>(window_.Id());
        doc_.AddView(view_.get());
    }

    std::vector<Bytes> Reads()
    {
        std::vector<Bytes> out;
        for (const auto& e : plc_.Trace())
            if (!e.frame.empty() && e.frame[0] == 0x02)
                out.push_back(e.frame);
        return out;
    }

    std::unique_ptr<platform::ISettingsStore> previous_;
    fakeplc::FakePlc plc_;
    Host host_;
    CDocLadder doc_;
    std::unique_ptr<CLadderMonitor> monitor_;
    std::unique_ptr<DocView> view_;
    bool connected_ = false;
    platform::MessageTarget connectWindow_{[this](const platform::Message& m) {
        if (m.msg == 0x1403)
            connected_ = true;
    }};
    platform::MessageTarget window_{[this](const platform::Message& m) {
        if (!monitor_)
            return;
        if (m.msg == comm::kMsgRequestDone)
            monitor_->OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
        else if (m.msg == kMsgMonitorMode)
            monitor_->OnStartMonitor(m.wParam);
    }};
};

TEST_F(MonitorCycle, TwoHundredFiftySixAddressesAreReadAs255And1)
{
    platform::ScopedScriptedPrompt prompt;
    Open(127); // 2 + 2 x 127 = 256 bytes
    // The controller's D000 and D126 words, to be found in the register image.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x0000, Bytes{0xAB, 0xCD}));
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x00FC, Bytes{0x12, 0x34}));
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= 2; }));
    EXPECT_EQ(monitor_->BitList().size(), 256u);
    EXPECT_EQ(monitor_->BlockCount(), 2);
    const auto reads = Reads();
    ASSERT_GE(reads.size(), 4u);
    // 255 addresses: data length 511 (0x01FF); then the one left: 3.
    EXPECT_EQ(reads[0].size(), 3u + 511u);
    EXPECT_EQ((Bytes{reads[0][0], reads[0][1], reads[0][2]}), (Bytes{0x02, 0x01, 0xFF}));
    // X000, then the first line's operands in their order: D000's two bytes, R01L.
    EXPECT_EQ((Bytes(reads[0].begin() + 3, reads[0].begin() + 11)),
              (Bytes{0x30, 0x01, 0x00, 0x00, 0x00, 0x01, 0x31, 0x03}));
    // The last block: D126's low byte 0x00FD, then area 0.
    EXPECT_EQ(reads[1], (Bytes{0x02, 0x00, 0x03, 0x00, 0xFD, 0x00}));
    EXPECT_EQ(reads[2], reads[0]) << "the next cycle";
    const auto& image = tables::GlobalRegisterImage();
    EXPECT_EQ((Bytes{image[0x0000], image[0x0001], image[0x00FC], image[0x00FD]}), (Bytes{0xAB, 0xCD, 0x12, 0x34}));
    EXPECT_TRUE(prompt->ShownIds().empty());

    // Edit mode: the cycle ends at the reply of the read in flight.
    const std::uint64_t replies = monitor_->ReadRepliesDone();
    doc_.SetMonitorMode(0);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->ReadRepliesDone() > replies; },
                                            "the reply of the read in flight"));
    const std::size_t n = Reads().size();
    testsupport::PumpQueueFor(Dispatcher(), 300ms);
    EXPECT_EQ(Reads().size(), n);
    EXPECT_EQ(monitor_->InFlight().load(), 0);
}

// The bit block and both status passes are shown by one repaint at the end of
// their cycle, and a cycle that changes nothing the lines show asks for none:
// otherwise the replies wait behind paints.
TEST_F(MonitorCycle, ACycleThatChangesWhatIsShownAsksForOneRepaintAndOtherCyclesForNone)
{
    platform::ScopedScriptedPrompt prompt;
    //   X000 ----( FL020 D000 100 R01L )
    //   X000 ----( TNO 12 )   task 12: byte 0x28A4, bit 0
    //   X000 ----( LBL 21 )   label 21: byte 0x9102, bit 5
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.Code({0x8000, 0xFF14, 0xB140, 0x0000, 0x0064, 0x3103, 0x8000, 0xFF4B, 0x1005, 12, 0x8000, 0xFF38, 0x1004,
              21, 0xFFFF});
    Open(img.Finish());
    host_.drawn = [this] { monitor_->NoteDrawn(); };
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= 1; }));
    EXPECT_EQ(host_.repaints, 1) << "the first cycle shows the read states";
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= 6; }));
    EXPECT_EQ(host_.repaints, 1) << "nothing changed";
    EXPECT_EQ(host_.invalidations, 0) << "no repaint of its own per reply";

    struct Case {
        const char* what;
        fakeplc::Area area;
        std::uint16_t address;
        std::uint8_t value;
    } cases[] = {
        {"X000 closes: contacts and power flow", fakeplc::Area::Register, 0x3001, 0x01},
        {"D000's value", fakeplc::Area::Register, 0x0001, 0x2A},
        {"task 12 passes", fakeplc::Area::System, 0x28A4, 0x01},
        {"label 21 passes", fakeplc::Area::System, 0x9102, 0x20},
        {"X000 opens", fakeplc::Area::Register, 0x3001, 0x00},
    };
    for (const Case& c : cases) {
        const int before = host_.repaints;
        ASSERT_TRUE(plc_.WriteArea(c.area, c.address, Bytes{c.value}));
        // The change lands in this cycle's reads or the next one's.
        const std::uint64_t cycles = monitor_->CyclesDone();
        ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= cycles + 4; }));
        EXPECT_EQ(host_.repaints, before + 1) << c.what;
    }
    EXPECT_EQ(host_.invalidations, 0);
    EXPECT_TRUE(prompt->ShownIds().empty());

    // Something else has the window draw the lines cleared (a window of the
    // same program joining clears them): the next cycle shows them again.
    const int before = host_.repaints;
    doc_.ClearMonitorState();
    monitor_->NoteDrawn();
    std::uint64_t cycles = monitor_->CyclesDone();
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= cycles + 2; }));
    // The cycle already under way shows what it re-read, the next one the rest.
    EXPECT_GE(host_.repaints, before + 1);
    EXPECT_LE(host_.repaints, before + 2);
    const int shown = host_.repaints;
    cycles = monitor_->CyclesDone();
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= cycles + 3; }));
    EXPECT_EQ(host_.repaints, shown) << "drawn as read";

    // Monitor mode ends: the cleared states are drawn at once.
    const std::uint64_t replies = monitor_->ReadRepliesDone();
    doc_.SetMonitorMode(0);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->ReadRepliesDone() > replies; },
                                            "the reply of the read in flight"));
    EXPECT_GE(host_.invalidations, 1);
}

// Replies that bring the bytes of the cycle before leave the lines as they
// are; states that something else put on the lines meanwhile (another window
// of the program applying what it read) are read over all the same.
TEST_F(MonitorCycle, UnchangedRepliesApplyNothingAndStatesPutOnTheLinesMeanwhileAreReadOver)
{
    platform::ScopedScriptedPrompt prompt;
    Open(3);
    host_.drawn = [this] { monitor_->NoteDrawn(); };
    // X000 on and D000 = 42: what the lines show differs from all zeros.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x3001, Bytes{0x01}));
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x0000, Bytes{0x00, 0x2A}));
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= 2; }));
    const auto lines = [this] {
        std::string s;
        doc_.AppendMonitorState(s, 0, doc_.GetLineCount() - 1);
        return s;
    };
    const std::string read = lines();
    const std::uint64_t stamp = doc_.MonitorStamp();
    std::uint64_t cycles = monitor_->CyclesDone();
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= cycles + 3; }));
    EXPECT_EQ(doc_.MonitorStamp(), stamp) << "the same bytes are not applied again";

    const std::vector<std::uint8_t> zeros(0x10000, 0);
    doc_.ApplyMonitorBits(zeros, 0, doc_.GetLineCount() - 1);
    ASSERT_NE(lines(), read);
    cycles = monitor_->CyclesDone();
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= cycles + 2; }));
    EXPECT_EQ(lines(), read) << "the lines show what the controller holds again";
}

TEST_F(MonitorCycle, AShortReplyStoresNothingAndEndsMonitorModeWithOneBox)
{
    platform::ScopedScriptedPrompt prompt;
    Open(2);
    auto& image = tables::GlobalRegisterImage();
    image[0x0000] = 0x5A;
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x0000, Bytes{0xA5}));
    // The rest of a short reply never comes: the reply time-out ends each read.
    host_.port->SetTimeoutConstant(1000);
    plc_.InjectFault(fakeplc::Fault::ShortReply, -1);
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return !prompt->Shown().empty(); }, "the box"));
    EXPECT_FALSE(doc_.IsMonitoring());
    EXPECT_FALSE(monitor_->IsBusy());
    EXPECT_EQ(image[0x0000], 0x5A) << "nothing of a short reply is stored";
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{63201});
    EXPECT_EQ(monitor_->InFlight().load(), 0);
    EXPECT_TRUE(monitor_->BitList().empty());
}

TEST_F(MonitorCycle, ClosingWhileAReadIsOnItsWayShowsNoBoxAndSendsNoMore)
{
    platform::ScopedScriptedPrompt prompt;
    Open(2);
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= 1; }));
    // The controller goes silent: the read it has received and keeps its
    // answer to can only fail.
    plc_.InjectFault(fakeplc::Fault::Silence, -1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] {
        for (const auto& e : plc_.Trace())
            if (!e.frame.empty() && e.frame[0] == 0x02 && !e.answered)
                return true;
        return false;
    }, "a read the controller keeps its answer to"));
    monitor_->CancelRequestsAndWait();
    EXPECT_EQ(monitor_->InFlight().load(), 0) << "the wait ends with the worker";
    const std::size_t n = Reads().size();
    testsupport::PumpQueueFor(Dispatcher(), 300ms); // reads that must not come
    EXPECT_EQ(Reads().size(), n);
    EXPECT_TRUE(prompt->ShownIds().empty());
}

TEST_F(MonitorCycle, ForceGoesByBitNumberInTheTimerRelayWordsAndByBitElsewhere)
{
    //   T008 T007 X000 ----( Y010 )
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.HeaderByte(g::kXyMarks + 1, 0x04);
    img.Code({0x8C08, 0x8C07, 0x8000, 0xC010, 0xFFFF});
    Open(img.Finish());
    // A file's program: monitor mode would end at the first force reply
    // without the option page's "Off-line monitor ON".
    EditorGlobals().offlineMonitor = 1;
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->CyclesDone() >= 1; }));
    struct Case {
        int column;
        Bytes frame;
    } cases[] = {
        {0, {0x0A, 0x00, 0x03, 0x00, 0x08, 0x01}}, // 0x3180 bit 0: the word's bit 8
        {1, {0x0A, 0x00, 0x03, 0x00, 0x07, 0x01}}, // 0x3181 bit 7
        {2, {0x07, 0x00, 0x04, 0x30, 0x01, 0x40, 0x00}}, // X000: bit 0 of 0x3001, area 0
    };
    for (const Case& c : cases) {
        host_.cursor = {c.column, 0};
        monitor_->RefreshCursorItem();
        ASSERT_TRUE(monitor_->CanForce()) << c.column;
        const std::uint64_t forced = monitor_->ForceRepliesDone();
        monitor_->OnForceSet();
        ASSERT_TRUE(monitor_->HasForcePending());
        monitor_->OnForceSet(); // one at a time: a second is not sent
        ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->ForceRepliesDone() > forced; }));
        std::size_t n = 0;
        for (const auto& e : plc_.Trace())
            n += e.frame == c.frame ? 1 : 0;
        EXPECT_EQ(n, 1u) << c.column;
    }
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0x3180, 2), (Bytes{0x01, 0x80}));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0x3001, 1), Bytes{0x01});
    EXPECT_EQ(host_.statusIds.back(), 65244u);
    // The box column of Y010 with its own bit, the empty column after it not.
    host_.cursor = {4, 0};
    monitor_->RefreshCursorItem();
    EXPECT_FALSE(monitor_->CanForce());
    EditorGlobals().offlineMonitor = 0;
    // A force is made at once or not at all; one made is over with its reply.
    const auto forceOver = [&](std::uint64_t before) {
        return !monitor_->HasForcePending() ||
               testsupport::PumpQueueUntil(Dispatcher(), [&] { return monitor_->ForceRepliesDone() > before; });
    };
    std::uint64_t forced = monitor_->ForceRepliesDone();
    monitor_->OnForceReset();
    EXPECT_TRUE(forceOver(forced));
    host_.cursor = {0, 0};
    monitor_->RefreshCursorItem();
    forced = monitor_->ForceRepliesDone();
    monitor_->OnForceReset();
    ASSERT_TRUE(forceOver(forced));
    EXPECT_FALSE(doc_.IsMonitoring()) << "without the option a file's program leaves monitor mode";
}

TEST_F(MonitorCycle, StatusPassesReadSystemRamAboveTheRegisterImage)
{
    platform::ScopedScriptedPrompt prompt;
    //   X000 ----( TNO 12 )   task 12: byte 10392 + 12 = 0x28A4, bit 0
    //   X000 ----( LBL 21 )   label 21: byte 0x9100 + 21 / 8 = 0x9102, bit 5
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.Code({0x8000, 0xFF4B, 0x1005, 12, 0x8000, 0xFF38, 0x1004, 21, 0xFFFF});
    Open(img.Finish());
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::System, 0x28A4, Bytes{0x01}));
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::System, 0x9102, Bytes{0x20}));
    ladder::CLadderProgram& p = *doc_.GetProgram();
    const auto passText = [&](int line) {
        return p.GetRowAtLine(line)->Box()->Operands().Operand(0)->ValueText(0);
    };
    // The next cycle's bit block goes out, and may come back, before a pump
    // returns, and its reply resets the texts: they are recorded as each
    // cycle's end draws them.
    std::vector<std::string> drawn;
    host_.drawn = [&] { drawn.push_back(passText(0) + "|" + passText(1)); };
    doc_.SetMonitorMode(1);
    ASSERT_TRUE(testsupport::PumpQueueUntil(
        Dispatcher(), [&] { return std::find(drawn.begin(), drawn.end(), "PASS|PASS") != drawn.end(); }))
        << "task " << passText(0) << ", label " << passText(1);
    host_.drawn = nullptr;
    std::size_t a = 0, b = 0;
    for (const auto& e : plc_.Trace()) {
        a += e.frame == Bytes{0x02, 0x00, 0x03, 0x28, 0xA4, 0x01} ? 1 : 0;
        b += e.frame == Bytes{0x02, 0x00, 0x03, 0x91, 0x02, 0x01} ? 1 : 0;
    }
    EXPECT_GE(a, 1u);
    EXPECT_GE(b, 1u);
    EXPECT_EQ(StatusImage1()[0x28A4], 0x01);
    EXPECT_EQ(StatusImage2()[0x9102], 0x20);
    EXPECT_TRUE(prompt->ShownIds().empty());
}

} // namespace
} // namespace korveld::editor
