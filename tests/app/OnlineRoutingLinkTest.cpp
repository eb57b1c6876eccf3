// The frame link's one dispatcher with the online operation behind it: the
// operation's tags never meet the frame's own, a stop seen on another reply
// ends the operation once, and the late reply of its dropped request changes
// nothing.

#include "app/online/COnlineOperation.h"
#include "support/TestDispatcher.h"
#include "app/link/FrameLink.h"
#include "app/online/OnlineStrings.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "tools/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;

// A reply is routed by its tag alone, so the two sets may not share a number. They interleave: 90
// to 92 are the frame's but lie between the online tags 89 and 94, and 39 and 40 lie between 27
// and 45. One range check in IsOnlineTag could therefore not tell them apart.
TEST(OnlineRouting, TheOperationsTagsAndTheFramesOwnNeverMeet)
{
    // The frame's own requests: commands, connecting, polling, password, baud.
    const int frameTags[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 33, 34, 35, 39, 40, 90, 91, 92,
                             104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116};
    for (int t : frameTags)
        EXPECT_FALSE(COnlineOperation::IsOnlineTag(t)) << t;
    // Remote I/O, link table, ladder program, extended I/O, program pages.
    const int onlineTags[] = {27, 45, 46, 47, 48, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65,
                              66, 67, 68, 69, 70, 71, 88, 89, 94, 95, 96, 97, 98, 99, 100, 103};
    for (int t : onlineTags)
        EXPECT_TRUE(COnlineOperation::IsOnlineTag(t)) << t;
    // Numbers of neither list, mostly the direct neighbours of online runs: 26 before 27, 72 after
    // 71, 87 before 88. 49, 52, 93, 101 and 102 are the edges of gaps between runs, where a range
    // drawn one too wide would show.
    for (int t : {0, 8, 26, 49, 52, 72, 87, 93, 101, 102, 117})
        EXPECT_FALSE(COnlineOperation::IsOnlineTag(t)) << t;
}

// The least a FrameLink needs of its frame: pane texts are stored and read back, messages to the
// user vanish, and a password question gets no answer. A pane number must be 0 to 5, as it indexes
// the array directly.
struct View final : IFrameView {
    // The handler does nothing; the target exists so that FrameTarget can give the link an id to
    // post to.
    View() : frame([](const platform::Message&) {}) {}
    void SetStatusString(int pane, const std::string& text) override { panes[static_cast<std::size_t>(pane)] = text; }
    [[nodiscard]] std::string GetStatusText(int pane) const override { return panes[static_cast<std::size_t>(pane)]; }
    void SetUserMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return frame.Id(); }
    std::array<std::string, 6> panes;
    platform::MessageTarget frame;
};

// Only what a ladder read on a controller of kind 0 reaches before its first reply.
struct Host final : IOnlineHost {
    std::shared_ptr<comm::CPlcPort> port;
    platform::TargetId frame = 0;
    // Counters in place of windows. The tests compare them to see that a step ran once, or not at
    // all.
    int starts = 0, closes = 0, finishedPanes = 0, stoppedPanes = 0;
    std::shared_ptr<comm::CPlcPort> GetPlcPort() override { return port; }
    int PlcKind() const override { return 0; }
    void StartProgress(const std::string&, const std::string&, const std::string&) override { ++starts; }
    void SetProgressRange(int) override {}
    void ProgressStep(int, int, int) override {}
    // The progress window's end (0x1406) is posted by the test.
    void CloseProgress() override { ++closes; }
    void EnableFrame() override {}
    void ActivateFrame() override {}
    void Pause(int) override {}
    // Tells the two outcomes apart by the text's id, whichever pane it goes to. Each comparison
    // adds 0 or 1, so other texts leave both counters as they are.
    void SetStatusText(int, std::uint32_t id) override
    {
        finishedPanes += id == kIdsTransferFinished;
        stoppedPanes += id == kIdsTransferStoppedPane;
    }
    void ShowCommError() override {}
    ILadderOnlineDocument* OpenLadderOnline() override { return nullptr; }
    IHoldMonitorDocument* OpenHoldMonitor() override { return nullptr; }
    IRioTableDocument* OpenRioOnline() override { return nullptr; }
    ILinkTableDocument* OpenLinkOnline() override { return nullptr; }
    IExtendedIoDocument* OpenExtendedIoOnline() override { return nullptr; }
    IRioTableDocument* ActiveRioDocument() override { return nullptr; }
    ILinkTableDocument* ActiveLinkDocument() override { return nullptr; }
    std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() override { return nullptr; }
    std::unique_ptr<ILinkTableModel> MakeLinkTable(int) override { return nullptr; }
    void ClearActiveModified() override {}
    void CloseActiveOnlineDocument() override {}
    void DestroyActiveChild() override {}
    void SetActiveLadderMonitorMode() override {}
    void CloseHoldMonitor() override {}
    void CompareWithVerifyFile(int, std::span<const std::uint8_t>) override {}
    void ReportTransferResult(int) override {}
};

// The operation's own request is still unanswered when the stop is seen, so the end has two
// halves: the progress window is closed at once, and the finish waits for the window's end
// message. The test checks the state between the halves, after the finish, and again once the
// dropped request's reply has had time to come.
TEST(OnlineRouting, AStopSeenOnAnotherReplyEndsTheOperationOnceAndItsLateReplyIsDropped)
{
    // Posted messages wait here until the test pumps them, which lets it look at the state between
    // two steps. It stands outside the inner block so that it outlives every target made there.
    platform::QueueDispatcher dispatcher;
    platform::SetDispatcher(&dispatcher);
    // The settings live in memory for the test; the store that was set before is kept and put back
    // at the end.
    auto prevStore = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    // The communication state is shared by the whole process. It is reset before and after, so
    // that a stop flag from one test does not reach another.
    comm::State().Reset();
    platform::ScopedScriptedPrompt prompt;
    {
        // The fake controller, link, port and operation live in this block, so they are gone
        // before the workers are awaited and the dispatcher is taken away.
        fakeplc::FakePlc plc;
        const auto tcpPort = plc.StartTcp();
        ASSERT_NE(tcpPort, 0);
        View view;
        FrameLink link(view, 0, false);
        Host host;
        host.port = std::make_shared<comm::CPlcPort>("TCPIP");
        host.port->SetTimeoutConstant(3000);
        ASSERT_EQ(host.port->ConnectTcp(0, "127.0.0.1", tcpPort), 1);
        // The operation gets the link's own target and request counter, so its replies arrive at
        // the same dispatcher as the frame's.
        COnlineOperation op(host, link.Target(), link.Counter());
        link.SetOnlineOperation(&op);
        // Plays the frame's part: it passes the end of the progress window on to the operation,
        // which finishes only then.
        platform::MessageTarget progressEnd([&](const platform::Message& m) {
            if (m.msg == kMsgProgressEnd)
                op.OnProgressEnd();
        });
        host.frame = progressEnd.Id();

        // The controller answers the size word late; meanwhile Cancel is
        // pressed and a reply of the frame's own (tag 39) arrives first.
        plc.SilenceFor(400ms);
        op.OnReadFromPlc(kOnlineLadder);
        ASSERT_TRUE(op.IsBusy());
        comm::State().stopFlag = 1;
        (void)platform::PostMessage(link.Target(), comm::kMsgRequestDone, 0, 39);
        // Tag 39 is not an online tag, yet its passage through the link is enough for the stop
        // flag to be noticed.
        ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher, [&] { return host.closes == 1; }));
        // Until the window's end the deferred finish still holds the operation.
        EXPECT_TRUE(op.IsBusy());
        op.OnReadFromPlc(kOnlineLadder);
        EXPECT_EQ(host.starts, 1) << "nothing starts before the finish";
        // The count is taken before the end message is posted, so the wait below cannot mistake an
        // earlier finish for this one.
        const std::uint64_t finished = op.Finishes();
        (void)platform::PostMessage(progressEnd.Id(), kMsgProgressEnd, 0, 0);
        ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher, [&] { return op.Finishes() > finished; }, "the finish"));
        EXPECT_FALSE(op.IsBusy());
        // Exactly one box, the one for a stopped transfer; the second read, refused while busy,
        // adds none.
        EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{kIdsTransferStopped}));
        EXPECT_EQ(host.stoppedPanes, 1);
        EXPECT_EQ(comm::State().stopFlag.load(), 0);

        // The dropped request's reply (or its cancel) comes later: nothing more.
        testsupport::PumpQueueFor(dispatcher, 800ms);
        // The 800 ms of pumping outlast the 400 ms of silence, so the late reply falls inside
        // them. The counts must be those from before.
        EXPECT_EQ(prompt->ShownIds().size(), 1u);
        EXPECT_EQ(host.closes, 1);
        EXPECT_EQ(host.finishedPanes, 0);
        // The link keeps a plain pointer to the operation, and the operation is destroyed before
        // the link. The pointer is cleared while both still exist.
        link.SetOnlineOperation(nullptr);
        (void)host.port->Disconnect();
    }
    // Workers may still post when they end, so they are awaited first, then the queue is emptied,
    // and only then is the dispatcher removed.
    EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
    dispatcher.PumpAll();
    platform::SetDispatcher(nullptr);
    platform::SetSettingsStore(std::move(prevStore));
    comm::State().Reset();
}

// Here no reply comes at all: the link itself has to tell the operation that its connection is
// going away.
TEST(OnlineRouting, ADisconnectUnderARunningReadEndsTheOperation)
{
    platform::QueueDispatcher dispatcher;
    platform::SetDispatcher(&dispatcher);
    auto prevStore = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    comm::State().Reset();
    platform::ScopedScriptedPrompt prompt;
    {
        fakeplc::FakePlc plc;
        const auto tcpPort = plc.StartTcp();
        ASSERT_NE(tcpPort, 0);
        View view;
        FrameLink link(view, 0, false);
        link.SetConnectWay(8);
        Host host;
        host.port = std::make_shared<comm::CPlcPort>("TCPIP");
        host.port->SetTimeoutConstant(1000);
        ASSERT_EQ(host.port->ConnectTcp(0, "127.0.0.1", tcpPort), 1);
        // The link is given the same port as the host, since the disconnect is asked of the link.
        link.SetPlcPort(host.port);
        COnlineOperation op(host, link.Target(), link.Counter());
        link.SetOnlineOperation(&op);
        platform::MessageTarget progressEnd([&](const platform::Message& m) {
            if (m.msg == kMsgProgressEnd)
                op.OnProgressEnd();
        });
        host.frame = progressEnd.Id();

        // The controller does not hear the size word; the connection is
        // closed under the read (a baud change or the user).
        plc.SilenceFor(3s);
        op.OnReadFromPlc(kOnlineLadder);
        // The request must really be outstanding, or the disconnect would not hit a running read.
        ASSERT_TRUE(op.AwaitsReply());
        const std::uint64_t finished = op.Finishes();
        link.OnDisconnect();
        // Nothing was pumped since OnDisconnect, so the window is closed within that call and not
        // by a later message.
        EXPECT_EQ(host.closes, 1) << "the read ends with its window";
        (void)platform::PostMessage(progressEnd.Id(), kMsgProgressEnd, 0, 0);
        ASSERT_TRUE(testsupport::PumpQueueUntil(dispatcher, [&] { return op.Finishes() > finished; }, "the finish"));
        EXPECT_FALSE(op.IsBusy());
        EXPECT_TRUE(prompt->Shown().empty()) << "no error box while disconnecting";
        EXPECT_EQ(host.finishedPanes, 0);

        // A new read can start (a comparison waiting for the operation ends its wait).
        op.OnReadFromPlc(kOnlineLadder);
        // One start from the read that was cut off and one from this read; an operation still busy
        // would have left the count at 1.
        EXPECT_EQ(host.starts, 2);
        // The new read is given up before the link forgets the operation and the port is closed.
        op.CancelRequest();
        link.SetOnlineOperation(nullptr);
        (void)host.port->Disconnect();
    }
    EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
    dispatcher.PumpAll();
    platform::SetDispatcher(nullptr);
    platform::SetSettingsStore(std::move(prevStore));
    comm::State().Reset();
}

} // namespace
} // namespace korveld::app
