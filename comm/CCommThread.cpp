#include "comm/CCommThread.h"

#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "platform/ByteLink.h"
#include "platform/Thread.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace korveld::comm {

namespace {

// The live-worker count outlives every worker: a detached worker may still be
// finishing its last exchange while the process exits, so this state is never
// destroyed.
struct LiveWorkers {
    std::mutex m;
    std::condition_variable cv;
    int n = 0;
};
LiveWorkers& Live()
{
    alignas(LiveWorkers) static unsigned char storage[sizeof(LiveWorkers)];
    static LiveWorkers* live = ::new (static_cast<void*>(storage)) LiveWorkers();
    return *live;
}
std::mutex& LiveMutex() { return Live().m; }
std::condition_variable& LiveCv() { return Live().cv; }
int& LiveCount() { return Live().n; }

// ISA mailbox offsets in the card window.
constexpr std::size_t kIsaControl = 0;
constexpr std::size_t kIsaStatus = 1;
constexpr std::size_t kIsaFrame = 3;
constexpr std::size_t kIsaReplyData = 6;
constexpr std::uint8_t kIsaRequestWritten = 0x02;
constexpr std::uint8_t kIsaReplyTaken = 0x03;
constexpr std::uint8_t kIsaIdle = 0;
constexpr std::uint8_t kIsaReplyReady = 5;
constexpr std::uint8_t kIsaError = 3;
constexpr auto kIsaStatusWait = std::chrono::milliseconds(3000);

} // namespace

void CCommThread::SetCounter(std::shared_ptr<std::atomic<int>> counter)
{
    counter_ = std::move(counter);
    if (counter_)
        counter_->fetch_add(1);
}

bool CCommThread::Cancel()
{
    int expected = kRunning;
    bool took = state_.compare_exchange_strong(expected, kCancelled);
    if (took)
        token_.Signal(); // wakes a read or wait in progress
    return took || expected == kCancelled;
}

bool CCommThread::StopRequested() const
{
    return state_.load() == kCancelled || State().disconnectFlag.load() != 0 || State().stopFlag.load() != 0;
}

void CCommThread::Launch(std::shared_ptr<CCommThread> self)
{
    self->launched_ = platform::Clock::now();
    {
        std::lock_guard<std::mutex> g(LiveMutex());
        ++LiveCount();
    }
    // A request with nothing to exchange only waits: it takes neither the
    // port's worker nor its lock, so the exchanges behind it are not held.
    if (auto port = self->port_; port && !self->ExchangesNothing()) {
        port->RunOnWorker(std::move(self));
        return;
    }
    // No port to keep a worker (a thread of its own reports the failed lock),
    // or nothing to exchange.
    std::thread t = platform::StartLowPriorityThread([self = std::move(self)]() mutable { Perform(std::move(self)); });
    t.detach();
}

void CCommThread::Perform(std::shared_ptr<CCommThread> self)
{
    self->Run();
    self->End();
    self.reset();
    std::lock_guard<std::mutex> g(LiveMutex());
    --LiveCount();
    LiveCv().notify_all();
}

int CCommThread::LiveWorkers()
{
    std::lock_guard<std::mutex> g(LiveMutex());
    return LiveCount();
}

bool CCommThread::WaitForNoWorkers(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lk(LiveMutex());
    return LiveCv().wait_for(lk, timeout, [] { return LiveCount() == 0; });
}

void CCommThread::End()
{
    // Either the cancel or the report wins; a cancelled request never reaches its window.
    int expected = kRunning;
    bool report = state_.compare_exchange_strong(expected, kReporting);
    if (request_)
        request_->DetachWorker(this);
    // Lowered just before the post, so the reply handler sees the counter without this exchange.
    if (counter_)
        counter_->fetch_sub(1);
    if (report && request_)
        request_->NotifyDone(result_, tag_);
    request_.reset();
    port_.reset();
}

platform::Deadline CCommThread::WaitBeforeSendingEnds(std::chrono::milliseconds patience) const
{
    return launched_.value_or(platform::Clock::now()) + patience;
}

ReplyExpectation CCommThread::Expectation() const
{
    ReplyExpectation e;
    e.command = static_cast<std::uint8_t>(command_);
    e.expectedData = expectedData_;
    e.alternateData = request_ ? request_->GetAlternateDataLength() : expectedData_;
    e.emptyIsAnswer = request_ && request_->EmptyReplyIsAnswer();
    return e;
}

void CCommThread::Run()
{
    if (!port_ || !request_) {
        result_ = kResultLockFailed;
        return;
    }
    if (ExchangesNothing()) {
        // An empty screen is polled at this pace; the link stays free meanwhile.
        request_->ReceiveBuffer().fill(0);
        WaitUnlessCancelled(kNothingToExchangeWait);
        result_ = kResultDone;
        return;
    }
    std::unique_lock<std::mutex> lock(port_->GetMutex(), std::defer_lock);
    try {
        lock.lock();
    } catch (...) {
        result_ = kResultLockFailed;
        return;
    }
    port_->SetActiveCancel(&token_);
    request_->ReceiveBuffer().fill(0);
    if (request_->IsOverflowed()) {
        result_ = kResultSendFailed;
    } else {
        switch (port_->Kind()) {
        case PortKind::Modem: result_ = RunModem(); break;
        case PortKind::Serial: result_ = RunSerial(); break;
        case PortKind::Tcp: result_ = RunTcp(); break;
        case PortKind::Isa: result_ = RunIsa(); break;
        }
    }
    port_->SetActiveCancel(nullptr);
}

int CCommThread::RunSerial() { return RunLine(false); }

int CCommThread::RunModem() { return RunLine(true); }

int CCommThread::RunLine(bool modem)
{
    CPlcPort& port = *port_;
    auto& rx = request_->ReceiveBuffer();
    const ReplyExpectation e = Expectation();
    const int attempts = std::max(0, State().retryCount.load()) + 1;
    int counted = 0;
    for (;;) {
        bool last;
        if (StopRequested()) {
            last = true;
        } else {
            ++counted;
            last = counted >= attempts;
        }
        int failure = kResultBadReply;
        [&] {
            port.Purge();
            // The ENQ and the frame go in one write, as the line carries them
            // back to back: this thread runs at idle priority, and losing the
            // processor between two writes must not leave the controller
            // waiting after the ENQ until it gives the frame up.
            const std::uint8_t enq = kEnq;
            port.CopyToSend(&enq, 1);
            port.CopyToSend(request_->SendBytes().data(), sendLength_, 1);
            if (!port.WriteCom(1 + sendLength_, &token_)) {
                failure = kResultSendFailed;
                return;
            }
            std::this_thread::yield();
            if (!modem && request_->IsSendOnly()) {
                // Nothing is read, and whatever answer comes is dropped; the
                // frame itself must still leave, so only the input is purged.
                if (auto link = port.GetHandle()) {
                    link->Drain(platform::DeadlineAfter(std::chrono::milliseconds(port.GetTimeoutConstant())));
                    link->FlushInput();
                }
                failure = kResultDone;
                return;
            }
            platform::IoResult io = platform::IoResult::Ok;
            if (!port.ReadCom(kFrameHeaderSize, &token_, nullptr, &io)) {
                failure = kResultBadReply;
                if (io == platform::IoResult::Closed)
                    last = true; // the line hung up: no attempt can reach the controller now
                return;
            }
            port.CopyReceived(rx.data(), kFrameHeaderSize);
            HeaderCheck h = CheckReplyHeader({rx.data(), kFrameHeaderSize}, e);
            if (h.verdict == HeaderVerdict::Empty) {
                failure = kResultRefused;
                if (e.emptyIsAnswer)
                    last = true; // the controller's answer: no retry
                return;
            }
            if (h.verdict != HeaderVerdict::Done) {
                failure = kResultBadReply;
                return;
            }
            std::size_t got = 0;
            bool ok = h.dataLength == 0 || port.ReadCom(h.dataLength, &token_, &got, &io);
            if (!ok && io == platform::IoResult::Closed)
                last = true;
            std::size_t have = ok ? h.dataLength : got;
            std::uint8_t tmp[kFrameBufferSize];
            port.CopyReceived(tmp, have);
            std::memcpy(rx.data() + kFrameHeaderSize, tmp, have);
            request_->SetReplyLengthReceived(have);
            failure = ok ? kResultDone : kResultBadReply;
        }();
        if (failure == kResultDone)
            return kResultDone;
        // A cancel or a disconnect woke the wait: nothing more to try.
        if (last || token_.IsSignalled())
            return failure;
        WaitRetry();
    }
}

bool CCommThread::ExchangesNothing() const
{
    return sendLength_ == 0 && expectedTotal_ == 0 && !(request_ && request_->IsOverflowed());
}

void CCommThread::WaitUnlessCancelled(std::chrono::milliseconds wait)
{
    const auto deadline = platform::Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - platform::Clock::now());
        if (left.count() <= 0 || token_.IsSignalled())
            return;
        (void)platform::CancelToken::Poll(&token_, nullptr, 0, static_cast<int>(left.count()));
    }
}

void CCommThread::WaitRetry()
{
    int steps = State().retryWait.load() / 100;
    for (int i = 0; i < steps; ++i) {
        if (StopRequested())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool CCommThread::WaitIsaStatus(std::initializer_list<std::uint8_t> wanted, std::uint8_t& status,
                                std::optional<platform::Deadline> until)
{
    // The card is polled: yield between reads at first, then sleep a little,
    // always within the wait's bound, and a cancel ends it.
    auto deadline = platform::Clock::now() + kIsaStatusWait;
    if (until)
        deadline = std::min(deadline, *until);
    for (int spins = 0;; ++spins) {
        if (token_.IsSignalled())
            return false;
        if (!port_->ReadIsa(kIsaStatus, 1))
            return false;
        port_->CopyReceived(&status, 1);
        if (std::find(wanted.begin(), wanted.end(), status) != wanted.end())
            return true;
        if (platform::Clock::now() >= deadline)
            return false;
        if (spins < 2000)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void CCommThread::AcknowledgeIsa()
{
    std::uint8_t taken = kIsaReplyTaken;
    port_->CopyToSend(&taken, 1);
    if (!port_->WriteIsa(kIsaControl, 1))
        return;
    std::uint8_t status = 0;
    (void)WaitIsaStatus({kIsaIdle}, status);
}

int CCommThread::RunIsa()
{
    auto& rx = request_->ReceiveBuffer();
    const ReplyExpectation e = Expectation();
    std::uint8_t status = 0;
    // The card holds one reply at a time. One an earlier exchange gave up on
    // is taken off the card before this request is written: written while
    // the card still works on the earlier one, this request would meet that
    // reply. It is waited for until its bound (the status wait once more
    // after its exchange gave up); not come by then, the card dropped it,
    // and a card that shows itself idle takes this request.
    if (port_->CardReplyOwed()) {
        const platform::Deadline bound = port_->OwedCardReplyBound();
        if (WaitIsaStatus({kIsaReplyReady, kIsaError}, status, bound)) {
            AcknowledgeIsa();
            port_->PayOwedCardReply();
        } else if (token_.IsSignalled()) {
            return kResultSendFailed;
        } else if (platform::Clock::now() < bound) {
            return kResultBadReply; // the status could not be read
        } else {
            port_->PayOwedCardReply();
        }
    }
    if (!WaitIsaStatus({kIsaIdle}, status))
        return kResultBadReply;
    port_->CopyToSend(request_->SendBytes().data(), sendLength_);
    if (!port_->WriteIsa(kIsaFrame, sendLength_))
        return kResultSendFailed;
    std::uint8_t written = kIsaRequestWritten;
    port_->CopyToSend(&written, 1);
    if (!port_->WriteIsa(kIsaControl, 1))
        return kResultSendFailed;
    if (!WaitIsaStatus({kIsaReplyReady, kIsaError}, status)) {
        port_->NoteOwedCardReply(platform::Clock::now() + kIsaStatusWait);
        return kResultBadReply;
    }
    if (status == kIsaError) {
        AcknowledgeIsa();
        return kResultSendFailed;
    }
    if (!port_->ReadIsa(kIsaFrame, kFrameHeaderSize)) {
        AcknowledgeIsa();
        return kResultBadReply;
    }
    port_->CopyReceived(rx.data(), kFrameHeaderSize);
    HeaderCheck h = CheckReplyHeader({rx.data(), kFrameHeaderSize}, e);
    if (h.verdict != HeaderVerdict::Done) {
        AcknowledgeIsa();
        // The card hands over whatever the controller put there: an empty
        // reply is a refusal only where the controller answers so on purpose;
        // elsewhere it is just a reply of the wrong length.
        if (h.verdict == HeaderVerdict::Empty && !e.emptyIsAnswer)
            return kResultBadReply;
        return ResultOfVerdict(h.verdict);
    }
    bool ok = h.dataLength == 0 || port_->ReadIsa(kIsaReplyData, h.dataLength);
    if (ok) {
        std::uint8_t tmp[kFrameBufferSize];
        port_->CopyReceived(tmp, h.dataLength);
        std::memcpy(rx.data() + kFrameHeaderSize, tmp, h.dataLength);
        request_->SetReplyLengthReceived(h.dataLength);
    }
    AcknowledgeIsa();
    return ok ? kResultDone : kResultBadReply;
}

int CCommThread::RunTcp()
{
    CPlcPort& port = *port_;
    const std::chrono::milliseconds patience(port.GetTimeoutConstant());

    if (port.LogInLost())
        return kResultSendFailed;
    if (const int r = OpenLostTcp(patience); r != kResultDone)
        return r;
    // Every reply an earlier exchange gave up on comes and goes before this
    // request leaves, or this one could take it for its own: one that has not
    // come within this exchange's time-out fails it unsent, as a time-out, and
    // the next exchange waits for it again. Exchanges queued behind the one a
    // stall stopped fail together, so the stall shows within their time-out.
    // One not come by its bound leaves the stream lost: a new connection.
    switch (port.PayOwedTcpReplies(WaitBeforeSendingEnds(patience), &token_)) {
    case CPlcPort::OwedTcp::Paid: break;
    case CPlcPort::OwedTcp::Unpaid: return kResultBadReply;
    case CPlcPort::OwedTcp::Cancelled: return kResultSendFailed; // the request never went
    case CPlcPort::OwedTcp::Lost:
        if (const int r = OpenLostTcp(patience); r != kResultDone)
            return r;
        break;
    }
    std::size_t m = 0;
    const int r =
        TcpRoundTrip({request_->SendBytes().data(), sendLength_}, Expectation(), patience, request_->ReceiveBuffer(), m);
    if (r == kResultDone)
        request_->SetReplyLengthReceived(m);
    return r;
}

int CCommThread::TcpRoundTrip(std::span<const std::uint8_t> frame, const ReplyExpectation& e,
                              std::chrono::milliseconds patience, std::array<std::uint8_t, kFrameBufferSize>& rx,
                              std::size_t& dataLength)
{
    CPlcPort& port = *port_;
    const int mode = State().tcpHeaderMode.load();
    const std::size_t h = mode != 0 ? kTcpHeaderSize : 0;
    // Whatever else a peer sent is not this reply.
    port.Purge();
    std::uint8_t out[kTcpHeaderSize + kFrameBufferSize];
    std::size_t n = 0;
    if (mode == 1) {
        auto hdr = BuildTcpHeader(frame.size());
        std::memcpy(out, hdr.data(), hdr.size());
        n = hdr.size();
    }
    const std::size_t length = std::min(frame.size(), kFrameBufferSize);
    std::memcpy(out + n, frame.data(), length);
    n += length;
    if (!port.SendTcp(out, n, &token_))
        return kResultSendFailed;

    // The reply may come in several segments: read the prefix and header,
    // then exactly the data it announces, all within the reply deadline.
    const auto deadline = platform::DeadlineAfter(patience);
    std::uint8_t in[kTcpHeaderSize + kFrameBufferSize];
    // Given up, the rest of the reply is still on its way: owed, for the
    // time-out once more.
    const auto giveUp = [&](std::size_t arrived) {
        port.NoteOwedTcpReply({in, h + kFrameHeaderSize}, h, arrived, platform::DeadlineAfter(patience));
        return kResultBadReply;
    };
    std::size_t got = 0;
    if (!port.ReceiveTcp(0, h + kFrameHeaderSize, deadline, &token_, &got)) {
        port.CopyReceived(in, got);
        return giveUp(got);
    }
    port.CopyReceived(in, h + kFrameHeaderSize);
    const ReplyDecode d = DecodeStreamReply({in, h + kFrameHeaderSize}, h, e);
    if (d.status == ReplyStatus::Invalid) {
        const std::size_t m = (static_cast<std::size_t>(in[h + 1]) << 8) | in[h + 2];
        // A length no reply has: the stream cannot be framed any more.
        if (m > kMaxReplyData) {
            port.MarkTcpLost();
            return kResultBadReply;
        }
        // This request's own bad reply: the rest of it goes now, if it comes in time.
        (void)giveUp(h + kFrameHeaderSize);
        (void)port.PayOwedTcpReplies(deadline, &token_);
        return kResultBadReply;
    }
    if (d.status == ReplyStatus::Refused)
        return kResultRefused;
    if (d.dataLength != 0) {
        if (!port.ReceiveTcp(0, d.dataLength, deadline, &token_, &got))
            return giveUp(h + kFrameHeaderSize + got);
        port.CopyReceived(in + h + kFrameHeaderSize, d.dataLength);
    }
    // The prefix is dropped: the reply frame starts the receive buffer.
    std::memcpy(rx.data(), in + h, kFrameHeaderSize + d.dataLength);
    dataLength = d.dataLength;
    return kResultDone;
}

int CCommThread::OpenLostTcp(std::chrono::milliseconds patience)
{
    switch (port_->ReconnectLostTcp()) {
    case CPlcPort::TcpReopen::Kept: return kResultDone;
    case CPlcPort::TcpReopen::Unreachable: return kResultSendFailed;
    case CPlcPort::TcpReopen::Reopened: break;
    }
    return LogInAgain(patience);
}

int CCommThread::LogInAgain(std::chrono::milliseconds patience)
{
    // A connection the port opened by itself is as the frame's connect left
    // it before any other request goes: the controller is asked whether a
    // password is set, and logged in with the answer the user gave. The
    // controller may have lost the log-in with the old connection (or with
    // a restart).
    CPlcPort& port = *port_;
    const ReopenLogIn logIn = port.GetReopenLogIn();
    if (!logIn.askState)
        return kResultDone;
    std::array<std::uint8_t, kFrameBufferSize> rx{};
    std::size_t m = 0;
    const auto ask = [&](std::span<const std::uint8_t> frame, std::uint16_t replyLength) {
        ReplyExpectation e;
        e.command = 0x80;
        e.expectedData = replyLength;
        e.alternateData = replyLength;
        e.emptyIsAnswer = true;
        m = 0;
        return TcpRoundTrip(frame, e, patience, rx, m);
    };
    // No answer on the way: the log-in is not done, and the next exchange
    // tries it on a connection of its own.
    const auto unfinished = [&](int r) {
        port.MarkTcpLost();
        return r == kResultSendFailed ? kResultSendFailed : kResultBadReply;
    };
    const auto refused = [&](int passwordState) {
        port.MarkLogInLost();
        port.ReportReopened(false, passwordState);
        return kResultSendFailed;
    };
    const std::uint8_t askState[] = {0x80, 0x00, 0x01, 0x03};
    int r = ask(askState, 1);
    if (r == kResultRefused) { // no password function
        port.ReportReopened(true, 3);
        return kResultDone;
    }
    if (r != kResultDone)
        return unfinished(r);
    switch (rx[kFrameHeaderSize]) {
    case 0x10: break;
    case 0x20: return refused(2);
    case 0x30: port.ReportReopened(true, 1); return kResultDone;
    default: port.ReportReopened(true, 3); return kResultDone;
    }
    if (!logIn.answer)
        return refused(0);
    const std::uint8_t askChallenge[] = {0x80, 0x00, 0x01, 0x02};
    r = ask(askChallenge, 16);
    if (r == kResultRefused)
        return refused(0);
    if (r != kResultDone)
        return unfinished(r);
    std::array<std::uint8_t, 16> challenge{};
    std::memcpy(challenge.data(), rx.data() + kFrameHeaderSize, challenge.size());
    std::array<std::uint8_t, 16> a = logIn.answer(challenge);
    std::array<std::uint8_t, kFrameHeaderSize + 17> frame{0x80, 0x00, 17};
    std::copy(a.begin(), a.end(), frame.begin() + kFrameHeaderSize);
    frame.back() = 1; // log in
    r = ask(frame, 1);
    // Neither the challenge nor the answer stays in memory longer than needed.
    challenge.fill(0);
    a.fill(0);
    frame.fill(0);
    if (r == kResultRefused)
        return refused(0);
    if (r != kResultDone)
        return unfinished(r);
    if (rx[kFrameHeaderSize] != 0)
        return refused(0);
    port.ReportReopened(true, 0);
    return kResultDone;
}

} // namespace korveld::comm
