// The TCP/IP link protocol against a scripted controller on a loopback socket.
#include "LinkTestSupport.h"

#include "tools/fakeplc/FakePlc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;

namespace {

class TcpPeer {
public:
    // headerIn: the peer expects the 12-byte prefix before each frame.
    explicit TcpPeer(bool headerIn) : headerIn_(headerIn)
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(listen_, 4), 0);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~TcpPeer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        close(listen_);
    }
    [[nodiscard]] int Port() const { return port_; }

    // Serves one connection after another (the program opens a new one when
    // it takes the old for lost); the script's index runs on across them.
    void Serve(PeerScript script)
    {
        thread_ = std::thread([this, script = std::move(script)] {
            int index = 0;
            while (!stop_) {
                pollfd p{listen_, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                int c = accept(listen_, nullptr, nullptr);
                if (c < 0)
                    continue;
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    ++accepted_;
                }
                ServeConnection(c, script, index);
                close(c);
            }
        });
    }
    [[nodiscard]] int Accepted() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return accepted_;
    }
    [[nodiscard]] std::vector<Bytes> Frames() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return frames_;
    }
    [[nodiscard]] std::vector<Bytes> Prefixes() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return prefixes_;
    }

private:
    static bool Gone(int c)
    {
        pollfd p{c, POLLIN, 0};
        std::uint8_t b = 0;
        return poll(&p, 1, 0) == 1 && recv(c, &b, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    void ServeConnection(int c, const PeerScript& script, int& index)
    {
        while (!stop_) {
            Bytes prefix(headerIn_ ? 12 : 0);
            std::uint8_t h[3];
            if (headerIn_ && !ReadExact(c, prefix.data(), 12, 50ms)) {
                if (Gone(c))
                    return;
                continue;
            }
            if (!ReadExact(c, h, 3, headerIn_ ? testsupport::kHangGuard : 50ms)) {
                if (Gone(c))
                    return;
                continue;
            }
            Bytes frame(h, h + 3);
            std::size_t n = (h[1] << 8) | h[2];
            frame.resize(3 + n);
            if (n != 0 && !ReadExact(c, frame.data() + 3, n, testsupport::kHangGuard))
                return;
            {
                std::lock_guard<std::mutex> g(mutex_);
                prefixes_.push_back(prefix);
                frames_.push_back(frame);
            }
            PeerAction a = script(frame, index++);
            if (!a.silent) {
                std::size_t at = 0;
                auto pieces = a.split.empty() ? std::vector<std::size_t>{a.reply.size()} : a.split;
                for (std::size_t s : pieces) {
                    std::size_t k = std::min(s, a.reply.size() - at);
                    (void)!send(c, a.reply.data() + at, k, MSG_NOSIGNAL);
                    at += k;
                    if (!a.split.empty())
                        std::this_thread::sleep_for(30ms);
                }
            }
            if (a.closeAfter)
                return;
        }
    }

    bool headerIn_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Bytes> frames_;
    std::vector<Bytes> prefixes_;
    int accepted_ = 0;
};

Bytes WithPrefix(Bytes frame)
{
    Bytes r = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};
    r.insert(r.end(), frame.begin(), frame.end());
    return r;
}

Bytes Data(const CPlcRequest& r)
{
    return Bytes(r.GetReplyData(), r.GetReplyData() + r.GetReplyLength());
}

class TcpLink : public CommFixture {
protected:
    // Only a hung exchange reaches the default deadline; the deadline tests
    // pass short ones of their own.
    std::shared_ptr<CPlcPort> Connect(TcpPeer& peer, int constantMs = testsupport::kHangGuardMs)
    {
        return Connect(peer.Port(), constantMs);
    }
    std::shared_ptr<CPlcPort> Connect(int where, int constantMs)
    {
        State().SetRemote("127.0.0.1", where);
        auto port = std::make_shared<CPlcPort>("TCPIP");
        port->SetTimeoutConstant(constantMs);
        EXPECT_EQ(port->Connect(window_.Id()), 1);
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
        return port;
    }
    // Starts `read` and cancels it once the controller has it: its reply is
    // owed as long as the port's time-out, which is never waited out here.
    void CancelOnceHeard(const std::shared_ptr<CPlcPort>& port, fakeplc::FakePlc& plc,
                         const std::function<void(CPlcRequest&)>& read)
    {
        port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
        const std::size_t heard = plc.RequestCount();
        auto counter = std::make_shared<std::atomic<int>>(0);
        auto first = CPlcRequest::Create(port, window_.Id(), 0, counter);
        read(*first);
        ASSERT_TRUE(plc.WaitForRequests(heard + 1, testsupport::kHangGuard));
        EXPECT_TRUE(first->Cancel());
        ASSERT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        Dispatcher().PumpAll();
    }
};

TEST_F(TcpLink, StatusReadWithoutHeader)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes& f, int) { return Reply(GoodReply(f[0], 26)); });
    auto port = Connect(peer);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
    EXPECT_EQ(peer.Frames().at(0), (Bytes{0x09, 0x00, 0x00}));
    EXPECT_EQ(req->GetReplyData()[25], 26);
}

TEST_F(TcpLink, StatusReadWithHeaderBothWays)
{
    State().tcpHeaderMode = 1;
    TcpPeer peer(true);
    peer.Serve([](const Bytes& f, int) { return Reply(WithPrefix(GoodReply(f[0], 26))); });
    auto port = Connect(peer);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
    EXPECT_EQ(peer.Prefixes().at(0), (Bytes{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00}));
    // The reply frame starts the buffer; the prefix is gone.
    EXPECT_EQ(req->ReceiveBuffer()[0], 0x09);
    EXPECT_EQ(req->ReceiveBuffer()[2], 0x1A);
    EXPECT_EQ(req->GetReplyData()[0], 1);
}

TEST_F(TcpLink, OtherHeaderModeSendsNoneButReadsOne)
{
    State().tcpHeaderMode = 2;
    TcpPeer peer(false);
    peer.Serve([](const Bytes& f, int) { return Reply(WithPrefix(GoodReply(f[0], 6))); });
    auto port = Connect(peer);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadCalendar(); }, 1, &req), kResultDone);
    EXPECT_EQ(peer.Frames().at(0), (Bytes{0x21, 0x00, 0x00}));
    EXPECT_EQ(req->ReceiveBuffer()[0], 0x21);
    EXPECT_EQ(req->GetReplyData()[5], 6);
}

TEST_F(TcpLink, ReplySplitAcrossSegmentsIsReadWhole)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes& f, int) { return ReplyInPieces(GoodReply(f[0], 128), {2, 5, 60, 64}); });
    auto port = Connect(peer);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadInfoBlock(1); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyLength(), 128u);
    EXPECT_EQ(req->GetReplyData()[127], 128);
}

TEST_F(TcpLink, ShortReplyAndPeerGoneGiveBadReplyWithoutHang)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes& f, int) {
        Bytes r = GoodReply(f[0], 26);
        r.resize(10);
        return ReplyThenClose(r);
    });
    // A time-out never waited out: the peer's going ends the read, not the time.
    auto port = Connect(peer, testsupport::kNeverWaitedOutMs);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
}

TEST_F(TcpLink, SilentPeerEndsAtTheDeadline)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes&, int) { return Silent(); });
    auto port = Connect(peer, 300);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 290ms);
    EXPECT_LT(took, testsupport::kHangGuard) << "the 300 ms time-out, not a hang";
}

TEST_F(TcpLink, LengthRules)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes& f, int i) {
        switch (i) {
        case 0: return Reply({0x09, 0x00, 0x00});             // empty status: refused at once
        case 1: return Reply({0x35, 0x02, 0x06});             // any length, but no reply has 518
        case 2: return Reply(GoodReply(0x09, 25));            // wrong length
        case 3: return Reply(GoodReply(0x0A, 1));             // wrong echo
        default: return Reply(GoodReply(f[0], 517));          // the longest that fits
        }
    });
    auto port = Connect(peer);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultRefused);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadLinkInfo(); }), kResultBadReply);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadLinkInfo(); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyLength(), 517u);
    // Where a reply after a length of 518 would start cannot be known: the
    // exchange after it opened the connection afresh.
    EXPECT_EQ(peer.Accepted(), 2);
}

// A reply the peer keeps back until the test lets it go, however long the
// exchange waits; let go at the latest when the test ends, before the peer.
class HeldReply {
public:
    ~HeldReply() { Release(); }
    void Release() { released_ = true; }
    PeerAction After(Bytes reply)
    {
        EXPECT_TRUE(testsupport::SleepUntil([this] { return released_.load(); }, "the held reply let go"));
        return Reply(std::move(reply));
    }

private:
    std::atomic<bool> released_{false};
};

const Bytes kCalendarLate = {0x21, 0x00, 0x06, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6};

// An exchange that gave up on its reply (cancelled, or its time-out) leaves
// that reply on its way: here it comes after the exchange gave up, and the
// next exchange lets it come and go before it sends, then takes its own.
TEST_F(TcpLink, TheLateReplyOfAnExchangeThatGaveUpIsNotTheNextOnes)
{
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "timed out");
        TcpPeer peer(false);
        HeldReply late;
        peer.Serve([&](const Bytes& f, int i) {
            if (i == 0)
                return late.After(kCalendarLate);
            return Reply(GoodReply(f[0], 26));
        });
        auto port = Connect(peer, cancelled ? testsupport::kNeverWaitedOutMs : 300);
        auto counter = std::make_shared<std::atomic<int>>(0);
        auto first = CPlcRequest::Create(port, window_.Id(), 1, counter);
        first->ReadCalendar();
        if (cancelled) {
            ASSERT_TRUE(testsupport::SleepUntil([&] { return !peer.Frames().empty(); }, "the frame at the peer"));
            EXPECT_TRUE(first->Cancel());
        }
        ASSERT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        Dispatcher().PumpAll();
        late.Release();
        std::shared_ptr<CPlcRequest> req;
        port->SetTimeoutConstant(testsupport::kHangGuardMs);
        EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
        ASSERT_EQ(peer.Frames().size(), 2u);
        EXPECT_EQ(req->ReceiveBuffer()[0], 0x09);
        EXPECT_EQ(req->GetReplyLength(), 26u);
        EXPECT_EQ(req->GetReplyData()[25], 26);
    }
}

// Only the reply given up on is dropped, and only once. After it, a reply
// echoing another command is the exchange's own bad reply, also for the
// exchange after the one that dropped it. Each wrong frame below is followed
// by the exchange's right reply, which an exchange still waiting for a frame
// takes.
TEST_F(TcpLink, AWrongEchoAfterACutExchangeIsABadReplyAtOnce)
{
    const auto wrongThenOwn = [](Bytes wrong, const Bytes& own) {
        const std::size_t first = wrong.size();
        wrong.insert(wrong.end(), own.begin(), own.end());
        return ReplyInPieces(wrong, {first, own.size()});
    };
    // The calendar read is cut (its time-out), its reply comes late; then a status read ...
    for (const bool statusMeetsTheLateReply : {false, true}) {
        SCOPED_TRACE(statusMeetsTheLateReply ? "after the exchange that dropped the late reply" : "right after the cut");
        TcpPeer peer(false);
        HeldReply late;
        peer.Serve([&](const Bytes&, int i) {
            if (i == 0)
                return late.After(kCalendarLate);
            if (!statusMeetsTheLateReply) // ... meets a wrong echo
                return wrongThenOwn(GoodReply(0xF6, 26), GoodReply(0x09, 26));
            if (i == 1) // ... drops the late reply and takes its own; then a calendar read meets the status echo
                return Reply(GoodReply(0x09, 26));
            return wrongThenOwn(GoodReply(0x09, 26), GoodReply(0x21, 6));
        });
        auto port = Connect(peer, 300);
        EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadCalendar(); }), kResultBadReply);
        late.Release();
        port->SetTimeoutConstant(testsupport::kHangGuardMs);
        if (statusMeetsTheLateReply) {
            EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultDone);
            EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadCalendar(); }), kResultBadReply);
        } else {
            EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
        }
        EXPECT_EQ(peer.Frames().size(), statusMeetsTheLateReply ? 3u : 2u);
    }
}

// A controller that stalls on one read and answers it after the exchange gave
// up (its time-out, or a cancel), then answers each later request promptly:
// every later exchange carries the data of its own read, which the reply sent
// for the read before it would also pass for.
TEST_F(TcpLink, AReplyAnExchangeGaveUpOnIsNoLaterExchangesReply)
{
    struct Case {
        const char* what;
        bool cancelled;
        std::size_t splitPiece; // 0: the late reply in one segment
    } cases[] = {
        {"timed out", false, 0},
        {"cancelled", true, 0},
        {"timed out, the late reply in two segments", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeplc::FakePlc plc;
        fakeplc::TcpOptions o;
        o.replyDelay = 20ms;
        const std::uint16_t where = plc.StartTcp(o);
        ASSERT_NE(where, 0) << plc.LastError();
        Bytes memory;
        for (std::uint8_t k = 0; k < 20; ++k)
            memory.push_back(static_cast<std::uint8_t>(0x40 + k));
        ASSERT_TRUE(plc.WriteArea(fakeplc::Area::Register, 0x0100, memory));
        // Read i takes two bytes of its own, at 0x0100 + 2i.
        const auto read = [](int i) {
            return [i](CPlcRequest& r) { r.ReadMemory(static_cast<std::uint16_t>(0x0100 + 2 * i), 2, 0); };
        };

        // The first reply leaves 500 ms after its request came: after the
        // 400 ms time-out, within the next exchange's wait for it.
        plc.SetLateBy(480ms);
        plc.InjectFault(fakeplc::Fault::LateReply, 1);
        if (c.splitPiece != 0) {
            plc.SetSplit(c.splitPiece, 50ms);
            plc.InjectFault(fakeplc::Fault::SplitSegments, 1);
        }
        auto port = Connect(where, c.cancelled ? testsupport::kNeverWaitedOutMs : 400);
        auto counter = std::make_shared<std::atomic<int>>(0);
        auto first = CPlcRequest::Create(port, window_.Id(), 0, counter);
        read(0)(*first);
        if (c.cancelled) {
            ASSERT_TRUE(testsupport::SleepUntil([&] { return plc.RequestCount() >= 1; }, "the first read at the peer"));
            (void)first->Cancel(); // too slow a machine takes the reply before the cancel
        }
        ASSERT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        Dispatcher().PumpAll();

        port->SetTimeoutConstant(testsupport::kHangGuardMs);
        for (int i = 1; i < 10; ++i) {
            std::shared_ptr<CPlcRequest> req;
            ASSERT_EQ(Exchange(port, read(i), i, &req), kResultDone) << "read " << i;
            EXPECT_EQ(Data(*req), (Bytes{memory[2 * i], memory[2 * i + 1]})) << "read " << i;
        }
        EXPECT_EQ(plc.RequestCount(), 10u);
        EXPECT_TRUE(plc.Trace().at(0).faulted);
        EXPECT_EQ(port->Disconnect(), 1);
    }
}

// Registers whose bytes tell every two-byte read from every other: read i
// of a reader takes the two bytes at its base + 2 (i % 32).
class DistinctRegisters {
public:
    explicit DistinctRegisters(fakeplc::FakePlc& plc)
    {
        for (std::size_t k = 0; k < 64; ++k) {
            low_.push_back(static_cast<std::uint8_t>(0x40 + k));
            high_.push_back(static_cast<std::uint8_t>(0x80 + k));
        }
        EXPECT_TRUE(plc.WriteArea(fakeplc::Area::Register, 0x0100, low_));
        EXPECT_TRUE(plc.WriteArea(fakeplc::Area::Register, 0x0200, high_));
    }
    static std::uint16_t Address(int reader, int i)
    {
        return static_cast<std::uint16_t>((reader == 0 ? 0x0100 : 0x0200) + 2 * (i % 32));
    }
    [[nodiscard]] Bytes Expected(int reader, int i) const
    {
        const Bytes& b = reader == 0 ? low_ : high_;
        const std::size_t at = 2 * static_cast<std::size_t>(i % 32);
        return {b[at], b[at + 1]};
    }
    static std::function<void(CPlcRequest&)> Read(int reader, int i)
    {
        return [reader, i](CPlcRequest& r) { r.ReadMemory(Address(reader, i), 2, 0); };
    }

private:
    Bytes low_, high_;
};

// A controller that stalls: the replies to one or two reads (each the first
// request that reaches it after the one before was answered) leave a long
// while after their exchange gave up on them. Nothing tells a late reply on
// the stream from the next read's, which has the same command and length:
// every later exchange carries the data of its own read or fails, and once
// the late replies have come the link is whole again.
TEST_F(TcpLink, NoExchangeTakesAReplyOwedToAnotherHoweverLateItComes)
{
    constexpr auto kTimeout = 200ms;
    struct Case {
        const char* what;
        std::chrono::milliseconds lateBy;
        int stalls;
        bool firstCancelled;
    } cases[] = {
        {"a reply 2.3 time-outs late", 460ms, 1, false},
        {"a reply 6 time-outs late", 1200ms, 1, false},
        {"two stalls in a row", 460ms, 2, false},
        {"a cancelled read's reply, 6 time-outs late", 1200ms, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeplc::FakePlc plc;
        // The requests held behind a late reply are answered one by one.
        fakeplc::TcpOptions o;
        o.replyDelay = 20ms;
        const std::uint16_t where = plc.StartTcp(o);
        ASSERT_NE(where, 0) << plc.LastError();
        const DistinctRegisters memory(plc);
        plc.SetLateBy(c.lateBy);
        plc.InjectFault(fakeplc::Fault::LateReply, c.stalls);
        auto port = Connect(where, static_cast<int>(kTimeout.count()));

        if (c.firstCancelled) {
            CancelOnceHeard(port, plc, DistinctRegisters::Read(0, 0));
            port->SetTimeoutConstant(static_cast<int>(kTimeout.count()));
        } else {
            EXPECT_EQ(Exchange(port, DistinctRegisters::Read(0, 0)), kResultBadReply);
        }
        // Reads with the short time-out until the last late reply has left.
        int i = 1;
        int failed = 0;
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (plc.LateRepliesSent() < static_cast<std::size_t>(c.stalls) && std::chrono::steady_clock::now() < end) {
            std::shared_ptr<CPlcRequest> req;
            const int result = Exchange(port, DistinctRegisters::Read(0, i), i, &req);
            if (result == kResultDone)
                EXPECT_EQ(Data(*req), memory.Expected(0, i)) << "read " << i << " took another read's reply";
            else
                EXPECT_EQ(result, kResultBadReply) << "read " << i;
            failed += result == kResultDone ? 0 : 1;
            ++i;
        }
        ASSERT_EQ(plc.LateRepliesSent(), static_cast<std::size_t>(c.stalls));
        // The link comes back: every read from here on is answered, each with its own data.
        port->SetTimeoutConstant(testsupport::kHangGuardMs);
        for (int k = 0; k < 5; ++k, ++i) {
            std::shared_ptr<CPlcRequest> req;
            ASSERT_EQ(Exchange(port, DistinctRegisters::Read(0, i), i, &req), kResultDone) << "read " << i;
            EXPECT_EQ(Data(*req), memory.Expected(0, i)) << "read " << i;
        }
        EXPECT_GE(failed, c.stalls - 1) << "each stall after the first fails the read it stops";
        EXPECT_EQ(port->Disconnect(), 1);
    }
}

// A reply that has not come on a connection that stays open: while it may
// still come (here a cancelled read's, whose time-out is never waited out),
// no later request leaves, since its reply could not be told from the one
// owed; each exchange fails within its time-out, as one the controller does
// not answer. A new connection owes nothing.
TEST_F(TcpLink, AReplyNotComeHoldsLaterRequestsWhileItMayStillCome)
{
    fakeplc::FakePlc plc;
    const std::uint16_t where = plc.StartTcp();
    ASSERT_NE(where, 0) << plc.LastError();
    const DistinctRegisters memory(plc);
    plc.InjectFault(fakeplc::Fault::Silence, 1);
    auto port = Connect(where, testsupport::kNeverWaitedOutMs);
    CancelOnceHeard(port, plc, DistinctRegisters::Read(0, 0));
    port->SetTimeoutConstant(200);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Exchange(port, DistinctRegisters::Read(0, i), i), kResultBadReply) << "read " << i;
    EXPECT_EQ(plc.RequestCount(), 1u) << "nothing sent while a reply is owed";

    EXPECT_EQ(port->Disconnect(), 1);
    port->SetTimeoutConstant(testsupport::kHangGuardMs);
    EXPECT_EQ(port->Connect(window_.Id()), 1);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    std::shared_ptr<CPlcRequest> req;
    ASSERT_EQ(Exchange(port, DistinctRegisters::Read(0, 5), 5, &req), kResultDone);
    EXPECT_EQ(Data(*req), memory.Expected(0, 5));
    EXPECT_EQ(plc.RequestCount(), 2u);
    EXPECT_EQ(port->Disconnect(), 1);
}

// Two windows read at once on the one port, each starting its next read from
// its reply, as the monitors do; the controller stalls on one read in the
// middle. Each window only ever takes the data of its own read.
TEST_F(TcpLink, TwoWindowsReadingAtOnceThroughAStallEachTakeOnlyTheirOwnData)
{
    fakeplc::FakePlc plc;
    const std::uint16_t where = plc.StartTcp();
    ASSERT_NE(where, 0) << plc.LastError();
    const DistinctRegisters memory(plc);
    plc.SetLateBy(460ms);
    auto port = Connect(where, 200);

    struct Reader {
        std::shared_ptr<std::atomic<int>> counter = std::make_shared<std::atomic<int>>(0);
        std::shared_ptr<CPlcRequest> request;
        int read = 0;
        int good = 0;
        int failed = 0;
        int wrong = 0;
        bool going = true;
    };
    std::array<Reader, 2> readers;
    for (int k = 0; k < 2; ++k) {
        readers[k].request = CPlcRequest::Create(port, window_.Id(), k, readers[k].counter);
        DistinctRegisters::Read(k, 0)(*readers[k].request);
    }
    std::size_t handled = 0;
    // Takes the replies that came, each reader starting its next read.
    const auto step = [&] {
        const auto messages = window_.Messages();
        for (; handled < messages.size(); ++handled) {
            const auto& m = messages[handled];
            if (m.msg != kMsgRequestDone)
                continue;
            Reader& r = readers.at(static_cast<std::size_t>(m.lParam));
            if (m.wParam == kResultDone) {
                ++r.good;
                if (Data(*r.request) != memory.Expected(static_cast<int>(m.lParam), r.read))
                    ++r.wrong;
            } else {
                ++r.failed;
            }
            if (r.going)
                DistinctRegisters::Read(static_cast<int>(m.lParam), ++r.read)(*r.request);
        }
    };
    const auto pumpUntil = [&](const std::function<bool()>& done, const char* what) {
        return testsupport::PumpQueueUntil(Dispatcher(), [&] {
            step();
            return done();
        }, what);
    };
    ASSERT_TRUE(pumpUntil([&] { return readers[0].good >= 3 && readers[1].good >= 3; }, "both reading"));
    plc.InjectFault(fakeplc::Fault::LateReply, 1);
    ASSERT_TRUE(pumpUntil([&] { return plc.LateRepliesSent() >= 1; }, "the late reply sent"));
    port->SetTimeoutConstant(testsupport::kHangGuardMs);
    const int good0 = readers[0].good, good1 = readers[1].good;
    ASSERT_TRUE(pumpUntil([&] { return readers[0].good >= good0 + 5 && readers[1].good >= good1 + 5; },
                          "both reading again"));
    for (Reader& r : readers)
        r.going = false;
    ASSERT_TRUE(pumpUntil([&] { return readers[0].counter->load() == 0 && readers[1].counter->load() == 0; },
                          "the last reads over"));
    step();
    EXPECT_EQ(readers[0].wrong, 0) << readers[0].good << " good reads";
    EXPECT_EQ(readers[1].wrong, 0) << readers[1].good << " good reads";
    EXPECT_GE(readers[0].failed + readers[1].failed, 1);
    EXPECT_EQ(port->Disconnect(), 1);
}

TEST_F(TcpLink, CancelWakesTheWait)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes&, int) { return Silent(); });
    // A reply time-out never waited out: only the cancel ends the wait.
    auto port = Connect(peer, testsupport::kNeverWaitedOutMs);
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = CPlcRequest::Create(port, window_.Id(), 1, counter);
    req->ReadStatus();
    // The frame has gone out: the worker waits for the reply.
    ASSERT_TRUE(testsupport::SleepUntil([&] { return !peer.Frames().empty(); }, "the frame at the peer"));
    EXPECT_TRUE(req->Cancel());
    EXPECT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard)) << "not the time-out";
    EXPECT_EQ(counter->load(), 0);
    Dispatcher().PumpAll();
    EXPECT_EQ(window_.Count(kMsgRequestDone), 0u);
}

TEST_F(TcpLink, DisconnectWakesARunningExchangeAndConnectFailsWithoutPeer)
{
    TcpPeer peer(false);
    peer.Serve([](const Bytes&, int) { return Silent(); });
    // A reply time-out never waited out: only the disconnect ends the wait.
    auto port = Connect(peer, testsupport::kNeverWaitedOutMs);
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = CPlcRequest::Create(port, window_.Id(), 1, counter);
    req->ReadStatus();
    // Disconnect only once the exchange is really waiting for its reply.
    ASSERT_TRUE(testsupport::SleepUntil([&] { return !peer.Frames().empty(); }, "the frame at the peer"));
    EXPECT_EQ(port->Disconnect(), 1);
    EXPECT_EQ(window_.WaitFor(kMsgRequestDone), static_cast<std::uint64_t>(kResultBadReply));
    EXPECT_FALSE(port->IsConnected());

    State().SetRemote("127.0.0.1", 1); // nothing listens there
    EXPECT_EQ(port->Connect(window_.Id()), 0);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 0u);
    State().SetRemote("no.such.host.invalid", 5000);
    EXPECT_EQ(port->Connect(window_.Id()), 0);
}

} // namespace
