// The kept worker of a port: one thread runs the port's exchanges in the order
// they were started, a cancelled pending request never reaches its window, and
// the thread ends when its port closes or goes.
#include "LinkTestSupport.h"

#include "comm/CPortWorker.h"
#include "platform/FdLink.h"

#include <condition_variable>
#include <sys/socket.h>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;

namespace {

// A controller on the other end of a socket pair: answers every frame with
// its command echoed and `length` bytes, or holds its answers while held.
class PairPeer {
public:
    PairPeer()
    {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv_) != 0)
            ADD_FAILURE() << "socketpair failed";
        thread_ = std::thread([this] { Serve(); });
    }
    ~PairPeer()
    {
        stop_ = true;
        Release();
        thread_.join();
        close(sv_[1]);
    }
    // A TCP/IP port on this end of the pair (the port owns the descriptor).
    std::shared_ptr<CPlcPort> Port()
    {
        auto port = std::make_shared<CPlcPort>("TCPIP");
        // A reply time-out never waited out: a held reply ends by a release
        // or a close.
        port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
        port->SetHandle(std::make_shared<platform::FdLink>(sv_[0]));
        port->SetConnected(true);
        return port;
    }
    void Hold()
    {
        std::lock_guard<std::mutex> g(mutex_);
        held_ = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> g(mutex_);
            held_ = false;
        }
        cv_.notify_all();
    }
    bool WaitForFrames(std::size_t n)
    {
        std::unique_lock<std::mutex> lk(mutex_);
        return cv_.wait_for(lk, testsupport::kHangGuard, [&] { return frames_.size() >= n; });
    }
    [[nodiscard]] std::vector<Bytes> Frames() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return frames_;
    }

private:
    void Serve()
    {
        const int fd = sv_[1];
        while (!stop_) {
            std::uint8_t h[3];
            if (!ReadExact(fd, h, 3, 20ms))
                continue;
            Bytes frame(h, h + 3);
            std::size_t n = (h[1] << 8) | h[2];
            frame.resize(3 + n);
            if (n != 0 && !ReadExact(fd, frame.data() + 3, n, testsupport::kHangGuard))
                return;
            std::size_t length = frame[0] == 0x08 ? 128 : 26;
            {
                std::unique_lock<std::mutex> lk(mutex_);
                frames_.push_back(frame);
                cv_.notify_all();
                cv_.wait_for(lk, testsupport::kHangGuard, [&] { return !held_; });
            }
            if (stop_)
                return;
            // The port may have closed its end meanwhile: no SIGPIPE.
            Bytes reply = GoodReply(frame[0], length);
            (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }

    int sv_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool held_ = false;
    std::vector<Bytes> frames_;
    std::thread thread_;
};

class PortWorker : public CommFixture {
protected:
    // A port's thread ends once its port is gone, whoever lets go last: the
    // ports of the tests before have let theirs go, so that the counts below
    // are this test's own.
    void SetUp() override
    {
        CommFixture::SetUp();
        ASSERT_TRUE(WaitForThreads(0)) << CPortWorker::LiveThreads() << " threads of earlier ports";
    }
    // The 0x1405 messages so far: (tag, result) in arrival order.
    std::vector<std::pair<std::int64_t, std::uint64_t>> Replies() const
    {
        std::vector<std::pair<std::int64_t, std::uint64_t>> r;
        for (const auto& m : window_.Messages())
            if (m.msg == kMsgRequestDone)
                r.emplace_back(m.lParam, m.wParam);
        return r;
    }
    ::testing::AssertionResult PumpUntilReplies(std::size_t n)
    {
        return testsupport::PumpQueueUntil(Dispatcher(), [&] { return Replies().size() >= n; },
                                           std::to_string(n) + " replies");
    }
    // The ports' threads, which end a moment after their ports.
    static bool WaitForThreads(int n)
    {
        auto until = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (CPortWorker::LiveThreads() != n) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

TEST_F(PortWorker, OneThreadServesEveryRequestOfThePort)
{
    PairPeer peer;
    auto port = peer.Port();
    const long started = CPortWorker::StartedThreads();
    const int live = CPortWorker::LiveThreads();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = CPlcRequest::Create(port, window_.Id(), 7, counter);
    std::thread::id worker;
    for (int i = 0; i < 20; ++i) {
        req->ReadStatus();
        ASSERT_TRUE(PumpUntilReplies(static_cast<std::size_t>(i + 1)));
        EXPECT_EQ(Replies().back(), std::make_pair(std::int64_t{7}, std::uint64_t{kResultDone}));
        EXPECT_EQ(counter->load(), 0);
        if (i == 0)
            worker = port->WorkerThreadId();
        EXPECT_EQ(port->WorkerThreadId(), worker);
    }
    EXPECT_NE(worker, std::thread::id{});
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(CPortWorker::StartedThreads() - started, 1);
    EXPECT_EQ(CPortWorker::LiveThreads() - live, 1);
}

TEST_F(PortWorker, RequestsStartedTogetherRunAndReplyInTheirOrder)
{
    PairPeer peer;
    auto port = peer.Port();
    auto counter = std::make_shared<std::atomic<int>>(0);
    std::vector<std::shared_ptr<CPlcRequest>> reqs;
    peer.Hold(); // all eight are started before the first one is answered
    for (int i = 0; i < 8; ++i) {
        reqs.push_back(CPlcRequest::Create(port, window_.Id(), 100 + i, counter));
        reqs.back()->ReadInfoBlock(static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(counter->load(), 8);
    peer.Release();
    ASSERT_TRUE(PumpUntilReplies(8));
    EXPECT_EQ(counter->load(), 0);
    auto replies = Replies();
    auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frames[i], (Bytes{0x08, 0x00, 0x01, static_cast<std::uint8_t>(i)}));
        EXPECT_EQ(replies[i], std::make_pair(std::int64_t{100 + i}, std::uint64_t{kResultDone}));
        EXPECT_EQ(reqs[i]->GetReplyLength(), 128u);
    }
}

TEST_F(PortWorker, CancelledPendingRequestIsNeitherSentNorReported)
{
    PairPeer peer;
    auto port = peer.Port();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto running = CPlcRequest::Create(port, window_.Id(), 1, counter);
    auto pending = CPlcRequest::Create(port, window_.Id(), 2, counter);
    peer.Hold();
    running->ReadInfoBlock(1);
    ASSERT_TRUE(peer.WaitForFrames(1));
    const auto worker = port->WorkerThreadId();
    pending->ReadInfoBlock(2);
    EXPECT_EQ(counter->load(), 2);
    EXPECT_TRUE(pending->Cancel());
    peer.Release();
    ASSERT_TRUE(PumpUntilReplies(1));
    // The cancelled one still takes its turn and lowers the counter.
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return counter->load() == 0; }));
    Dispatcher().PumpAll();
    EXPECT_EQ(Replies(), (std::vector<std::pair<std::int64_t, std::uint64_t>>{{1, kResultDone}}));
    EXPECT_EQ(peer.Frames().size(), 1u);

    // The same worker carries on with the next request.
    pending->ReadInfoBlock(3);
    ASSERT_TRUE(PumpUntilReplies(2));
    EXPECT_EQ(Replies().back(), std::make_pair(std::int64_t{2}, std::uint64_t{kResultDone}));
    EXPECT_EQ(port->WorkerThreadId(), worker);
    EXPECT_EQ(peer.Frames().back(), (Bytes{0x08, 0x00, 0x01, 0x03}));
}

TEST_F(PortWorker, ClosingThePortEndsItsWorkerAfterTheWaitingRequests)
{
    PairPeer peer;
    auto port = peer.Port();
    const int live = CPortWorker::LiveThreads();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto running = CPlcRequest::Create(port, window_.Id(), 1, counter);
    auto waiting = CPlcRequest::Create(port, window_.Id(), 2, counter);
    peer.Hold(); // the controller never answers the first
    running->ReadStatus();
    ASSERT_TRUE(peer.WaitForFrames(1));
    waiting->ReadStatus();
    EXPECT_EQ(CPortWorker::LiveThreads() - live, 1);

    EXPECT_EQ(port->Disconnect(), 1);
    // Both have reported by the time the close returns, and the thread is gone.
    EXPECT_EQ(counter->load(), 0);
    EXPECT_EQ(port->WorkerThreadId(), std::thread::id{});
    EXPECT_EQ(CPortWorker::LiveThreads(), live);
    ASSERT_TRUE(PumpUntilReplies(2));
    EXPECT_EQ(Replies(), (std::vector<std::pair<std::int64_t, std::uint64_t>>{{1, kResultBadReply},
                                                                             {2, kResultSendFailed}}));
    peer.Release();
}

TEST_F(PortWorker, WorkerEndsWithItsPortWhoeverLetsGoLast)
{
    const int live = CPortWorker::LiveThreads();
    std::weak_ptr<CPlcPort> gone;
    {
        // The owner lets go while idle: the thread is joined there and then.
        PairPeer peer;
        auto port = peer.Port();
        EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultDone);
        EXPECT_EQ(CPortWorker::LiveThreads() - live, 1);
        // The reply may overtake the worker's letting go of its exchange.
        ASSERT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        port.reset();
        EXPECT_EQ(CPortWorker::LiveThreads(), live);
    }
    {
        // The last exchange holds the last reference: the port goes on the
        // worker's own thread, which then ends.
        PairPeer peer;
        auto port = peer.Port();
        gone = port;
        auto counter = std::make_shared<std::atomic<int>>(0);
        peer.Hold();
        CPlcRequest::Create(port, window_.Id(), 5, counter)->ReadStatus();
        ASSERT_TRUE(peer.WaitForFrames(1));
        port.reset();
        EXPECT_FALSE(gone.expired());
        peer.Release();
        ASSERT_TRUE(PumpUntilReplies(2));
        EXPECT_EQ(Replies().back(), std::make_pair(std::int64_t{5}, std::uint64_t{kResultDone}));
        EXPECT_TRUE(WaitForThreads(live));
        EXPECT_TRUE(gone.expired());
        EXPECT_EQ(counter->load(), 0);
    }
}

} // namespace
