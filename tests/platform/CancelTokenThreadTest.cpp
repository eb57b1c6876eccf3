// The cancel token as the link threads use it: a wait on a silent link, woken
// by a cancel from another thread; the waiting thread's one wake descriptor,
// lent to each exchange's token in turn and kept for the thread's life; and
// nothing of a cancel left behind for the thread's next wait.

#include "platform/CancelToken.h"
#include "platform/FdLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace korveld::platform {
namespace {

using namespace std::chrono_literals;

// A link whose peer never sends; the peer end closes with it.
struct SilentLink {
    SilentLink()
    {
        int fds[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        link = std::make_unique<FdLink>(fds[0]);
        peer = std::make_unique<FdLink>(fds[1]);
    }
    std::unique_ptr<FdLink> link;
    std::unique_ptr<FdLink> peer;
};

int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d) != nullptr)
            ++n;
        ::closedir(d);
    }
    return n;
}

// Signals the token once `waiting` says its wait has begun (or at once when
// the wait ends first: a cancel before the wait counts the same).
void SignalWhenWaiting(CancelToken& token, const std::atomic<bool>& waiting)
{
    while (!waiting.load())
        std::this_thread::yield();
    token.Signal();
}

TEST(CancelToken, WakesAWaitOnASilentLinkFromAnotherThreadAndLeavesNothingForTheNextWait)
{
    SilentLink s;
    for (int round = 0; round < 20; ++round) {
        CancelToken token;
        std::atomic<bool> waiting{false};
        std::thread canceller([&] { SignalWhenWaiting(token, waiting); });
        waiting = true;
        EXPECT_EQ(s.link->WaitReadable(DeadlineAfter(30s), &token), IoResult::Cancelled);
        canceller.join();
        // The next exchange's token on the same thread: its wait runs to its
        // own end, not woken by the cancel before.
        CancelToken next;
        EXPECT_EQ(s.link->WaitReadable(DeadlineAfter(5ms), &next), IoResult::Timeout) << "round " << round;
    }
}

TEST(CancelToken, AThreadLendsOneWakeDescriptorToTheTokensOfAllItsExchanges)
{
    SilentLink s;
    int before = 0, after = 0;
    std::thread link([&] {
        // The thread's descriptor comes with its first wait.
        CancelToken first;
        first.Signal();
        (void)s.link->WaitReadable(DeadlineAfter(1ms), &first);
        CancelToken warm;
        (void)s.link->WaitReadable(DeadlineAfter(1ms), &warm);
        before = OpenDescriptors();
        for (int i = 0; i < 200; ++i) {
            CancelToken token;
            if (i % 2 == 0)
                token.Signal();
            (void)s.link->WaitReadable(Clock::now() + std::chrono::microseconds(100), &token);
        }
        after = OpenDescriptors();
    });
    link.join();
    EXPECT_EQ(after, before) << "no descriptor made or left per exchange";
}

TEST(CancelToken, OneSignalWakesEveryWaitThatWatchesIt)
{
    CancelToken token;
    std::vector<std::unique_ptr<SilentLink>> links;
    std::vector<std::thread> waits;
    std::atomic<int> waiting{0};
    std::atomic<int> cancelled{0};
    for (int i = 0; i < 3; ++i)
        links.push_back(std::make_unique<SilentLink>());
    for (int i = 0; i < 3; ++i)
        waits.emplace_back([&, i] {
            ++waiting;
            if (links[static_cast<std::size_t>(i)]->link->WaitReadable(DeadlineAfter(30s), &token) ==
                IoResult::Cancelled)
                ++cancelled;
        });
    while (waiting.load() < 3)
        std::this_thread::yield();
    token.Signal();
    for (auto& t : waits)
        t.join();
    EXPECT_EQ(cancelled.load(), 3);
}

TEST(CancelToken, AWaitForTimeAloneEndsAtItsTimeOrAtTheSignal)
{
    CancelToken token;
    EXPECT_EQ(CancelToken::Poll(&token, nullptr, 0, 1), 0);
    EXPECT_FALSE(token.IsSignalled());
    std::atomic<bool> waiting{false};
    std::thread canceller([&] { SignalWhenWaiting(token, waiting); });
    waiting = true;
    const auto deadline = Clock::now() + 30s;
    while (!token.IsSignalled() && Clock::now() < deadline)
        (void)CancelToken::Poll(&token, nullptr, 0, 30000);
    canceller.join();
    EXPECT_TRUE(token.IsSignalled());
}

// A write the peer does not read stops at its cancel or its deadline: before
// its first byte went, as that cancel or time-out (the link is as it was);
// after a part went, as a failure (the link is left in the middle of it).
TEST(CancelToken, AWriteStoppedBeforeItsFirstByteIsACancelOrTimeOutAndAfterAPartAFailure)
{
    const std::vector<std::uint8_t> big(8u << 20, 0x55);
    const std::uint8_t small[3] = {1, 2, 3};
    struct Case {
        const char* name;
        bool bufferFullFirst; // the peer's side already holds all it takes
        bool byCancel;        // else by the deadline
        IoResult expected;
    };
    const Case cases[] = {
        {"nothing went, cancelled", true, true, IoResult::Cancelled},
        {"nothing went, timed out", true, false, IoResult::Timeout},
        {"a part went, cancelled", false, true, IoResult::Error},
        {"a part went, timed out", false, false, IoResult::Error},
    };
    for (const Case& c : cases) {
        SilentLink s;
        if (c.bufferFullFirst)
            (void)s.link->Write(big.data(), big.size(), DeadlineAfter(20ms), nullptr);
        const std::uint8_t* data = c.bufferFullFirst ? small : big.data();
        const std::size_t n = c.bufferFullFirst ? sizeof small : big.size();
        IoResult r = IoResult::Ok;
        if (c.byCancel) {
            CancelToken token;
            std::atomic<bool> waiting{false};
            std::thread canceller([&] {
                // A part is seen to have gone when the peer has bytes.
                if (!c.bufferFullFirst)
                    (void)s.peer->WaitReadable(DeadlineAfter(30s), nullptr);
                SignalWhenWaiting(token, waiting);
            });
            waiting = true;
            r = s.link->Write(data, n, DeadlineAfter(30s), &token);
            canceller.join();
        } else {
            r = s.link->Write(data, n, DeadlineAfter(20ms), nullptr);
        }
        EXPECT_EQ(r, c.expected) << c.name;
    }
}

} // namespace
} // namespace korveld::platform
