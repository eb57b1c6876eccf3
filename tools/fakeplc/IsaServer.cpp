#include "tools/fakeplc/IsaServer.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace korveld::fakeplc {

namespace {

constexpr std::size_t kControl = 0;
constexpr std::size_t kStatus = 1;
constexpr std::size_t kFrame = 3;
constexpr std::uint8_t kRequestWritten = 0x02;
constexpr std::uint8_t kReplyTaken = 0x03;
constexpr std::uint8_t kIdle = 0;
constexpr std::uint8_t kReady = 5;
constexpr std::uint8_t kError = 3;

// The window is shared with another process; the mailbox bytes are its flags.
std::uint8_t Load(std::uint8_t* p) { return std::atomic_ref<std::uint8_t>(*p).load(std::memory_order_acquire); }
void Store(std::uint8_t* p, std::uint8_t v) { std::atomic_ref<std::uint8_t>(*p).store(v, std::memory_order_release); }

}  // namespace

IsaServer::IsaServer(FakePlc& plc, std::string path) : plc_(plc), path_(std::move(path)) {}

IsaServer::~IsaServer() { Stop(); }

bool IsaServer::Start(std::string& error) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error = path_ + ": " + std::strerror(errno);
        return false;
    }
    if (::ftruncate(fd_, kWindowSize) != 0) {
        error = path_ + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    void* m = ::mmap(nullptr, kWindowSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (m == MAP_FAILED) {
        error = path_ + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    window_ = static_cast<std::uint8_t*>(m);
    std::memset(window_, 0, kSignatureOffset);
    std::memcpy(window_ + kSignatureOffset, "KZRM", 4);
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void IsaServer::Stop() {
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
    if (window_) {
        // A stopped card must not be found by the next scan.
        std::memset(window_ + kSignatureOffset, 0, 4);
        Store(window_ + kStatus, kIdle);
        ::munmap(window_, kWindowSize);
        window_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void IsaServer::Loop() {
    int idle = 0;
    while (!stop_.load()) {
        const std::uint8_t control = Load(window_ + kControl);
        if (control == kRequestWritten) {
            Store(window_ + kControl, 0);
            Handle();
            idle = 0;
        } else if (control == kReplyTaken) {
            Store(window_ + kControl, 0);
            Store(window_ + kStatus, kIdle);
            idle = 0;
        } else {
            // Poll quickly right after an exchange, gently when idle.
            std::this_thread::sleep_for(std::chrono::microseconds(idle < 2000 ? 50 : 1000));
            ++idle;
        }
    }
}

void IsaServer::Handle() {
    const std::size_t n = static_cast<std::size_t>((window_[kFrame + 1] << 8) | window_[kFrame + 2]);
    if (n > kMaxFrameData) {
        Store(window_ + kStatus, kError);
        return;
    }
    const Bytes frame(window_ + kFrame, window_ + kFrame + kFrameHeader + n);
    const ReplyPlan plan = plc_.Serve(Transport::Isa, {}, frame);
    if (plan.silent)
        return;  // the status stays 0: the program's wait runs out
    if (plan.cardError) {
        Store(window_ + kStatus, kError);
        return;
    }
    std::size_t len = plan.frame.size();
    if (plan.cutMidReply)
        len = std::max<std::size_t>(1, len / 2);
    std::memcpy(window_ + kFrame, plan.frame.data(), len);
    // The card's mailbox holds one reply: what a long one carries beyond its
    // length lies after it, where no reader looks.
    if (!plan.cutMidReply && !plan.tail.empty() && kFrame + len + plan.tail.size() <= kSignatureOffset)
        std::memcpy(window_ + kFrame + len, plan.tail.data(), plan.tail.size());
    if (plan.cutMidReply)
        return;  // the card died half way: no ready status ever comes
    Store(window_ + kStatus, kReady);
}

}  // namespace korveld::fakeplc
