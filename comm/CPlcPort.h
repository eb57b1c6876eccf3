#pragma once
// One way of reaching the controller, chosen by name: a COM port (COM1, COM2
// or the other COM port), "MODEM", "ISA1" to "ISA4" or "TCPIP". It owns the
// link, the serial settings and time-outs, two transfer buffers and the mutex
// that lets one exchange at a time use it. Ports are shared (std::shared_ptr)
// by their owner and every running exchange.

#include "comm/FrameCodec.h"
#include "platform/ByteLink.h"
#include "platform/Messages.h"
#include "platform/SerialLink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace korveld::platform {
class CancelToken;
class IMemoryWindow;
}

namespace korveld::comm {

class CCommThread;
class CModemLine;
class CPortWorker;

inline constexpr std::uint32_t kMsgConnectResult = 0x1403;
inline constexpr std::uint32_t kMsgConnectAgain = 0x1404;
// To the window that connected the port: the port has opened its TCP/IP
// connection afresh by itself (the peer closed it, or the stream could not
// be trusted any more). wParam 1: it asked the password state and logged in
// as the last log-in did, before any other request; 0: it could not (the
// controller wants a log-in no answer is known for, refused it, or is
// locked), and no exchange goes on the connection until it is opened again.
// lParam: the password state the controller told (0-3).
inline constexpr std::uint32_t kMsgLinkReopened = 0x1410;

// How a connection the port opens afresh by itself is readied as the
// frame's connect readied the one before: whether the password state is
// asked (the frame's connect asked it), and the answer to a challenge as the
// user's log-in made it (none when no log-in was needed).
struct ReopenLogIn {
    bool askState = false;
    std::function<std::array<std::uint8_t, 16>(const std::array<std::uint8_t, 16>& challenge)> answer;
};

enum class PortKind { Serial, Modem, Isa, Tcp };

// Accepts and normalises a COM name in place ("com007" becomes "COM7").
bool ParseComPortName(std::string& name);
[[nodiscard]] bool IsValidBaudRate(int baud);
// The device of a COM name: the setting ComDevice<n>, by default /dev/ttyS<n-1>.
[[nodiscard]] std::string ComDevicePath(const std::string& comName);
// The modem's device: the setting ModemDevice, by default /dev/ttyS0.
[[nodiscard]] std::string ModemDevicePath();

class CPlcPort {
public:
    explicit CPlcPort(std::string name);
    ~CPlcPort();
    CPlcPort(const CPlcPort&) = delete;
    CPlcPort& operator=(const CPlcPort&) = delete;

    [[nodiscard]] PortKind Kind() const { return kind_; }
    [[nodiscard]] const std::string& GetPortName() const { return name_; }
    // The serial device (COM ports and the modem).
    [[nodiscard]] std::string DevicePath() const;

    bool InitComPort();
    bool SetBaudRate(int baud);
    [[nodiscard]] int GetBaudRate() const;
    bool SetCtsRtsFlow();
    // The port settings as a whole (the port settings dialog's), stored and applied.
    bool SetDcb(const platform::SerialSettings& settings);
    [[nodiscard]] platform::SerialSettings GetDcb() const;
    void SetTimeoutConstant(int ms) { timeoutConstant_ = ms; }
    void SetTimeoutMultiplier(int ms) { timeoutMultiplier_ = ms; }
    [[nodiscard]] int GetTimeoutConstant() const { return timeoutConstant_; }
    [[nodiscard]] int GetTimeoutMultiplier() const { return timeoutMultiplier_; }
    void SetCardAddress(std::uint32_t address) { cardAddress_ = address; }
    [[nodiscard]] std::uint32_t GetCardAddress() const { return cardAddress_; }
    // The modem line hands over its tty here once the call is connected.
    void SetHandle(std::shared_ptr<platform::IByteLink> link);
    [[nodiscard]] std::shared_ptr<platform::IByteLink> GetHandle() const;
    [[nodiscard]] bool IsConnected() const { return connected_; }
    void SetConnected(bool on) { connected_ = on; }
    void ClearCommError() {}
    [[nodiscard]] bool IsInitialised() const { return initialised_; }

    bool TestOpen();
    bool Open();
    bool Close();
    // Posts 0x1403 (1 connected, 0 not) to the window; MODEM dials instead.
    int Connect(platform::TargetId window);
    int ConnectTcp(platform::TargetId window, const std::string& host, int port);
    int Disconnect();

    [[nodiscard]] std::mutex& GetMutex() { return mutex_; }
    [[nodiscard]] CModemLine* ModemLine() const { return modem_.get(); }

    // Byte transfer, used by the workers under the mutex.
    // Copies n bytes to the send buffer from `at` on.
    void CopyToSend(const std::uint8_t* bytes, std::size_t n, std::size_t at = 0);
    void CopyReceived(std::uint8_t* out, std::size_t n) const;
    bool WriteCom(std::size_t n, const platform::CancelToken* cancel);
    // got: bytes that arrived (also on failure); io: how the read ended.
    bool ReadCom(std::size_t n, const platform::CancelToken* cancel, std::size_t* got = nullptr,
                 platform::IoResult* io = nullptr);
    bool WriteModem(std::size_t n, const platform::CancelToken* cancel) { return WriteCom(n, cancel); }
    bool ReadModem(std::size_t n, const platform::CancelToken* cancel, std::size_t* got = nullptr,
                   platform::IoResult* io = nullptr)
    {
        return ReadCom(n, cancel, got, io);
    }
    bool WriteIsa(std::size_t offset, std::size_t n);
    bool ReadIsa(std::size_t offset, std::size_t n);
    // A send that fails may have left part of its frame, which the
    // controller would complete with the next request's bytes: the
    // connection is opened afresh by the next exchange.
    bool SendTcp(const std::uint8_t* bytes, std::size_t n, const platform::CancelToken* cancel);
    // A TCP/IP peer that closed the socket (a controller restarted, a link box
    // reset), a stream that can no longer be framed, or a reply owed longer
    // than its bound is connected to again by the next exchange, so that the
    // status poll, which goes on after failures, finds the controller when it
    // is back. The exchange then logs in on it before its own request goes.
    enum class TcpReopen {
        Kept,        // the socket is usable as it is
        Reopened,    // a new socket: nothing has been asked on it yet
        Unreachable, // lost, and cannot be connected to now
    };
    TcpReopen ReconnectLostTcp();
    // How an exchange readies a connection the port opened afresh; forgotten
    // when the port closes (the next connect readies its own).
    void SetReopenLogIn(ReopenLogIn logIn);
    [[nodiscard]] ReopenLogIn GetReopenLogIn() const;
    // The reopened connection could not log in: no exchange goes on it until
    // it is closed. The window that connected the port is told either way.
    void MarkLogInLost();
    [[nodiscard]] bool LogInLost() const;
    void ReportReopened(bool loggedIn, int passwordState);
    // Reads exactly n bytes into the receive buffer at offset before the reply deadline.
    bool ReceiveTcp(std::size_t offset, std::size_t n, platform::Deadline deadline,
                    const platform::CancelToken* cancel, std::size_t* got = nullptr);
    // A card window other than the shared-memory file (tests, fuzzing).
    void SetCardWindow(std::unique_ptr<platform::IMemoryWindow> window);
    void Purge();
    // TCP/IP: an exchange that gives up on its reply once its request has
    // gone (its time-out, a cancel, a header it refuses) leaves that reply
    // owed until it has come whole, the connection ends, or `bound` passes
    // (its time-out once more), after which the stream cannot be trusted and
    // is opened afresh: `head` is what came of its prefix and header,
    // `arrived` how many of its bytes were read.
    void NoteOwedTcpReply(std::span<const std::uint8_t> head, std::size_t prefix, std::size_t arrived,
                          platform::Deadline bound);
    enum class OwedTcp {
        Paid,      // nothing is owed: a request may leave
        Unpaid,    // the deadline came first; still owed
        Cancelled, // still owed
        Lost,      // the stream cannot be framed or the link failed: to be opened afresh
    };
    // Reads every owed reply to its end and drops it. On the stream nothing
    // tells one reply from another, and TCP delivers them in order: a
    // request may leave only once every reply owed before it has come and
    // gone. What has already come is taken even after the deadline. A reply
    // still not whole at its bound leaves the stream Lost.
    OwedTcp PayOwedTcpReplies(platform::Deadline deadline, const platform::CancelToken* cancel);
    // The stream of this link cannot be trusted any more.
    void MarkTcpLost();
    // Card: an exchange that gave up waiting for its reply leaves it owed
    // until `bound` (the card's status wait once more); the next exchange
    // takes it off the card before it writes its request, or, past the
    // bound, writes it on a card that shows itself idle.
    void NoteOwedCardReply(platform::Deadline bound)
    {
        cardReplyOwed_ = true;
        cardReplyBound_ = bound;
    }
    void PayOwedCardReply() { cardReplyOwed_ = false; }
    [[nodiscard]] bool CardReplyOwed() const { return cardReplyOwed_; }
    [[nodiscard]] platform::Deadline OwedCardReplyBound() const { return cardReplyBound_; }

    // The exchange holding the mutex registers its cancel token, so that
    // disconnecting can wake its wait before it closes the link. From
    // AbortExchange until the link is closed, every exchange that takes the
    // mutex is woken the same way.
    void SetActiveCancel(platform::CancelToken* token);
    void AbortExchange();

    // Queues a started exchange on the port's kept worker, starting one when
    // there is none (or it has retired).
    void RunOnWorker(std::shared_ptr<CCommThread> exchange);
    // The kept worker's thread, or no thread while none is kept.
    [[nodiscard]] std::thread::id WorkerThreadId() const;

private:
    bool ChangeSerial(const std::function<void(platform::SerialSettings&)>& change);
    [[nodiscard]] platform::Deadline CallDeadline(std::size_t n) const;
    void NoteTcpResult(const std::shared_ptr<platform::IByteLink>& link, platform::IoResult r);
    void MarkTcpLost(const std::shared_ptr<platform::IByteLink>& link);
    platform::IoResult ReadTcp(std::uint8_t* out, std::size_t n, platform::Deadline deadline,
                               const platform::CancelToken* cancel, std::size_t* got);
    bool CloseLocked();
    void EndAbort();
    // Ends the kept worker once its queue is done; a bounded wait.
    void RetireWorker();

    std::string name_;
    PortKind kind_;
    std::atomic<bool> initialised_{false};
    std::atomic<bool> connected_{false};
    platform::SerialSettings serial_;
    std::atomic<int> timeoutConstant_{5000};
    std::atomic<int> timeoutMultiplier_{50};
    std::array<std::uint8_t, kFrameBufferSize + 1> send_{}; // room for a serial line's ENQ before the largest frame
    std::array<std::uint8_t, kFrameBufferSize> receive_{};
    std::mutex mutex_;
    mutable std::mutex linkMutex_; // guards link_ and the active token against the UI thread
    std::shared_ptr<platform::IByteLink> link_;
    std::unique_ptr<platform::IMemoryWindow> card_;
    std::atomic<std::uint32_t> cardAddress_{0};
    platform::CancelToken* activeCancel_ = nullptr;
    bool aborting_ = false; // under linkMutex_
    // TCP/IP: where the connection went, and whether the peer has closed it (under linkMutex_).
    std::string tcpHost_;
    int tcpPort_ = 0;
    bool tcpLost_ = false;
    bool logInLost_ = false;
    ReopenLogIn reopenLogIn_;
    platform::TargetId connectWindow_ = 0; // the window the last Connect reported to
    // TCP/IP: replies of requests that went, whose exchanges gave up on
    // them, in the order they are due; the first as far as it has come.
    struct OwedReplies {
        std::size_t count = 0;
        std::array<std::uint8_t, kTcpHeaderSize + kFrameHeaderSize> head{};
        std::size_t prefix = 0;
        std::size_t arrived = 0;
        platform::Deadline bound{};
    };
    OwedReplies owed_;          // under mutex_
    bool cardReplyOwed_ = false; // under mutex_
    platform::Deadline cardReplyBound_{}; // under mutex_
    std::unique_ptr<CModemLine> modem_;
    mutable std::mutex workerMutex_;
    std::unique_ptr<CPortWorker> worker_;

    friend class CCommThread;
};

// The other COM port, built from the settings ComEtcName and ConfigEtc.
bool CreateEtcComPort();
[[nodiscard]] std::shared_ptr<CPlcPort> CreateComPort(const std::string& name, int baud);
void DeleteEtcComPort();
// Puts a built port in the other COM port's place (the configuration dialog's own).
void SetEtcComPort(std::shared_ptr<CPlcPort> port);
[[nodiscard]] std::shared_ptr<CPlcPort> EtcComPort();

} // namespace korveld::comm
