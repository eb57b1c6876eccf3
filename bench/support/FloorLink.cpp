/*
 * Passes requests one at a time between the UI thread and a single worker. TimeRounds() hands over
 * the first frame, the worker exchanges it and posts the outcome, and OnReply() counts it and
 * hands over the next, until the total is reached or an exchange fails. The run's counters belong
 * to the UI thread alone and the reply buffer to the worker, so the mutex guards just the pending
 * frame and the stop flag.
 */
#include "support/FloorLink.h"

#include "support/QtEventLoop.h"
#include "support/RawTcpLink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cerrno>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korveld::bench {

namespace {

using Clock = std::chrono::steady_clock;

// A worker's bound on one reply: only a hung controller meets it.
constexpr int kReplyBoundMs = 5000;
// A three-byte header and up to 520 bytes after it; Exchange() refuses a reply that announces
// more.
constexpr std::size_t kFrameRoom = 3 + 520;

const QEvent::Type kReplyEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class ReplyEvent final : public QEvent {
public:
    explicit ReplyEvent(bool ok) : QEvent(kReplyEvent), ok(ok) {}
    bool ok;
};

} // namespace

// Qt delivers a posted event on the thread its receiver lives in, here the one that built the
// link. That is what brings the worker's result back to the UI thread.
struct FloorLink::Receiver final : QObject {
    explicit Receiver(FloorLink& link) : link(link) {}
    bool event(QEvent* e) override
    {
        if (e->type() != kReplyEvent)
            return QObject::event(e);
        link.OnReply(static_cast<ReplyEvent*>(e)->ok);
        return true;
    }
    FloorLink& link;
};

FloorLink::FloorLink(std::uint16_t port) : receiver_(std::make_unique<Receiver>(*this))
{
    reply_.resize(kFrameRoom);
    fd_ = ConnectLoopbackTcp(port);
    // Without a connection no worker exists, and TimeRounds() returns -1 at once.
    if (fd_ < 0)
        return;
    worker_ = std::thread([this] {
        // The program's link threads run at idle priority: so does this one.
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
        Body();
    });
}

// The order matters: the worker is joined before the posted events are removed, since it may post
// until it ends, and before the socket it uses is closed.
FloorLink::~FloorLink()
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable())
        worker_.join();
    // A reply posted after the last run would reach a receiver that is gone.
    QCoreApplication::removePostedEvents(receiver_.get());
    if (fd_ >= 0)
        ::close(fd_);
}

void FloorLink::Body()
{
    for (;;) {
        const std::vector<std::uint8_t>* frame = nullptr;
        {
            std::unique_lock<std::mutex> lk(mutex_);
            // Testing the condition under the lock means a frame or stop set before the wait is
            // not missed.
            wake_.wait(lk, [this] { return next_ != nullptr || stop_; });
            if (stop_)
                return;
            // Just the pointer is taken, so the caller's frame must outlive the exchange. Clearing
            // next_ keeps one request from being sent twice.
            frame = next_;
            next_ = nullptr;
        }
        const bool ok = Exchange(*frame);
        QCoreApplication::postEvent(receiver_.get(), new ReplyEvent(ok));
    }
}

bool FloorLink::Exchange(const std::vector<std::uint8_t>& frame)
{
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // A send may take part of the frame, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error return instead of a signal that would end the process.
        const ssize_t k = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        sent += static_cast<std::size_t>(k);
    }
    // What has come, and when nothing has, asleep in poll() until it does.
    std::size_t done = 0;
    std::size_t want = 3;
    while (done < want) {
        const ssize_t k = ::recv(fd_, reply_.data() + done, reply_.size() - done, MSG_DONTWAIT);
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLIN, 0};
            const int r = ::poll(&p, 1, kReplyBoundMs);
            if (r == 0 || (r < 0 && errno != EINTR))
                return false;
            continue;
        }
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
        if (done >= 3) {
            if (reply_[0] != frame[0])
                return false;
            // The length is big-endian and excludes the header: bytes 01 04 give 3 + 260 = 263.
            // Until the header is in, want stays at 3.
            want = 3 + (static_cast<std::size_t>(reply_[1]) << 8 | reply_[2]);
            if (want > reply_.size())
                return false;
        }
    }
    // Bytes beyond the announced length fail the exchange, as just one request is outstanding.
    return done == want;
}

void FloorLink::HandOver(const std::vector<std::uint8_t>* frame)
{
    {
        std::lock_guard<std::mutex> g(mutex_);
        next_ = frame;
    }
    wake_.notify_one();
}

void FloorLink::OnReply(bool ok)
{
    // No run is active, so a late reply is dropped.
    if (frames_ == nullptr)
        return;
    if (!ok) {
        failed_ = true;
        return;
    }
    if (++done_ < total_) {
        // With 3 frames and 2 rounds, the fourth reply makes done_ 4 and sends frame 1 of the
        // second round.
        HandOver(&(*frames_)[static_cast<std::size_t>(done_) % frames_->size()]);
        if (handedOver_)
            handedOver_();
    }
}

double FloorLink::TimeRounds(const std::vector<std::vector<std::uint8_t>>& frames, int rounds,
                             std::chrono::milliseconds bound, std::function<void()> handedOver)
{
    if (fd_ < 0 || frames.empty() || rounds <= 0)
        return -1;
    frames_ = &frames;
    total_ = static_cast<long>(frames.size()) * rounds;
    done_ = 0;
    failed_ = false;
    handedOver_ = std::move(handedOver);
    const auto t0 = Clock::now();
    HandOver(&frames.front());
    if (handedOver_)
        handedOver_();
    const bool ended = PumpUntil([this] { return failed_ || done_ >= total_; }, static_cast<int>(bound.count()));
    // Taken before the extra wait below, which therefore stays out of the figure.
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // A run cut short leaves a request on its way: its reply is waited for,
    // so that the next run starts on a quiet connection.
    if (!ended)
        (void)PumpUntil([this] { return failed_ || done_ >= total_; }, kReplyBoundMs);
    // The caller's frames may go after the return, so no pointer to them is kept.
    frames_ = nullptr;
    handedOver_ = nullptr;
    return ended && !failed_ ? seconds : -1;
}

} // namespace korveld::bench
