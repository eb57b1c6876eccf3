#include "tools/fakeplc/PtyServer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace korveld::fakeplc {

namespace {

constexpr auto kTick = std::chrono::milliseconds(50);
constexpr std::size_t kMaxCommandLine = 80;
constexpr auto kBatch = std::chrono::microseconds(1000);
// How late this thread may read bytes the client wrote before changing its rate.
constexpr auto kRateChangeLag = std::chrono::milliseconds(100);

speed_t SpeedFlag(unsigned baud) {
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

}  // namespace

PtyServer::PtyServer(FakePlc& plc, PtyOptions options, std::optional<ModemOptions> modem)
    : plc_(plc), options_(options), modem_(std::move(modem)) {
    if (modem_)
        echo_ = modem_->echo;
    SetBaud(options_.baud);
}

PtyServer::~PtyServer() { Stop(); }

void PtyServer::SetBaud(unsigned baud) {
    baud_ = baud ? baud : 9600;
    byteTime_ = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud_));
}

bool PtyServer::Start(std::string& error) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = name;
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, SpeedFlag(baud_));
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void PtyServer::Stop() {
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
}

void PtyServer::Queue(std::span<const std::uint8_t> bytes) {
    if (tx_.empty())
        txClock_ = std::max(txClock_, Clock::now());
    tx_.insert(tx_.end(), bytes.begin(), bytes.end());
}

void PtyServer::Queue(std::string_view text) {
    Queue(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void PtyServer::Receive(Clock::time_point now) {
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        if (options_.matchLineSpeed && !modem_) {
            // A pty has no line: its speed can only be read when the bytes are,
            // and a client that sent a frame, closed and reopened at a new rate
            // (as after a send-only baud write, which on a real port has long
            // left the wire by then) must not have it judged at the new rate.
            // So for a short while after a rate change is first seen, bytes at
            // the rate the client had before still count.
            termios t{};
            if (::tcgetattr(slave_, &t) == 0) {
                const speed_t line = ::cfgetospeed(&t);
                if (line != clientSpeed_) {
                    previousClientSpeed_ = clientSpeed_;
                    clientSpeed_ = line;
                    clientSpeedSeen_ = now;
                }
                const speed_t ours = SpeedFlag(baud_);
                const bool sentBefore = now - clientSpeedSeen_ < kRateChangeLag && previousClientSpeed_ == ours;
                if (line != ours && !sentBefore)
                    continue;  // garbled at the wrong speed
            }
        }
        // Each byte has arrived once its 10 bits have crossed the line.
        for (ssize_t i = 0; i < n; ++i) {
            rxClock_ = std::max(rxClock_, now) + byteTime_;
            rx_.emplace_back(buf[i], rxClock_);
        }
    }
}

void PtyServer::Transmit(Clock::time_point now) {
    std::uint8_t chunk[4096];
    std::size_t k = 0;
    Clock::time_point clock = txClock_;
    while (!tx_.empty() && k < sizeof chunk && clock + byteTime_ <= now) {
        clock += byteTime_;
        chunk[k++] = tx_.front();
        tx_.pop_front();
    }
    if (k > 0) {
        const ssize_t n = ::write(master_, chunk, k);
        const std::size_t done = n > 0 ? static_cast<std::size_t>(n) : 0;
        // What the pty would not take goes back to the front and leaves as soon as it can.
        for (std::size_t i = k; i > done; --i)
            tx_.push_front(chunk[i - 1]);
        txClock_ = done == k ? clock : now;
    }
    // The new rate holds once the reply has left the line, or was given up
    // for the caller's next ENQ: a reply cut short leaves nothing to wait for.
    if (tx_.empty() && options_.followSpeedBytes) {
        const unsigned b = plc_.LineBaud();
        if (b != baud_)
            SetBaud(b);
    }
}

void PtyServer::OnByte(std::uint8_t b, Clock::time_point t) {
    if (!modem_) {
        OnLineByte(b, t);
        return;
    }
    switch (modemState_) {
    case ModemState::Command:
        OnCommandByte(b);
        return;
    case ModemState::Dialling:
        // Any key aborts a dial, as on a real modem; a line end after the
        // dial command is not a key.
        if (b == '\r' || b == '\n')
            return;
        modemState_ = ModemState::Command;
        Queue("\r\nNO CARRIER\r\n");
        return;
    case ModemState::Online:
        break;
    }
    // The escape: "+++" after guard-time silence, then silence again.
    if (b == '+' && (plusCount_ > 0 || t - lastOnlineByte_ >= modem_->guardTime)) {
        if (++plusCount_ == 3)
            escapeAt_ = t + modem_->guardTime;
    } else {
        plusCount_ = 0;
        escapeAt_.reset();
    }
    lastOnlineByte_ = t;
    OnLineByte(b, t);
}

void PtyServer::OnLineByte(std::uint8_t b, Clock::time_point t) {
    if (frameState_ == FrameState::Frame && t - lastFrameByte_ > options_.interByteTimeout)
        frameState_ = FrameState::WaitEnq;
    if (frameState_ == FrameState::WaitEnq) {
        if (b != kEnq)
            return;  // noise between exchanges
        plc_.CountEnq();
        // A new ENQ means the caller gave up on anything still being sent.
        tx_.clear();
        frameState_ = FrameState::Frame;
        frame_.clear();
        lastFrameByte_ = t;
        return;
    }
    lastFrameByte_ = t;
    frame_.push_back(b);
    const FrameParse p = ParseFrame(frame_);
    if (p.status == ParseStatus::NeedMore)
        return;
    frameState_ = FrameState::WaitEnq;
    if (p.status == ParseStatus::Invalid)
        return;
    const std::uint8_t enq = kEnq;
    const ReplyPlan plan = plc_.Serve(modem_ ? Transport::Modem : Transport::Serial, std::span(&enq, 1), frame_);
    if (plan.silent || plan.cardError)
        return;
    std::span<const std::uint8_t> out(plan.frame);
    if (plan.cutMidReply)
        out = out.first(std::max<std::size_t>(1, out.size() / 2));
    Queue(tail_);
    tail_ = plan.tail;
    Queue(out);
}

void PtyServer::OnCommandByte(std::uint8_t b) {
    if (echo_) {
        const std::uint8_t e = b;
        Queue(std::span(&e, 1));
    }
    if (b == '\r') {
        const std::string line = line_;
        line_.clear();
        RunCommandLine(line, Clock::now());
    } else if (b == 8 || b == 0x7F) {
        if (!line_.empty())
            line_.pop_back();
    } else if (b != '\n' && line_.size() < kMaxCommandLine) {
        line_.push_back(static_cast<char>(std::toupper(b)));
    }
}

void PtyServer::HangUp() {
    if (callUp_) {
        std::lock_guard lock(plc_.mutex_);
        ++plc_.hangUps_;
        plc_.modemOnline_ = false;
    }
    callUp_ = false;
}

void PtyServer::RunCommandLine(const std::string& raw, Clock::time_point now) {
    std::string line;
    for (char c : raw)
        if (c != ' ')
            line.push_back(c);
    // A modem waits for "AT" and ignores what comes before it, such as the
    // rest of a "+++" whose first byte aborted a dial.
    const std::size_t at = line.find("AT");
    if (at == std::string::npos)
        return;  // not a command: a modem ignores it
    std::size_t i = at + 2;
    auto digits = [&] {
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            ++i;
    };
    while (i < line.size()) {
        const char c = line[i++];
        switch (c) {
        case 'D': {
            if (i < line.size() && (line[i] == 'T' || line[i] == 'P'))
                ++i;
            {
                std::lock_guard lock(plc_.mutex_);
                plc_.lastDialled_ = line.substr(i);
            }
            modemState_ = ModemState::Dialling;
            dialAt_ = now + modem_->dialDelay;
            return;  // the dial's answer comes later
        }
        case 'H':
            digits();
            HangUp();
            break;
        case 'E':
            echo_ = !(i < line.size() && line[i] == '0');
            digits();
            break;
        case 'Z':
            digits();
            echo_ = modem_->echo;
            break;
        case 'O':
            digits();
            if (!callUp_) {
                Queue("\r\nNO CARRIER\r\n");
                return;
            }
            modemState_ = ModemState::Online;
            lastOnlineByte_ = now;
            Queue("\r\nCONNECT\r\n");
            return;
        case '&':
            if (i < line.size())
                ++i;
            digits();
            break;
        case 'S':
            digits();
            if (i < line.size() && line[i] == '?') {
                ++i;
            } else if (i < line.size() && line[i] == '=') {
                ++i;
                digits();
            }
            break;
        default:
            if (!std::isalpha(static_cast<unsigned char>(c))) {
                Queue("\r\nERROR\r\n");
                return;
            }
            digits();  // V1, Q0, X4, M1, L2, I0 and the like: accepted
            break;
        }
    }
    Queue("\r\nOK\r\n");
}

void PtyServer::ModemTimers(Clock::time_point now) {
    if (modemState_ == ModemState::Dialling && now >= dialAt_) {
        DialAnswer answer;
        {
            std::lock_guard lock(plc_.mutex_);
            answer = plc_.dialAnswer_;
        }
        modemState_ = ModemState::Command;
        switch (answer) {
        case DialAnswer::Connect: {
            modemState_ = ModemState::Online;
            callUp_ = true;
            lastOnlineByte_ = now;
            plusCount_ = 0;
            frameState_ = FrameState::WaitEnq;
            std::lock_guard lock(plc_.mutex_);
            plc_.modemOnline_ = true;
            plc_.dropCarrier_ = false;
            break;
        }
        case DialAnswer::NoCarrier: break;
        case DialAnswer::Busy: break;
        }
        Queue(answer == DialAnswer::Connect ? "\r\nCONNECT\r\n"
              : answer == DialAnswer::Busy  ? "\r\nBUSY\r\n"
                                            : "\r\nNO CARRIER\r\n");
    }
    if (modemState_ == ModemState::Online && escapeAt_ && now >= *escapeAt_) {
        escapeAt_.reset();
        plusCount_ = 0;
        modemState_ = ModemState::Command;
        line_.clear();
        Queue("\r\nOK\r\n");
    }
    bool drop = false;
    {
        std::lock_guard lock(plc_.mutex_);
        drop = plc_.dropCarrier_;
        plc_.dropCarrier_ = false;
    }
    if (drop && callUp_) {
        {
            std::lock_guard lock(plc_.mutex_);
            plc_.modemOnline_ = false;
        }
        callUp_ = false;
        modemState_ = ModemState::Command;
        line_.clear();
        Queue("\r\nNO CARRIER\r\n");
    }
}

void PtyServer::Loop() {
    while (!stop_.load()) {
        Clock::time_point now = Clock::now();
        while (!rx_.empty() && rx_.front().second <= now) {
            const auto [b, t] = rx_.front();
            rx_.pop_front();
            OnByte(b, t);
        }
        if (modem_)
            ModemTimers(now);
        Transmit(now);

        Clock::time_point wake = now + kTick;
        if (!rx_.empty())
            wake = std::min(wake, rx_.front().second);
        if (!tx_.empty()) {
            // Bytes leave in batches of about a millisecond, each batch no
            // earlier than its last byte would have crossed the line: a write
            // per byte costs the reader a wake-up per byte.
            const auto batch = std::max<std::size_t>(1, static_cast<std::size_t>(kBatch / byteTime_));
            const auto count = static_cast<Clock::rep>(std::min(tx_.size(), batch));
            wake = std::min(wake, txClock_ + byteTime_ * count);
        }
        if (modem_ && modemState_ == ModemState::Dialling)
            wake = std::min(wake, dialAt_);
        if (escapeAt_)
            wake = std::min(wake, *escapeAt_);
        const auto wait = std::max(Clock::duration::zero(), wake - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
        timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        pollfd p{master_, POLLIN, 0};
        const int r = ::ppoll(&p, 1, &ts, nullptr);
        if (r > 0 && (p.revents & POLLIN))
            Receive(Clock::now());
        else if (r > 0 && (p.revents & (POLLHUP | POLLERR)))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace korveld::fakeplc
