#pragma once
// One request's exchange: run on its port's kept worker (CPortWorker), it
// takes the port's mutex for the whole exchange, runs the link protocol of the
// port's transport, and reports the result to the request's window unless the
// request was cancelled first. A request with nothing to exchange only waits,
// on a thread of its own, holding neither the worker nor the mutex.

#include "comm/FrameCodec.h"
#include "platform/ByteLink.h"
#include "platform/CancelToken.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace korveld::comm {

class CPlcPort;
class CPlcRequest;

class CCommThread {
public:
    CCommThread() = default;
    CCommThread(const CCommThread&) = delete;
    CCommThread& operator=(const CCommThread&) = delete;

    // Set while the thread has not started yet.
    void SetPort(std::shared_ptr<CPlcPort> port) { port_ = std::move(port); }
    void SetRequest(std::shared_ptr<CPlcRequest> request) { request_ = std::move(request); }
    void SetTag(std::int32_t tag) { tag_ = tag; }
    void SetSendLength(std::uint16_t n) { sendLength_ = n; }
    void SetExpectedTotal(std::uint16_t n) { expectedTotal_ = n; }
    void SetExpectedDataLength(std::uint16_t n) { expectedData_ = n; }
    void SetCommand(std::uint16_t c) { command_ = c; }
    // Stores the counter and raises it at once.
    void SetCounter(std::shared_ptr<std::atomic<int>> counter);

    // True when it took effect: the exchange will not be reported.
    bool Cancel();
    [[nodiscard]] bool IsCancelled() const { return state_.load() == kCancelled; }

    // Hands the exchange to its port's kept worker (low priority, one exchange
    // at a time, in the order started); it stays alive until it has reported.
    static void Launch(std::shared_ptr<CCommThread> self);
    // The worker's side: runs the exchange and reports it.
    static void Perform(std::shared_ptr<CCommThread> self);
    // Exchanges started and not finished yet, process-wide (tests wait for 0).
    [[nodiscard]] static int LiveWorkers();
    static bool WaitForNoWorkers(std::chrono::milliseconds timeout);

    void Run();
    int RunSerial();
    int RunModem();
    int RunIsa();
    int RunTcp();
    void WaitRetry();

    [[nodiscard]] int Result() const { return result_; }

    // What a request with nothing to send and nothing to read waits before
    // it reports done.
    static constexpr std::chrono::milliseconds kNothingToExchangeWait{100};

private:
    enum : int { kRunning = 0, kCancelled = 1, kReporting = 2 };
    [[nodiscard]] bool ExchangesNothing() const;
    // Waits that long, or until the request is cancelled.
    void WaitUnlessCancelled(std::chrono::milliseconds wait);
    int RunLine(bool modem);
    bool StopRequested() const;
    // Polls the card's status byte until it is one of `wanted`, at most its
    // status wait, or until `until` when that comes first.
    bool WaitIsaStatus(std::initializer_list<std::uint8_t> wanted, std::uint8_t& status,
                       std::optional<platform::Deadline> until = std::nullopt);
    void AcknowledgeIsa();
    void End();
    [[nodiscard]] ReplyExpectation Expectation() const;
    // The exchange's reply time-out counted from when its window started it:
    // the bound of a wait that comes before its request can leave.
    [[nodiscard]] platform::Deadline WaitBeforeSendingEnds(std::chrono::milliseconds patience) const;
    // TCP/IP: one frame sent and its reply read into rx (the reply frame at
    // its start) within the time-out; a reply given up on is left owed.
    int TcpRoundTrip(std::span<const std::uint8_t> frame, const ReplyExpectation& e, std::chrono::milliseconds patience,
                     std::array<std::uint8_t, kFrameBufferSize>& rx, std::size_t& dataLength);
    // Connects again when the stream was lost, and logs in on a new connection.
    int OpenLostTcp(std::chrono::milliseconds patience);
    int LogInAgain(std::chrono::milliseconds patience);

    std::shared_ptr<CPlcPort> port_;
    std::shared_ptr<CPlcRequest> request_;
    std::int32_t tag_ = 0;
    std::uint16_t sendLength_ = 0;
    std::uint16_t expectedTotal_ = 0;
    int result_ = kResultBadReply;
    std::uint16_t expectedData_ = 0;
    std::uint16_t command_ = 0;
    std::atomic<int> state_{kRunning};
    std::shared_ptr<std::atomic<int>> counter_;
    platform::CancelToken token_;
    std::optional<platform::Clock::time_point> launched_; // when its window started it
};

} // namespace korveld::comm
