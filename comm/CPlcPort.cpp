/*
 * Reaches a controller over a serial line, a modem, a card's memory window or a TCP socket, the
 * kind being fixed by the port's name at construction. An exchange holds mutex_ while it runs;
 * linkMutex_ is taken briefly inside it, so another thread can swap the link or signal a cancel
 * meanwhile. Closing follows a fixed order: signal the running exchange, wait for mutex_, let go
 * of the link, clear the abort flag, then retire the worker. On TCP, replies given up on are
 * counted as owed and read off before a new request, and a stream out of step is marked lost until
 * ReconnectLostTcp replaces the socket. The functions at the end keep one shared extra COM port in
 * a slot with its own mutex.
 */
#include "comm/CPlcPort.h"

#include "comm/CCommThread.h"
#include "comm/CModemLine.h"
#include "comm/CPortWorker.h"
#include "comm/CommState.h"
#include "platform/CancelToken.h"
#include "platform/MemoryWindow.h"
#include "platform/Settings.h"
#include "platform/TcpLink.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace korveld::comm {

// Works on an upper-cased copy, so name is changed only on success. For "com007" the zero skip
// stops at index 5, the rest "7" is all digits, and name becomes "COM7".
bool ParseComPortName(std::string& name)
{
    std::string up = name;
    for (char& c : up)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up.size() < 4 || up.compare(0, 3, "COM") != 0)
        return false;
    std::size_t i = 3;
    while (i < up.size() && up[i] == '0')
        ++i;
    // Nothing but zeros, as in "COM00", is refused. ComDevicePath relies on this: it subtracts one
    // from the number and would wrap below zero.
    if (i == up.size())
        return false;
    for (std::size_t k = i; k < up.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(up[k])))
            return false;
    name = "COM" + up.substr(i);
    return true;
}

bool IsValidBaudRate(int baud)
{
    switch (baud) {
    case 9600:
    case 19200:
    case 38400:
    case 56000:
    case 57600:
    case 115200: return true;
    default: return false;
    }
}

std::string ComDevicePath(const std::string& comName)
{
    std::string n = comName;
    if (!ParseComPortName(n))
        return {};
    std::string digits = n.substr(3);
    // More than nine digits are replaced by 999999999, which keeps std::stoul from throwing on
    // overflow. The setting's name still uses all the digits; for COM3 it is ComDevice3, with
    // /dev/ttyS2 as the default.
    unsigned long number = std::stoul(digits.size() > 9 ? std::string("999999999") : digits);
    std::string fallback = "/dev/ttyS" + std::to_string(number - 1);
    return platform::SettingsStore().Text("ComDevice" + digits, fallback);
}

std::string ModemDevicePath() { return platform::SettingsStore().Text("ModemDevice", "/dev/ttyS0"); }

namespace {
// COM names match in either case, the other two only as written. Any name not recognised becomes a
// card port, so this never fails.
PortKind KindOfName(const std::string& name)
{
    std::string n = name;
    if (ParseComPortName(n))
        return PortKind::Serial;
    if (name == "MODEM")
        return PortKind::Modem;
    if (name == "TCPIP")
        return PortKind::Tcp;
    return PortKind::Isa;
}
} // namespace

// kind_ is worked out from name_, not from the moved-from parameter, so name_ must stay declared
// before kind_. A serial port whose trial open fails is still built, with initialised_ false, and
// Connect tries again.
CPlcPort::CPlcPort(std::string name) : name_(std::move(name)), kind_(KindOfName(name_))
{
    switch (kind_) {
    case PortKind::Serial: (void)InitComPort(); break;
    case PortKind::Modem:
        modem_ = std::make_unique<CModemLine>(*this);
        initialised_ = true;
        break;
    default: initialised_ = true; break;
    }
}

CPlcPort::~CPlcPort()
{
    // No exchange holds the port any more: the kept worker is idle (or is
    // this thread, letting go of the port after its last exchange).
    RetireWorker();
    // The modem line refers back to this port, so it is shut down and destroyed while the port's
    // members still exist.
    if (modem_) {
        (void)modem_->ModemLineShutdown();
        modem_.reset();
    } else {
        (void)Disconnect();
    }
    // Disconnect does nothing on a port that was opened but never connected, so whatever link or
    // card is left is released here.
    std::lock_guard<std::mutex> lock(mutex_);
    (void)CloseLocked();
}

// The setting is looked up at each call, so a port built earlier uses the device named at the time
// of its next Open.
std::string CPlcPort::DevicePath() const
{
    if (kind_ == PortKind::Serial)
        return ComDevicePath(name_);
    if (kind_ == PortKind::Modem)
        return ModemDevicePath();
    return {};
}

bool CPlcPort::InitComPort()
{
    if (kind_ != PortKind::Serial)
        return false;
    if (initialised_)
        return true;
    connected_ = false;
    // The stored settings start as 9600 baud, 8 data bits, no parity, one stop
    // bit, CTS flow and RTS handshake, and the time-outs as 5000 + 50 per byte
    // (the constructor's); a trial open applies them.
    if (!Open())
        return false;
    // Bytes that were waiting on the line before the port was set up are dropped while the trial
    // link is still open.
    Purge();
    if (!Close())
        return false;
    send_.fill(0);
    receive_.fill(0);
    initialised_ = true;
    return true;
}

platform::SerialSettings CPlcPort::GetDcb() const
{
    std::lock_guard<std::mutex> g(linkMutex_);
    return serial_;
}

int CPlcPort::GetBaudRate() const { return GetDcb().baud; }

namespace {
// Applies the settings to the open line, or opens, applies and closes.
bool ApplySerial(CPlcPort& port, platform::IByteLink* link, const platform::SerialSettings& s)
{
    // An open line takes the settings at once. A null link fails the cast, and the trial open then
    // reads the stored settings through GetDcb, which is why ChangeSerial must store them before
    // it calls this.
    if (auto* serial = dynamic_cast<platform::SerialLink*>(link))
        return serial->Apply(s);
    if (!port.Open())
        return false;
    return port.Close();
}
} // namespace

// The stored settings change first; a failure to apply them leaves them changed.
bool CPlcPort::ChangeSerial(const std::function<void(platform::SerialSettings&)>& change)
{
    if (kind_ != PortKind::Serial && kind_ != PortKind::Modem)
        return false;
    std::shared_ptr<platform::IByteLink> link;
    platform::SerialSettings s;
    {
        // The lock ends before the settings are applied, because Open and Close take linkMutex_
        // themselves and it is not recursive. The copied link pointer keeps the link alive should
        // another thread let go of it meanwhile.
        std::lock_guard<std::mutex> g(linkMutex_);
        change(serial_);
        s = serial_;
        link = link_;
    }
    return ApplySerial(*this, link.get(), s);
}

bool CPlcPort::SetBaudRate(int baud)
{
    return ChangeSerial([baud](platform::SerialSettings& s) { s.baud = baud; });
}

bool CPlcPort::SetCtsRtsFlow()
{
    return ChangeSerial([](platform::SerialSettings& s) {
        s.ctsFlow = true;
        s.rtsHandshake = true;
    });
}

// Takes over only the baud rate and the two flow control flags; other fields of the given settings
// are ignored.
bool CPlcPort::SetDcb(const platform::SerialSettings& settings)
{
    return ChangeSerial([&settings](platform::SerialSettings& s) {
        s.baud = settings.baud;
        s.ctsFlow = settings.ctsFlow;
        s.rtsHandshake = settings.rtsHandshake;
    });
}

void CPlcPort::SetHandle(std::shared_ptr<platform::IByteLink> link)
{
    std::lock_guard<std::mutex> g(linkMutex_);
    link_ = std::move(link);
}

// Hands out a share of the link, so a read or write under way keeps its object alive even after
// CloseLocked or SetHandle has taken it from the port.
std::shared_ptr<platform::IByteLink> CPlcPort::GetHandle() const
{
    std::lock_guard<std::mutex> g(linkMutex_);
    return link_;
}

bool CPlcPort::TestOpen()
{
    if (!Open())
        return false;
    (void)Close();
    return true;
}

// Opens the link but leaves connected_ alone; that is for Connect to set.
bool CPlcPort::Open()
{
    switch (kind_) {
    case PortKind::Isa: {
        std::string setting = platform::CardWindowSettingName(cardAddress_);
        if (setting.empty())
            return false;
        auto window = platform::OpenSharedMemoryWindow(platform::SettingsStore().Text(setting, ""));
        if (!window)
            return false;
        std::lock_guard<std::mutex> g(linkMutex_);
        card_ = std::move(window);
        return true;
    }
    case PortKind::Serial:
    case PortKind::Modem: {
        // GetDcb locks linkMutex_, so it has to come before the lock below. The device is also
        // opened unlocked, and the lock covers only the swap.
        platform::SerialSettings s = GetDcb();
        auto link = platform::SerialLink::Open(DevicePath(), s);
        if (!link)
            return false;
        std::lock_guard<std::mutex> g(linkMutex_);
        link_ = std::move(link);
        return true;
    }
    // A socket needs a host and port number, which ConnectTcp gets as arguments.
    case PortKind::Tcp: return false;
    }
    return false;
}

// The caller holds mutex_, which guards the owed replies reset here.
bool CPlcPort::CloseLocked()
{
    std::unique_ptr<platform::IMemoryWindow> card;
    std::shared_ptr<platform::IByteLink> link;
    {
        // Both are moved out under the lock and released outside it, so a thread calling GetHandle
        // does not wait for a device to close.
        std::lock_guard<std::mutex> g(linkMutex_);
        card = std::move(card_);
        link = std::move(link_);
    }
    // A modem's tty is shared with the modem line, so the port only drops its own reference.
    if (link && kind_ != PortKind::Modem)
        link->Close();
    // The next connection owes nothing, and logs in through the frame's connect.
    owed_ = {};
    cardReplyOwed_ = false;
    std::lock_guard<std::mutex> g(linkMutex_);
    tcpLost_ = false;
    logInLost_ = false;
    reopenLogIn_ = {};
    return true;
}

// The caller must not hold mutex_, since it is locked here.
bool CPlcPort::Close()
{
    // Never under a running exchange: wake it and wait for the mutex.
    AbortExchange();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        (void)CloseLocked();
        // Cleared only once the link is gone and still under mutex_. Earlier, a queued exchange
        // could start a full wait on the old link; never, and each later exchange would be
        // cancelled as it registers its token.
        EndAbort();
    }
    // Exchanges still queued fail at once on the closed link.
    RetireWorker();
    return true;
}

int CPlcPort::Connect(platform::TargetId window)
{
    // An open connection counts as success, and no message is posted for it.
    if (connected_)
        return 1;
    {
        std::lock_guard<std::mutex> g(linkMutex_);
        connectWindow_ = window;
    }
    bool ok = false;
    switch (kind_) {
    // Modem and TCP return directly: ConnectTcp sets connected_ and posts the result itself, and
    // the modem line takes over the dialling.
    case PortKind::Modem: return modem_->Connect(window);
    case PortKind::Tcp: return ConnectTcp(window, State().RemoteHost(), State().RemotePort());
    case PortKind::Isa: ok = Open(); break;
    case PortKind::Serial:
        if (!initialised_)
            (void)InitComPort();
        ok = initialised_ && Open();
        break;
    }
    if (ok)
        connected_ = true;
    (void)platform::PostMessage(window, kMsgConnectResult, ok ? 1 : 0, 0);
    return ok ? 1 : 0;
}

// The attempt waits at most the time-out constant, 5000 ms unless changed. On success the link and
// connected_ are set before the message is posted, so its receiver finds the port ready.
int CPlcPort::ConnectTcp(platform::TargetId window, const std::string& host, int port)
{
    if (connected_)
        return 1;
    auto link = platform::TcpLink::Connect(host, port, std::chrono::milliseconds(timeoutConstant_.load()));
    bool ok = link != nullptr;
    if (ok) {
        {
            // The address is kept for ReconnectLostTcp. This block must end before SetHandle,
            // which locks the same mutex.
            std::lock_guard<std::mutex> g(linkMutex_);
            tcpHost_ = host;
            tcpPort_ = port;
            tcpLost_ = false;
            connectWindow_ = window;
        }
        SetHandle(std::shared_ptr<platform::IByteLink>(std::move(link)));
        connected_ = true;
    }
    (void)platform::PostMessage(window, kMsgConnectResult, ok ? 1 : 0, 0);
    return ok ? 1 : 0;
}

int CPlcPort::Disconnect()
{
    if (!connected_)
        return 1;
    if (kind_ == PortKind::Modem) {
        AbortExchange();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool dropped = modem_->ModemDrop() != 0;
            if (dropped)
                SetHandle(nullptr);
            // Runs before the early return as well: after a failed drop the call goes on, and a
            // flag left set would cancel its exchanges. The handle and connected_ then stay as
            // they were.
            EndAbort();
            if (!dropped)
                return 0;
        }
        RetireWorker();
    } else {
        (void)Close();
    }
    connected_ = false;
    return 1;
}

// Bytes that do not fit are cut off without notice: with 10 bytes of room and n of 12, 10 are
// copied.
void CPlcPort::CopyToSend(const std::uint8_t* bytes, std::size_t n, std::size_t at)
{
    if (at > send_.size())
        return;
    n = std::min(n, send_.size() - at);
    std::memcpy(send_.data() + at, bytes, n);
}

void CPlcPort::CopyReceived(std::uint8_t* out, std::size_t n) const
{
    n = std::min(n, receive_.size());
    std::memcpy(out, receive_.data(), n);
}

// With the defaults, 20 bytes get 50 x 20 + 5000 = 6000 ms. The factors are widened first, so the
// product cannot overflow an int.
platform::Deadline CPlcPort::CallDeadline(std::size_t n) const
{
    // The line's total time-out: multiplier x bytes + constant.
    long long ms = static_cast<long long>(timeoutMultiplier_.load()) * static_cast<long long>(n) + timeoutConstant_.load();
    return platform::DeadlineAfter(std::chrono::milliseconds(ms));
}

bool CPlcPort::WriteCom(std::size_t n, const platform::CancelToken* cancel)
{
    auto link = GetHandle();
    if (!link || n > send_.size())
        return false;
    return link->Write(send_.data(), n, CallDeadline(n), cancel) == platform::IoResult::Ok;
}

bool CPlcPort::ReadCom(std::size_t n, const platform::CancelToken* cancel, std::size_t* got, platform::IoResult* io)
{
    // Both results are preset, so a call refused before reading reports no bytes and Error.
    if (got != nullptr)
        *got = 0;
    if (io != nullptr)
        *io = platform::IoResult::Error;
    auto link = GetHandle();
    if (!link || n > receive_.size())
        return false;
    platform::IoResult r = link->Read(receive_.data(), n, CallDeadline(n), cancel, got);
    if (io != nullptr)
        *io = r;
    return r == platform::IoResult::Ok;
}

void CPlcPort::SetCardWindow(std::unique_ptr<platform::IMemoryWindow> window)
{
    std::lock_guard<std::mutex> g(linkMutex_);
    card_ = std::move(window);
}

bool CPlcPort::WriteIsa(std::size_t offset, std::size_t n)
{
    // The lock is held during the whole access, unlike with links: card_ has a single owner, and
    // CloseLocked could otherwise take it away in mid-copy.
    std::lock_guard<std::mutex> g(linkMutex_);
    return card_ != nullptr && n <= send_.size() && card_->Write(offset, send_.data(), n);
}

bool CPlcPort::ReadIsa(std::size_t offset, std::size_t n)
{
    std::lock_guard<std::mutex> g(linkMutex_);
    return card_ != nullptr && n <= receive_.size() && card_->Read(offset, receive_.data(), n);
}

bool CPlcPort::SendTcp(const std::uint8_t* bytes, std::size_t n, const platform::CancelToken* cancel)
{
    auto link = GetHandle();
    if (!link)
        return false;
    if (n == 0)
        return true;
    if (cancel != nullptr && cancel->IsSignalled())
        return false; // nothing went
    // As long as the writable waits ever took: 102 waits of 100 ms.
    const platform::IoResult r =
        link->Write(bytes, n, platform::DeadlineAfter(std::chrono::milliseconds(10200)), cancel);
    // A frame cut short leaves the stream unframed; one stopped before its
    // first byte (cancelled, or the peer not reading) leaves it as it was.
    if (r == platform::IoResult::Closed || r == platform::IoResult::Error)
        MarkTcpLost(link);
    return r == platform::IoResult::Ok;
}

// A read that timed out or was cancelled leaves the socket in use; the bytes still to come are
// then a matter for the owed replies.
void CPlcPort::NoteTcpResult(const std::shared_ptr<platform::IByteLink>& link, platform::IoResult r)
{
    if (r == platform::IoResult::Closed)
        MarkTcpLost(link);
}

void CPlcPort::MarkTcpLost(const std::shared_ptr<platform::IByteLink>& link)
{
    std::lock_guard<std::mutex> g(linkMutex_);
    // A thread may still hold a socket that has since been replaced. The comparison keeps its
    // failure from condemning the new one, and a null link marks nothing.
    if (link && link_ == link)
        tcpLost_ = true;
}

void CPlcPort::MarkTcpLost() { MarkTcpLost(GetHandle()); }

// The caller holds mutex_, as owed_ is reset here. Connecting can last the whole time-out
// constant, so it is done without linkMutex_: AbortExchange needs that lock, and the state is
// checked again afterwards.
CPlcPort::TcpReopen CPlcPort::ReconnectLostTcp()
{
    std::string host;
    int port = 0;
    {
        std::lock_guard<std::mutex> g(linkMutex_);
        if (!tcpLost_)
            return TcpReopen::Kept;
        if (aborting_ || !connected_)
            return TcpReopen::Unreachable;
        host = tcpHost_;
        port = tcpPort_;
    }
    auto link = platform::TcpLink::Connect(host, port, std::chrono::milliseconds(timeoutConstant_.load()));
    if (!link)
        return TcpReopen::Unreachable;
    std::shared_ptr<platform::IByteLink> dead;
    {
        std::lock_guard<std::mutex> g(linkMutex_);
        // Closed or disconnected meanwhile: the new socket is not wanted.
        if (!tcpLost_ || aborting_ || !connected_) {
            link->Close();
            return TcpReopen::Unreachable;
        }
        dead = std::move(link_);
        link_ = std::shared_ptr<platform::IByteLink>(std::move(link));
        tcpLost_ = false;
    }
    if (dead)
        dead->Close();
    // The owed replies belonged to the old socket and cannot arrive on this one; waiting for them
    // would block the next request.
    owed_ = {};
    return TcpReopen::Reopened;
}

void CPlcPort::SetReopenLogIn(ReopenLogIn logIn)
{
    std::lock_guard<std::mutex> g(linkMutex_);
    reopenLogIn_ = std::move(logIn);
}

ReopenLogIn CPlcPort::GetReopenLogIn() const
{
    std::lock_guard<std::mutex> g(linkMutex_);
    return reopenLogIn_;
}

// CloseLocked resets this flag; ReconnectLostTcp does not, so a further new socket does not lift
// the block.
void CPlcPort::MarkLogInLost()
{
    std::lock_guard<std::mutex> g(linkMutex_);
    logInLost_ = true;
}

bool CPlcPort::LogInLost() const
{
    std::lock_guard<std::mutex> g(linkMutex_);
    return logInLost_;
}

void CPlcPort::ReportReopened(bool loggedIn, int passwordState)
{
    platform::TargetId window = 0;
    {
        std::lock_guard<std::mutex> g(linkMutex_);
        window = connectWindow_;
    }
    (void)platform::PostMessage(window, kMsgLinkReopened, loggedIn ? 1 : 0, passwordState);
}

// got must not be null here; ReceiveTcp puts in a dummy for callers that do not want the count.
platform::IoResult CPlcPort::ReadTcp(std::uint8_t* out, std::size_t n, platform::Deadline deadline,
                                     const platform::CancelToken* cancel, std::size_t* got)
{
    *got = 0;
    auto link = GetHandle();
    if (!link)
        return platform::IoResult::Error;
    const platform::IoResult r = link->Read(out, n, deadline, cancel, got);
    NoteTcpResult(link, r);
    return r;
}

bool CPlcPort::ReceiveTcp(std::size_t offset, std::size_t n, platform::Deadline deadline,
                          const platform::CancelToken* cancel, std::size_t* got)
{
    std::size_t dummy = 0;
    if (got == nullptr)
        got = &dummy;
    *got = 0;
    // The offset is tested first so that the subtraction cannot wrap; adding offset and n instead
    // could overflow and pass.
    if (offset > receive_.size() || n > receive_.size() - offset)
        return false;
    return ReadTcp(receive_.data() + offset, n, deadline, cancel, got) == platform::IoResult::Ok;
}

// Each call adds one to the count, but only the first owed reply has its position recorded, since
// the ones behind it have not started. The caller holds mutex_.
void CPlcPort::NoteOwedTcpReply(std::span<const std::uint8_t> head, std::size_t prefix, std::size_t arrived,
                                platform::Deadline bound)
{
    // A reply due after others has not begun to come.
    if (owed_.count++ > 0)
        return;
    owed_.prefix = std::min(prefix, kTcpHeaderSize);
    owed_.arrived = arrived;
    owed_.bound = bound;
    // Copies no more than the caller has, than has arrived, and than prefix and header take.
    // arrived may be larger than that when data was already read; only its count matters then.
    std::memcpy(owed_.head.data(), head.data(), std::min({head.size(), arrived, owed_.prefix + kFrameHeaderSize}));
}

// Takes each reply in two steps, header then data, and counts every byte in arrived, so an
// interrupted call resumes at the same byte later. The caller holds mutex_. Data is dropped into
// receive_, overwriting what was there.
CPlcPort::OwedTcp CPlcPort::PayOwedTcpReplies(platform::Deadline deadline, const platform::CancelToken* cancel)
{
    while (owed_.count > 0) {
        // The owed reply's bound ends the wait too. A read whose deadline has
        // passed tries nothing: a moment more takes what is already there.
        const platform::Deadline until =
            std::max(std::min(deadline, owed_.bound), platform::Clock::now() + std::chrono::milliseconds(1));
        const std::size_t headSize = owed_.prefix + kFrameHeaderSize;
        platform::IoResult r = platform::IoResult::Ok;
        std::size_t got = 0;
        if (owed_.arrived < headSize) {
            r = ReadTcp(owed_.head.data() + owed_.arrived, headSize - owed_.arrived, until, cancel, &got);
            owed_.arrived += got;
        }
        // Also true when no read was needed because the header was already whole.
        if (r == platform::IoResult::Ok) {
            // The length follows the header's first byte, high byte first: 0x01 0x2C means 300
            // data bytes, so the reply ends at headSize + 300.
            const std::size_t m =
                (static_cast<std::size_t>(owed_.head[owed_.prefix + 1]) << 8) | owed_.head[owed_.prefix + 2];
            // A length no reply has: where the next reply starts cannot be
            // known, and a guess could take a piece of data for a header.
            if (m > kMaxReplyData) {
                MarkTcpLost();
                return OwedTcp::Lost;
            }
            // Long data is read in pieces no larger than receive_. With 300 data bytes of which
            // 100 have come, 200 are asked for. All pieces share one time limit.
            while (r == platform::IoResult::Ok && owed_.arrived < headSize + m) {
                r = ReadTcp(receive_.data(), std::min(headSize + m - owed_.arrived, receive_.size()), until,
                            cancel, &got);
                owed_.arrived += got;
            }
        }
        switch (r) {
        case platform::IoResult::Ok:
            --owed_.count;
            // The next reply is counted from its first byte; prefix and bound carry over.
            owed_.arrived = 0;
            break;
        case platform::IoResult::Timeout:
            // Not come within its bound: a controller that dropped it, or a
            // stream out of step. Only a new connection is sure to owe nothing.
            if (platform::Clock::now() >= owed_.bound) {
                MarkTcpLost();
                return OwedTcp::Lost;
            }
            // Only the caller's deadline has passed. The count and position stay, so a later call
            // can finish the reply.
            return OwedTcp::Unpaid;
        case platform::IoResult::Cancelled: return OwedTcp::Cancelled;
        // Closed or Error. ReadTcp marks the link itself only for Closed, so Error has to be
        // marked here.
        default: MarkTcpLost(); return OwedTcp::Lost;
        }
    }
    return OwedTcp::Paid;
}

void CPlcPort::Purge()
{
    // Input only: a send-only frame (a baud change) may still be on its way
    // out when the next exchange starts, and must reach the controller.
    if (auto link = GetHandle())
        link->FlushInput();
}

// The token is not owned. The exchange must pass null before its token goes away, or AbortExchange
// would signal a dead object.
void CPlcPort::SetActiveCancel(platform::CancelToken* token)
{
    std::lock_guard<std::mutex> g(linkMutex_);
    activeCancel_ = token;
    // The next exchange may take the mutex before the closing thread does:
    // while the port closes, it ends at once instead of waiting out its reply.
    if (token != nullptr && aborting_)
        token->Signal();
}

// Only wakes the exchange and does not wait for it. Signalling under linkMutex_ keeps the token
// from being unregistered between the test and the call.
void CPlcPort::AbortExchange()
{
    std::lock_guard<std::mutex> g(linkMutex_);
    aborting_ = true;
    if (activeCancel_ != nullptr)
        activeCancel_->Signal();
}

void CPlcPort::EndAbort()
{
    std::lock_guard<std::mutex> g(linkMutex_);
    aborting_ = false;
}

void CPlcPort::RunOnWorker(std::shared_ptr<CCommThread> exchange)
{
    std::unique_ptr<CPortWorker> ended;
    {
        std::lock_guard<std::mutex> g(workerMutex_);
        // A retired worker refuses the post. The exchange is passed as a copy here so that it is
        // still at hand for the new worker.
        if (worker_ && worker_->Post(exchange))
            return;
        // The old worker is held outside the block, so it is destroyed after workerMutex_ is
        // released.
        ended = std::move(worker_); // retired while idle
        worker_ = std::make_unique<CPortWorker>();
        (void)worker_->Post(std::move(exchange));
    }
}

// The worker is taken out first and waited for without the lock, so RunOnWorker can start another
// meanwhile. A second call finds none and returns.
void CPlcPort::RetireWorker()
{
    std::unique_ptr<CPortWorker> worker;
    {
        std::lock_guard<std::mutex> g(workerMutex_);
        worker = std::move(worker_);
    }
    if (worker)
        (void)worker->Retire(CPortWorker::kRetireWait);
}

std::thread::id CPlcPort::WorkerThreadId() const
{
    std::lock_guard<std::mutex> g(workerMutex_);
    return worker_ ? worker_->ThreadId() : std::thread::id{};
}

namespace {
// A function-local static is built on first use, so the slot and its mutex are ready even for code
// that runs during static initialisation.
std::mutex& EtcMutex()
{
    static std::mutex m;
    return m;
}
std::shared_ptr<CPlcPort>& EtcSlot()
{
    static std::shared_ptr<CPlcPort> p;
    return p;
}
} // namespace

// The name and baud rate are checked before anything is built. Failures to apply the settings are
// ignored: they stay stored, so a port whose device is absent now is still returned and uses them
// at its next Open.
std::shared_ptr<CPlcPort> CreateComPort(const std::string& name, int baud)
{
    std::string n = name;
    if (!ParseComPortName(n) || !IsValidBaudRate(baud))
        return nullptr;
    auto port = std::make_shared<CPlcPort>(n);
    (void)port->SetBaudRate(baud);
    (void)port->SetCtsRtsFlow();
    port->SetTimeoutConstant(State().timeoutConstant[kTimeoutComEtc]);
    port->SetTimeoutMultiplier(State().timeoutMultiplier[kTimeoutComEtc]);
    return port;
}

// When the build fails, the port already in the slot stays. Building comes before the lock,
// because it opens the device.
bool CreateEtcComPort()
{
    auto& s = platform::SettingsStore();
    // A baud rate the other port does not accept builds nothing.
    auto port = CreateComPort(s.Text("ComEtcName", ""), s.Number("ConfigEtc", 9600));
    if (!port)
        return false;
    std::lock_guard<std::mutex> g(EtcMutex());
    EtcSlot() = std::move(port);
    return true;
}

void DeleteEtcComPort()
{
    // Declared outside the block so that, if this is the last share, the port's destructor with
    // its wait for the worker runs without the slot's lock. Exchanges that still share the port
    // keep it alive.
    std::shared_ptr<CPlcPort> old;
    {
        std::lock_guard<std::mutex> g(EtcMutex());
        old = std::move(EtcSlot());
    }
}

// A null port empties the slot. The replaced port is let go after the lock, as in
// DeleteEtcComPort.
void SetEtcComPort(std::shared_ptr<CPlcPort> port)
{
    std::shared_ptr<CPlcPort> old;
    {
        std::lock_guard<std::mutex> g(EtcMutex());
        old = std::move(EtcSlot());
        EtcSlot() = std::move(port);
    }
}

// Null while no port is set. The caller's share stays valid after the slot is emptied or replaced.
std::shared_ptr<CPlcPort> EtcComPort()
{
    std::lock_guard<std::mutex> g(EtcMutex());
    return EtcSlot();
}

} // namespace korveld::comm
