#pragma once
// Helpers of the link tests: a dispatcher that outlives every worker, a reply
// window that records 0x1405, scoped settings, and scripted controller peers
// on a pty, a TCP socket and a card window.

#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "support/TestDispatcher.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <pty.h>
#include <thread>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace korveld::comm::testing {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The never-destroyed queue (support/TestDispatcher.h); ReplyWindow and
// CommFixture install it while they live.
inline platform::QueueDispatcher& Dispatcher() { return testsupport::TestQueue(); }

class ReplyWindow {
public:
    ReplyWindow()
        : installed_(Dispatcher()), target_([this](const platform::Message& m) {
              std::lock_guard<std::mutex> g(mutex_);
              messages_.push_back(m);
          })
    {
    }
    [[nodiscard]] platform::TargetId Id() const { return target_.Id(); }
    [[nodiscard]] std::vector<platform::Message> Messages() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return messages_;
    }
    [[nodiscard]] std::size_t Count(std::uint32_t msg) const
    {
        std::size_t n = 0;
        for (const auto& m : Messages())
            n += m.msg == msg ? 1 : 0;
        return n;
    }
    // Pumps until a message of that kind arrives (or the hang guard
    // passes); its wParam, or nullopt.
    std::optional<std::uint64_t> WaitFor(std::uint32_t msg)
    {
        std::size_t before = Count(msg);
        if (!testsupport::PumpQueueUntil(Dispatcher(), [&] { return Count(msg) > before; }))
            return std::nullopt;
        for (const auto& m : Messages())
            if (m.msg == msg && before-- == 0)
                return m.wParam;
        return std::nullopt;
    }

private:
    testsupport::ScopedDispatcher installed_;
    mutable std::mutex mutex_;
    std::vector<platform::Message> messages_;
    platform::MessageTarget target_;
};

// Fresh settings and communication state for one test.
class CommFixture : public ::testing::Test {
    testsupport::KeepProcessState keep_;
    testsupport::ScopedDispatcher installed_{Dispatcher()};

protected:
    void SetUp() override
    {
        previous_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        State().Reset();
    }
    void TearDown() override
    {
        EXPECT_TRUE(CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        Dispatcher().PumpAll();
        State().Reset();
        platform::SetSettingsStore(std::move(previous_));
    }
    static platform::ISettingsStore& Settings() { return platform::SettingsStore(); }

    // Starts the request built by `build` and waits for its 0x1405.
    int Exchange(const std::shared_ptr<CPlcPort>& port, const std::function<void(CPlcRequest&)>& build,
                 std::int32_t tag = 1, std::shared_ptr<CPlcRequest>* keep = nullptr)
    {
        auto counter = std::make_shared<std::atomic<int>>(0);
        auto req = CPlcRequest::Create(port, window_.Id(), tag, counter);
        build(*req);
        auto r = window_.WaitFor(kMsgRequestDone);
        EXPECT_EQ(counter->load(), 0);
        if (keep != nullptr)
            *keep = req;
        return r ? static_cast<int>(*r) : -1;
    }

    ReplyWindow window_;

private:
    std::unique_ptr<platform::ISettingsStore> previous_;
};

// Reads exactly n bytes from fd within the time; false on time-out or close.
inline bool ReadExact(int fd, std::uint8_t* out, std::size_t n, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r <= 0)
            continue;
        ssize_t k = read(fd, out + done, n - done);
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

inline bool WriteAll(int fd, const Bytes& b)
{
    std::size_t done = 0;
    while (done < b.size()) {
        ssize_t k = write(fd, b.data() + done, b.size() - done);
        if (k < 0 && errno == EAGAIN) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

// The usual good reply to a frame: its command echoed and `length` data bytes
// counting up from 1.
inline Bytes GoodReply(std::uint8_t command, std::size_t length)
{
    Bytes r = {command, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
    for (std::size_t i = 0; i < length; ++i)
        r.push_back(static_cast<std::uint8_t>(i + 1));
    return r;
}

// What a scripted peer does with a request frame.
struct PeerAction {
    Bytes reply;              // sent as one write (or in pieces, below)
    std::vector<std::size_t> split; // sizes of the pieces, each after a pause
    bool silent = false;      // send nothing
    bool closeAfter = false;  // close the line after the reply
};
using PeerScript = std::function<PeerAction(const Bytes& frame, int index)>;

inline PeerAction Reply(Bytes reply)
{
    PeerAction a;
    a.reply = std::move(reply);
    return a;
}
inline PeerAction Silent()
{
    PeerAction a;
    a.silent = true;
    return a;
}
inline PeerAction ReplyThenClose(Bytes reply)
{
    PeerAction a = Reply(std::move(reply));
    a.closeAfter = true;
    return a;
}
inline PeerAction ReplyInPieces(Bytes reply, std::vector<std::size_t> pieces)
{
    PeerAction a = Reply(std::move(reply));
    a.split = std::move(pieces);
    return a;
}

// A controller on the master side of a pty: each exchange opens with ENQ.
class PtyPeer {
public:
    PtyPeer()
    {
        if (openpty(&master_, &slave_, name_, nullptr, nullptr) != 0)
            ADD_FAILURE() << "openpty failed";
    }
    ~PtyPeer()
    {
        Stop();
        if (master_ >= 0)
            close(master_);
        if (slave_ >= 0)
            close(slave_);
    }
    [[nodiscard]] const char* Path() const { return name_; }

    void Serve(PeerScript script)
    {
        thread_ = std::thread([this, script = std::move(script)] {
            int index = 0;
            while (!stop_) {
                std::uint8_t b = 0;
                if (!ReadExact(master_, &b, 1, 50ms))
                    continue;
                if (b != 0x05)
                    continue;
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    enqTimes_.push_back(std::chrono::steady_clock::now());
                }
                std::uint8_t h[3];
                if (!ReadWhileServing(h, 3))
                    continue;
                Bytes frame(h, h + 3);
                std::size_t n = (h[1] << 8) | h[2];
                frame.resize(3 + n);
                if (n != 0 && !ReadWhileServing(frame.data() + 3, n))
                    continue;
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    frames_.push_back(frame);
                }
                PeerAction a = script(frame, index++);
                if (!a.silent)
                    SendPieces(a);
                if (a.closeAfter) {
                    std::this_thread::sleep_for(20ms);
                    close(master_);
                    master_ = -1;
                    return;
                }
            }
        });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    [[nodiscard]] std::size_t Enqs() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return enqTimes_.size();
    }
    [[nodiscard]] std::vector<std::chrono::steady_clock::time_point> EnqTimes() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return enqTimes_;
    }
    [[nodiscard]] std::vector<Bytes> Frames() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return frames_;
    }

private:
    // The rest of a frame, however slowly it comes, while the peer serves
    // (at most the hang guard).
    bool ReadWhileServing(std::uint8_t* out, std::size_t n)
    {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        std::size_t done = 0;
        while (done < n) {
            if (stop_ || std::chrono::steady_clock::now() > end)
                return false;
            if (ReadExact(master_, out + done, 1, 50ms))
                ++done;
        }
        return true;
    }
    void SendPieces(const PeerAction& a)
    {
        if (a.split.empty()) {
            (void)WriteAll(master_, a.reply);
            return;
        }
        std::size_t at = 0;
        for (std::size_t s : a.split) {
            Bytes piece(a.reply.begin() + static_cast<std::ptrdiff_t>(at),
                        a.reply.begin() + static_cast<std::ptrdiff_t>(std::min(a.reply.size(), at + s)));
            (void)WriteAll(master_, piece);
            at += s;
            std::this_thread::sleep_for(30ms);
        }
    }

    int master_ = -1;
    int slave_ = -1; // held open, so the master never sees the line vanish between opens
    char name_[128] = {};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> enqTimes_;
    std::vector<Bytes> frames_;
};

} // namespace korveld::comm::testing
