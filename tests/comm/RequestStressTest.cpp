// Many windows, one port: every request either reaches its window once or was
// cancelled in time, and every counter returns to 0.
#include "LinkTestSupport.h"

#include "platform/FdLink.h"

#include <random>
#include <sys/socket.h>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;

namespace {

// Four sender threads share one port over a socket pair, each starting 250 status reads for its
// own window and cancelling about a third of them at random moments. A peer thread answers each
// three-byte frame it reads with the same good reply. Meanwhile the main thread pumps the message
// queue until the senders are through and the counters stand at 0. Only after joining the senders
// does it compare messages with cancels, because a window's tally and request list have no lock.
class RequestStress : public CommFixture {};

TEST_F(RequestStress, ThousandRequestsWithRandomCancels)
{
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    auto port = std::make_shared<CPlcPort>("TCPIP");
    // A reply time-out only a hung exchange reaches.
    port->SetTimeoutConstant(testsupport::kHangGuardMs);
    port->SetHandle(std::make_shared<platform::FdLink>(sv[0]));
    port->SetConnected(true);

    std::atomic<bool> stop{false};
    std::thread peer([&] {
        Bytes reply = GoodReply(0x09, 26);
        while (!stop) {
            std::uint8_t h[3];
            // The short wait lets the loop look at the stop flag again when no frame comes.
            if (!ReadExact(sv[1], h, 3, 20ms))
                continue;
            (void)WriteAll(sv[1], reply);
        }
    });

    constexpr int kWindows = 4;
    constexpr int kPerWindow = 250;
    struct Window {
        ReplyWindow reply;
        InFlightCounter counter = std::make_shared<std::atomic<int>>(0);
        int cancelled = 0;
        std::vector<std::shared_ptr<CPlcRequest>> requests;
    };
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < kWindows; ++i)
        windows.push_back(std::make_unique<Window>());

    std::atomic<int> finished{0};
    std::vector<std::thread> senders;
    for (int w = 0; w < kWindows; ++w) {
        senders.emplace_back([&, w] {
            Window& win = *windows[w];
            std::mt19937 rng(1234 + w);
            for (int i = 0; i < kPerWindow; ++i) {
                // Holds this sender back while 12 or more of its requests are in flight.
                while (win.counter->load() >= 12)
                    std::this_thread::sleep_for(100us);
                auto req = CPlcRequest::Create(port, win.reply.Id(), i, win.counter);
                req->ReadStatus();
                if (rng() % 3 == 0) {
                    // A pause of 0 to 1499 microseconds spreads the cancels over the stages of an
                    // exchange. A cancel that returns false came too late, so that request must
                    // still report.
                    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
                    if (req->Cancel())
                        ++win.cancelled;
                }
                win.requests.push_back(std::move(req));
            }
            ++finished;
        });
    }
    auto allQuiet = [&] {
        // A counter may touch 0 between two requests, so the senders must have finished before
        // zeros count.
        if (finished.load() != kWindows)
            return false;
        for (auto& w : windows)
            if (w->counter->load() != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), allQuiet));
    for (auto& t : senders)
        t.join();
    EXPECT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
    Dispatcher().PumpAll();

    int delivered = 0;
    int cancelled = 0;
    for (auto& w : windows) {
        EXPECT_EQ(w->counter->load(), 0);
        auto msgs = w->reply.Messages();
        std::vector<int> seen(kPerWindow, 0);
        for (const auto& m : msgs) {
            ASSERT_EQ(m.msg, kMsgRequestDone);
            EXPECT_EQ(m.wParam, static_cast<std::uint64_t>(kResultDone));
            // The lParam is the request's index, 0 to 249; at() throws on any other.
            ++seen.at(static_cast<std::size_t>(m.lParam));
        }
        for (int s : seen)
            EXPECT_LE(s, 1) << "a request reported twice";
        // With 80 successful cancels, for example, exactly 170 messages must have come.
        EXPECT_EQ(static_cast<int>(msgs.size()), kPerWindow - w->cancelled);
        delivered += static_cast<int>(msgs.size());
        cancelled += w->cancelled;
    }
    EXPECT_EQ(delivered + cancelled, kWindows * kPerWindow);
    EXPECT_GT(cancelled, 0);
    stop = true;
    peer.join();
    close(sv[1]);
}

} // namespace
