// The card mailbox against a scripted card that serves a shared-memory window
// file, as a card (or the simulator) in another process would.
#include "LinkTestSupport.h"

#include "platform/MemoryWindow.h"

#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;

namespace {

constexpr std::uint32_t kCard1 = 0xC8000;

// What the scripted card does with a request: the reply frame to put at 3,
// or a status to set instead.
struct CardAction {
    Bytes reply;
    std::uint8_t status = 5; // 5 reply ready, 3 error, 0 never answer
};

class CardPeer {
public:
    CardPeer()
    {
        char tmpl[] = "/tmp/korveld-card-XXXXXX";
        int fd = mkstemp(tmpl);
        path_ = tmpl;
        EXPECT_EQ(ftruncate(fd, 4096), 0);
        close(fd);
        window_ = platform::OpenSharedMemoryWindow(path_);
        EXPECT_NE(window_, nullptr);
    }
    ~CardPeer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        window_.reset();
        unlink(path_.c_str());
    }
    [[nodiscard]] const std::string& Path() const { return path_; }
    std::uint8_t Byte(std::size_t at)
    {
        std::uint8_t b = 0;
        window_->Read(at, &b, 1);
        return b;
    }
    void Put(std::size_t at, std::uint8_t b) { window_->Write(at, &b, 1); }

    void Serve(std::function<CardAction(const Bytes&, int)> script)
    {
        thread_ = std::thread([this, script = std::move(script)] {
            int index = 0;
            while (!stop_) {
                if (Byte(0) != 0x02) {
                    std::this_thread::sleep_for(100us);
                    continue;
                }
                std::uint8_t h[3];
                window_->Read(3, h, 3);
                Bytes frame(h, h + 3);
                std::size_t n = (h[1] << 8) | h[2];
                frame.resize(3 + n);
                window_->Read(6, frame.data() + 3, n);
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    frames_.push_back(frame);
                }
                CardAction a = script(frame, index++);
                Put(0, 0x00); // request taken
                if (a.status == 0)
                    continue; // stuck: the status never moves
                if (a.status == 5) {
                    window_->Write(3, a.reply.data(), a.reply.size());
                }
                Put(1, a.status);
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    ++replies_;
                }
                // The program acknowledges with 0x03; the card goes idle again.
                auto until = std::chrono::steady_clock::now() + testsupport::kHangGuard;
                while (!stop_ && Byte(0) != 0x03 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(100us);
                {
                    // Counted before the card goes idle, so a finished exchange sees its own.
                    std::lock_guard<std::mutex> g(mutex_);
                    ++acks_;
                }
                Put(1, 0x00);
            }
        });
    }
    [[nodiscard]] std::vector<Bytes> Frames() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return frames_;
    }
    [[nodiscard]] int Acks() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return acks_;
    }
    // Replies (and errors) put on the card so far.
    [[nodiscard]] int Replies() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return replies_;
    }

private:
    std::string path_;
    std::unique_ptr<platform::IMemoryWindow> window_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Bytes> frames_;
    int acks_ = 0;
    int replies_ = 0;
};

class IsaLink : public CommFixture {
protected:
    std::shared_ptr<CPlcPort> Connect() { return Connect(card_); }
    std::shared_ptr<CPlcPort> Connect(const CardPeer& card)
    {
        Settings().WriteText("IsaWindowFile1", card.Path());
        auto port = std::make_shared<CPlcPort>("ISA1");
        port->SetCardAddress(kCard1);
        EXPECT_EQ(port->Connect(window_.Id()), 1);
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
        return port;
    }
    CardPeer card_;
};

TEST_F(IsaLink, StatusReadThroughTheMailbox)
{
    card_.Serve([](const Bytes& f, int) { return CardAction{GoodReply(f[0], f[0] == 0x09 ? 26 : 1)}; });
    auto port = Connect();
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
    EXPECT_EQ(card_.Frames().at(0), (Bytes{0x09, 0x00, 0x00}));
    EXPECT_EQ(req->GetReplyData()[25], 26);
    EXPECT_EQ(card_.Acks(), 1);
    // A second exchange starts from the idle status the acknowledgement left.
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { std::uint8_t d[] = {1, 2}; r.WriteMemory(0x10, d, 0); }),
              kResultDone);
    EXPECT_EQ(card_.Frames().at(1), (Bytes{0x05, 0x00, 0x05, 0x00, 0x10, 0x02, 0x01, 0x00}));
}

TEST_F(IsaLink, CardErrorAndEmptyReply)
{
    card_.Serve([](const Bytes& f, int i) {
        if (i == 0)
            return CardAction{{}, 3};
        return CardAction{{f[0], 0x00, 0x00}};
    });
    auto port = Connect();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultSendFailed);

    // An empty reply where data was expected: the controller's refusal for the
    // password requests and the user-function requests, a bad reply for the rest.
    struct Case {
        const char* what;
        std::function<void(CPlcRequest&)> build;
        std::int32_t tag;
        int result;
    };
    const std::uint8_t answer[17] = {};
    const std::uint8_t word[2] = {1, 2};
    const Case cases[] = {
        {"status", [](CPlcRequest& r) { r.ReadStatus(); }, 1, kResultBadReply},
        {"memory read", [](CPlcRequest& r) { r.ReadMemory(0x100, 4, 0); }, 1, kResultBadReply},
        {"memory write", [&](CPlcRequest& r) { r.WriteMemory(0x100, word, 0); }, 1, kResultBadReply},
        {"area clear", [](CPlcRequest& r) { r.ClearArea(5); }, 1, kResultBadReply},
        {"info block", [](CPlcRequest& r) { r.ReadInfoBlock(1); }, 1, kResultBadReply},
        {"password state", [](CPlcRequest& r) { r.QueryPasswordState(); }, 1, kResultRefused},
        {"password challenge", [](CPlcRequest& r) { r.ReadPasswordChallenge(); }, 1, kResultRefused},
        {"password answer", [&](CPlcRequest& r) { r.SendPasswordAnswer(answer); }, 1, kResultRefused},
        {"user-function info", [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, 117, kResultRefused},
        {"user-function read", [](CPlcRequest& r) { r.ReadMemory(0, 0x100, 9); }, 118, kResultRefused},
        {"user-function size", [](CPlcRequest& r) { r.SetUserFunctionSize(74565); }, 119, kResultRefused},
        {"user-function info, other tag", [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, 1, kResultBadReply},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exchange(port, c.build, c.tag), c.result) << c.what;
    // Every empty reply was taken off the card: one acknowledgement each after the error's.
    EXPECT_EQ(card_.Acks(), 1 + static_cast<int>(std::size(cases)));
}

TEST_F(IsaLink, StuckStatusEndsAtTheDeadline)
{
    card_.Serve([](const Bytes&, int) { return CardAction{{}, 0}; });
    auto port = Connect();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 2900ms) << "the 3 s status wait";
    EXPECT_EQ(card_.Frames().size(), 1u) << "once";
}

TEST_F(IsaLink, CancelWakesTheStatusWait)
{
    card_.Serve([](const Bytes&, int) { return CardAction{{}, 0}; });
    auto port = Connect();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = CPlcRequest::Create(port, window_.Id(), 1, counter);
    req->ReadStatus();
    // The card has taken the request: the worker waits for its status.
    ASSERT_TRUE(testsupport::SleepUntil([&] { return !card_.Frames().empty(); }, "the request at the card"));
    EXPECT_TRUE(req->Cancel());
    // The card's status wait is a fixed 3 s the test cannot lengthen: the
    // cancel ends it well before.
    EXPECT_TRUE(CCommThread::WaitForNoWorkers(2s)) << "the cancel woke the status wait";
    EXPECT_EQ(counter->load(), 0);
}

TEST_F(IsaLink, BusyCardBeforeTheRequestIsBadReply)
{
    // A card whose status never returns to idle: nothing is written.
    card_.Put(1, 5);
    auto port = Connect();
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }), kResultBadReply);
    EXPECT_EQ(card_.Byte(0), 0x00);
}

// A card that answers a request after its exchange gave up waiting (the
// card's 3 s status wait): the reply sits on the card until it is taken.
// The next exchange takes it off and drops it before it writes its own
// request, whether the card put it there before that exchange began or while
// it ran, and each later exchange carries its own reply. Each reply here
// carries the address its read asked for.
TEST_F(IsaLink, AReplyTheCardGivesAfterItsExchangeGaveUpIsNoLaterExchangesReply)
{
    for (const bool beforeTheNext : {true, false}) {
        SCOPED_TRACE(beforeTheNext ? "the late reply before the next exchange" : "the late reply during it");
        CardPeer card;
        std::atomic<bool> released{false};
        card.Serve([&](const Bytes& f, int i) {
            if (i == 0)
                EXPECT_TRUE(testsupport::SleepUntil([&] { return released.load(); }, "the late reply let go"));
            return CardAction{{0x01, 0x00, 0x02, f[3], f[4]}};
        });
        auto port = Connect(card);
        const auto read = [](std::uint16_t address) {
            return [address](CPlcRequest& r) { r.ReadMemory(address, 2, 0); };
        };
        EXPECT_EQ(Exchange(port, read(0x0100)), kResultBadReply);
        std::shared_ptr<CPlcRequest> req;
        if (beforeTheNext) {
            released = true;
            ASSERT_TRUE(testsupport::SleepUntil([&] { return card.Replies() >= 1; }, "the late reply on the card"));
            ASSERT_EQ(Exchange(port, read(0x0200), 1, &req), kResultDone);
        } else {
            auto counter = std::make_shared<std::atomic<int>>(0);
            req = CPlcRequest::Create(port, window_.Id(), 1, counter);
            read(0x0200)(*req);
            released = true;
            ASSERT_EQ(window_.WaitFor(kMsgRequestDone), static_cast<std::uint64_t>(kResultDone));
        }
        EXPECT_EQ(Bytes(req->GetReplyData(), req->GetReplyData() + 2), (Bytes{0x02, 0x00}));
        ASSERT_EQ(Exchange(port, read(0x0300), 1, &req), kResultDone);
        EXPECT_EQ(Bytes(req->GetReplyData(), req->GetReplyData() + 2), (Bytes{0x03, 0x00}));
        EXPECT_EQ(card.Frames().size(), 3u);
        EXPECT_EQ(card.Acks(), 3);
        EXPECT_EQ(port->Disconnect(), 1);
    }
}

TEST_F(IsaLink, NoWindowFileMeansNoBoard)
{
    auto port = std::make_shared<CPlcPort>("ISA2");
    port->SetCardAddress(0xC9000);
    EXPECT_EQ(port->Connect(window_.Id()), 0);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 0u);
    port->SetCardAddress(0);
    EXPECT_EQ(port->Connect(window_.Id()), 0);
    Settings().WriteText("IsaWindowFile2", "/nonexistent/window");
    port->SetCardAddress(0xC9000);
    EXPECT_EQ(port->Connect(window_.Id()), 0);
}

} // namespace
