// The serial link protocol on the real termios path: a pty whose master side
// plays the controller.
#include "LinkTestSupport.h"

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;

namespace {

// Runs whole request exchanges through a port opened on a pseudo-terminal, with a scripted peer
// answering on the other side. A test gives the peer its script, opens the port, starts a request
// and then checks both ends: the result code and reply buffer here, the ENQs and frames counted at
// the peer. Retry and stop settings sit in the shared State() and are set before the exchange they
// are meant for. Tests that cancel create the request themselves, since they must act while it is
// still running.
class SerialLink : public CommFixture {
protected:
    // Only a hung exchange reaches the default deadline; the deadline tests
    // pass short ones of their own.
    std::shared_ptr<CPlcPort> OpenPort(int constantMs = testsupport::kHangGuardMs, int multiplierMs = 1)
    {
        // Must come before Connect: this entry leads the name COM1 to the pty.
        Settings().WriteText("ComDevice1", peer_.Path());
        auto port = std::make_shared<CPlcPort>("COM1");
        port->SetTimeoutConstant(constantMs);
        port->SetTimeoutMultiplier(multiplierMs);
        EXPECT_EQ(port->Connect(window_.Id()), 1);
        // Taking the connect result here means a test starts with the link up and that message
        // already in the window's list.
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
        return port;
    }
    PtyPeer peer_;
};

TEST_F(SerialLink, StatusReadAnswers)
{
    peer_.Serve([](const Bytes& f, int) { return Reply(GoodReply(f[0], 26)); });
    auto port = OpenPort();
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 7, &req), kResultDone);
    EXPECT_EQ(peer_.Enqs(), 1u);
    ASSERT_EQ(peer_.Frames().size(), 1u);
    // Command 0x09, then a two-byte length of zero, high byte first: a status read carries no
    // data.
    EXPECT_EQ(peer_.Frames()[0], (Bytes{0x09, 0x00, 0x00}));
    EXPECT_EQ(req->GetReplyLength(), 26u);
    EXPECT_EQ(req->GetReplyData()[0], 1);
    // The data bytes count up from 1 and the three header bytes are not part of them, so index 25
    // holds 26.
    EXPECT_EQ(req->GetReplyData()[25], 26);
    auto msgs = window_.Messages();
    // The tag given to Exchange comes back as the message's lParam.
    EXPECT_EQ(msgs.back().lParam, 7);
}

// The port's own line with every write it is given kept.
class WrittenRecord : public platform::IByteLink {
public:
    explicit WrittenRecord(std::shared_ptr<platform::IByteLink> line) : line_(std::move(line)) {}
    [[nodiscard]] bool IsOpen() const override { return line_->IsOpen(); }
    void Close() override { line_->Close(); }
    platform::IoResult Write(const std::uint8_t* data, std::size_t n, platform::Deadline deadline,
                             const platform::CancelToken* cancel) override
    {
        {
            // The lock covers only the record and is let go before the real write, so a write that
            // blocks does not hold up Writes(). The bytes are copied, as the caller's buffer need
            // not outlast the call, and a write that then fails is recorded too.
            std::lock_guard<std::mutex> g(mutex_);
            writes_.emplace_back(data, data + n);
        }
        return line_->Write(data, n, deadline, cancel);
    }
    platform::IoResult Read(std::uint8_t* data, std::size_t n, platform::Deadline deadline,
                            const platform::CancelToken* cancel, std::size_t* got) override
    {
        return line_->Read(data, n, deadline, cancel, got);
    }
    void Flush() override { line_->Flush(); }
    void FlushInput() override { line_->FlushInput(); }
    void Drain(platform::Deadline deadline) override { line_->Drain(deadline); }
    [[nodiscard]] std::vector<Bytes> Writes() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return writes_;
    }

private:
    // Shared with the port's former handle, so the real line stays alive once the record has taken
    // its place in the port.
    std::shared_ptr<platform::IByteLink> line_;
    mutable std::mutex mutex_;
    std::vector<Bytes> writes_;
};

// However long the link thread waits for the processor between them, the
// controller never sees the ENQ without its frame: they leave in one write.
TEST_F(SerialLink, TheEnqAndItsFrameLeaveInOneWrite)
{
    peer_.Serve([](const Bytes& f, int) { return Reply(GoodReply(f[0], 26)); });
    auto port = OpenPort();
    auto record = std::make_shared<WrittenRecord>(port->GetHandle());
    // Only after connecting is there a line to wrap; from here on the port's writes pass through
    // the record.
    port->SetHandle(record);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultDone);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.SetSendOnly(true); r.SetRunStop(2); }), kResultDone);
    // Two exchanges, two entries: each starts with the ENQ, 0x05, followed by its frame. An ENQ
    // written on its own would make the list longer. The second frame has length 1 and carries the
    // 2 given to SetRunStop.
    EXPECT_EQ(record->Writes(), (std::vector<Bytes>{{0x05, 0x09, 0x00, 0x00}, {0x05, 0x0B, 0x00, 0x01, 0x02}}));
}

TEST_F(SerialLink, WrongEchoThreeTimesGivesBadReplyAfterTwoPauses)
{
    State().retryWait = 300;
    // Echoes 0x08 where the status read sent 0x09, so each attempt fails on the echo while the
    // length is right.
    peer_.Serve([](const Bytes& f, int) { return Reply(GoodReply(0x08, 26)); });
    auto port = OpenPort();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    auto enqs = peer_.EnqTimes();
    ASSERT_EQ(enqs.size(), 3u);
    // The peer's clock readings may sit slightly closer together than the 300 ms pause, hence 10
    // ms of slack.
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(enqs[i] - enqs[i - 1], 290ms) << "retry pause " << i;
}

TEST_F(SerialLink, EmptyReplyRules)
{
    peer_.Serve([](const Bytes& f, int) { return Reply({f[0], 0x00, 0x00}); });
    auto port = OpenPort();
    // The password query takes an empty reply as its answer: one try.
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.QueryPasswordState(); }), kResultRefused);
    // The peer's ENQ count runs on through the whole test: 1 here, 1 + 3 = 4 after the status
    // read.
    EXPECT_EQ(peer_.Enqs(), 1u);
    // A status read tries all three times first.
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultRefused);
    EXPECT_EQ(peer_.Enqs(), 4u);
    // So do the user-function requests, singled out by their tags.
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, 117), kResultRefused);
    // One more than the 4 before: the request with tag 117 ended after a single try.
    EXPECT_EQ(peer_.Enqs(), 5u);
}

TEST_F(SerialLink, SilentPeerEndsAtTheDeadline)
{
    peer_.Serve([](const Bytes&, int) { return Silent(); });
    auto port = OpenPort(300, 1);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(peer_.Enqs(), 3u);
    // Each attempt waits out its own 300 ms, so three take at least 900 ms even without any pause
    // between them.
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, testsupport::kHangGuard) << "three attempts of 300 ms, not a hang";
}

TEST_F(SerialLink, PeerClosingMidReplyGivesBadReplyWithoutHang)
{
    peer_.Serve([](const Bytes& f, int) {
        Bytes half = GoodReply(f[0], 26);
        // Keeps the three header bytes and five data bytes, while the header still announces 26.
        half.resize(3 + 5);
        return ReplyThenClose(half);
    });
    // A time-out never waited out: the hang-up ends the read, not the time.
    auto port = OpenPort(testsupport::kNeverWaitedOutMs, 50);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultBadReply);
    // What arrived is kept, nothing after it. How much of the half reply is
    // read before the hang-up shows depends on the pty, so only its bound is
    // fixed.
    const std::size_t got = req->GetReplyLength();
    EXPECT_LE(got, 5u);
    for (std::size_t i = 0; i < got; ++i)
        EXPECT_EQ(req->GetReplyData()[i], static_cast<std::uint8_t>(i + 1));
    // Index 5 is the first byte the peer never sent, so it must read 0 however much of the half
    // reply arrived.
    EXPECT_EQ(req->GetReplyData()[5], 0);
}

TEST_F(SerialLink, OddReadAcceptsEitherLengthAndShowsNoStaleByte)
{
    // The first reply has 0x80 data bytes, the next one 0x81; both must be accepted for the same
    // request.
    peer_.Serve([](const Bytes& f, int i) { return Reply(GoodReply(f[0], i == 0 ? 0x80 : 0x81)); });
    auto port = OpenPort();
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadMemory(0x1801, 0x81, 0); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyLength(), 0x80u);
    // The first index past a reply of 0x80 bytes.
    EXPECT_EQ(req->GetReplyData()[0x80], 0);
    // Asked for 0x81 bytes from 0x1801, the frame carries 18 00 and 80: address and length both go
    // out with the lowest bit cleared.
    EXPECT_EQ(peer_.Frames()[0], (Bytes{0x01, 0x00, 0x05, 0x18, 0x00, 0x00, 0x80, 0x00}));
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadMemory(0x1801, 0x81, 0); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyLength(), 0x81u);
    EXPECT_EQ(req->GetReplyData()[0x80], 0x81);
}

TEST_F(SerialLink, SendOnlyRequestReportsWithoutReadingAndOthersStillNeedTheirReply)
{
    peer_.Serve([](const Bytes&, int) { return Silent(); });
    auto port = OpenPort(200, 1);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.SetSendOnly(true); r.SetRunStop(2); }), kResultDone);
    // The exchange ends without hearing from the peer, so the frame may still be on its way when
    // the result is in.
    ASSERT_TRUE(testsupport::SleepUntil([&] { return !peer_.Frames().empty(); }, "the frame at the peer"));
    ASSERT_EQ(peer_.Frames().size(), 1u);
    EXPECT_EQ(peer_.Frames()[0], (Bytes{0x0B, 0x00, 0x01, 0x02}));
    State().retryCount = 0;
    // Without send-only the same silence is a failure, so the earlier success came from the
    // request's mode and not from the port.
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
}

TEST_F(SerialLink, StopFlagMakesOneAttempt)
{
    // The reply echoes 0x01, which a status read refuses. Without the stop flag this would lead to
    // further attempts.
    peer_.Serve([](const Bytes&, int) { return Reply(GoodReply(0x01, 1)); });
    auto port = OpenPort(200, 1);
    State().stopFlag = 1;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    EXPECT_EQ(peer_.Enqs(), 1u);
}

TEST_F(SerialLink, CancelWakesABlockedReadAndReachesNoWindow)
{
    peer_.Serve([](const Bytes&, int) { return Silent(); });
    // A reply time-out never waited out: only the cancel ends the read.
    auto port = OpenPort(testsupport::kNeverWaitedOutMs, 50);
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = CPlcRequest::Create(port, window_.Id(), 1, counter);
    req->ReadStatus();
    // The frame has gone out: the worker waits for the reply.
    ASSERT_TRUE(testsupport::SleepUntil([&] { return !peer_.Frames().empty(); }, "the frame at the peer"));
    EXPECT_TRUE(req->Cancel());
    EXPECT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard)) << "not the time-out";
    EXPECT_EQ(counter->load(), 0);
    // A message still in the queue would not show in the window's count, so the queue is emptied
    // before checking for none.
    Dispatcher().PumpAll();
    EXPECT_EQ(window_.Count(kMsgRequestDone), 0u);
    EXPECT_FALSE(req->Cancel()) << "no worker runs any more";
}

TEST_F(SerialLink, CancelCutsTheRetryPauseShort)
{
    State().retryWait = testsupport::kNeverWaitedOutMs;
    // A wrong echo fails the first attempt at once, which brings the worker into the retry pause.
    peer_.Serve([](const Bytes&, int) { return Reply(GoodReply(0x08, 26)); });
    auto port = OpenPort();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = CPlcRequest::Create(port, window_.Id(), 1, counter);
    req->ReadStatus();
    ASSERT_TRUE(testsupport::SleepUntil([&] { return peer_.Enqs() != 0; }, "the first attempt at the peer"));
    std::this_thread::sleep_for(200ms); // most likely inside the first pause, which is never waited out
    EXPECT_TRUE(req->Cancel());
    EXPECT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard)) << "the pause is not waited out";
    // A second ENQ would mean that the worker went on to another attempt after the cancel.
    EXPECT_EQ(peer_.Enqs(), 1u);
}

TEST_F(SerialLink, OneConnectionPerDevice)
{
    peer_.Serve([](const Bytes& f, int) { return Reply(GoodReply(f[0], 26)); });
    auto com1 = OpenPort();
    // COM1 and COM5 now name the same device, so the second port must be turned away while the
    // first holds it.
    Settings().WriteText("ComDevice5", peer_.Path());
    auto other = CreateComPort("com5", 19200);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetPortName(), "COM5");
    EXPECT_EQ(other->Connect(window_.Id()), 0);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 0u);
    // Releasing the device is what lets the same port object connect on its next try.
    EXPECT_EQ(com1->Disconnect(), 1);
    EXPECT_EQ(other->Connect(window_.Id()), 1);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    EXPECT_EQ(other->GetBaudRate(), 19200);
    EXPECT_EQ(other->Connect(window_.Id()), 1) << "already connected";
    Dispatcher().PumpAll();
    // One result from OpenPort, one from the refused connect and one from the successful connect
    // make three.
    EXPECT_EQ(window_.Count(kMsgConnectResult), 3u) << "a second connect posts nothing";
}

TEST_F(SerialLink, ByteListOfNoAddressesSendsNothingAndReportsAfter100ms)
{
    peer_.Serve([](const Bytes& f, int) { return Reply(GoodReply(f[0], 26)); });
    auto port = OpenPort();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadByteList(0, {}, 0); }), kResultDone);
    // Nothing is sent, yet the result must not come back sooner than 100 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 100ms);
    // Gives a stray ENQ time to reach the peer, so that the count of 0 means something.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(peer_.Enqs(), 0u);
}

TEST_F(SerialLink, MissingDeviceFailsToConnect)
{
    Settings().WriteText("ComDevice2", "/nonexistent/tty");
    auto port = std::make_shared<CPlcPort>("COM2");
    EXPECT_FALSE(port->TestOpen());
    // A failed connect shows twice: in the return value and in the message posted to the window.
    EXPECT_EQ(port->Connect(window_.Id()), 0);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 0u);
    // A request on it reports a failed send, at once.
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultSendFailed);
}

} // namespace
