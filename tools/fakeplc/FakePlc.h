#pragma once

#include "tools/fakeplc/FaultSet.h"
#include "tools/fakeplc/FrameCodec.h"
#include "tools/fakeplc/PlcModel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korveld::fakeplc {

enum class Transport : std::uint8_t { Direct, Tcp, Serial, Modem, Isa };

// One request frame as the controller received it.
struct TraceEntry {
    Transport transport = Transport::Direct;
    Bytes prefix;  // the link's framing before the frame: the 12 TCP bytes, or ENQ
    Bytes frame;   // command, length, data
    // The TCP connection it came on (1, 2, ... in the order they were
    // accepted); 0 on the links without connections.
    std::uint64_t connection = 0;
    bool answered = false;
    // The reply was not the model's answer as it stands (an armed fault
    // changed it, cut it or kept it back).
    bool faulted = false;
};

enum class TcpHeader : std::uint8_t {
    None,       // plain frames both ways
    Both,       // 12 bytes before every request and every reply
    ReplyOnly,  // plain requests, replies with the 12 bytes
};

struct TcpOptions {
    std::string host = "127.0.0.1";  // loopback only
    std::uint16_t port = 0;          // 0: an ephemeral port
    TcpHeader header = TcpHeader::None;
    // Each reply waits this long before it leaves, as a controller on a
    // network answers: the time a request is on its way and handled there.
    std::chrono::microseconds replyDelay{0};
};

struct PtyOptions {
    unsigned baud = 9600;  // 10 bits a byte, both ways
    // Pace at the rate the controller's speed bytes select (the program's
    // baud change writes them), from the reply after the write on.
    bool followSpeedBytes = true;
    // Bytes the program sends at another line speed than the controller's
    // are lost, as on a real line (the pty's speed is the program's setting).
    bool matchLineSpeed = false;
    // Between bytes of one frame; longer makes the controller wait for ENQ again.
    std::chrono::milliseconds interByteTimeout{500};
};

enum class DialAnswer : std::uint8_t { Connect, NoCarrier, Busy };

struct ModemOptions {
    PtyOptions line{};
    std::chrono::milliseconds dialDelay{100};
    // Silence needed before and after "+++" for the escape to count.
    std::chrono::milliseconds guardTime{200};
    bool echo = true;  // as a modem comes up (ATE1)
};

class TcpServer;
class PtyServer;
class IsaServer;

// The simulated controller: one model, shared by every server it runs; each
// server has its own thread(s) and ends when Stop() or the destructor runs.
// Every member is thread-safe.
class FakePlc {
public:
    explicit FakePlc(PlcOptions options = {});
    ~FakePlc();
    FakePlc(const FakePlc&) = delete;
    FakePlc& operator=(const FakePlc&) = delete;

    // Servers. Each returns where it can be reached, or nullopt/0/false with
    // the reason in LastError().
    [[nodiscard]] std::uint16_t StartTcp(const TcpOptions& options = {});  // the port
    [[nodiscard]] std::optional<std::string> StartPty(const PtyOptions& options = {});  // the slave path
    [[nodiscard]] std::optional<std::string> StartModem(const ModemOptions& options = {});
    [[nodiscard]] bool StartIsa(const std::string& windowFile);
    void Stop();
    [[nodiscard]] std::string LastError() const;

    // The model, locked for the call: presets and inspection.
    void WithModel(const std::function<void(PlcModel&)>& fn);
    [[nodiscard]] Bytes ReadArea(Area area, std::size_t address, std::size_t count);
    bool WriteArea(Area area, std::size_t address, std::span<const std::uint8_t> bytes);

    // Faults for the next `count` replies (count < 0: until ClearFaults).
    void InjectFault(Fault fault, int count = 1, std::uint8_t refusalByte = 1);
    // The faults hit only these requests from now on (default: all).
    void TargetFaults(FaultTarget target);
    void SilenceFor(std::chrono::milliseconds duration);
    void SetSplit(std::size_t pieceBytes, std::chrono::milliseconds gap);
    // How long a late reply (Fault::LateReply) is kept back.
    void SetLateBy(std::chrono::milliseconds delay);
    // From now on each TCP reply also waits this long, beside its server's
    // own reply delay (a controller that went onto a slower network).
    void SetExtraReplyDelay(std::chrono::microseconds delay);
    [[nodiscard]] std::chrono::microseconds ExtraReplyDelay() const;
    // The controller answers again: every late reply of a fault armed before
    // this call goes at once, kept back now or of a request the server has
    // yet to take up (a test cannot tell how far a loaded server has come).
    void ReleaseLateReplies();
    [[nodiscard]] std::uint64_t LateReleases() const;
    // Late replies that have left, so far.
    [[nodiscard]] std::size_t LateRepliesSent() const;
    void CountLateReplySent();
    void ClearFaults();

    // Every request frame received, in order.
    [[nodiscard]] std::vector<TraceEntry> Trace() const;
    [[nodiscard]] std::size_t RequestCount() const;
    void ClearTrace();
    // Waits (bounded) until at least `count` requests have been received.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // ENQ bytes seen on the serial and modem lines.
    [[nodiscard]] std::size_t EnqCount() const;

    // Modem line.
    void SetDialAnswer(DialAnswer answer);
    void DropCarrier();  // "NO CARRIER" to a connected caller
    [[nodiscard]] bool ModemOnline() const;
    [[nodiscard]] std::string LastDialled() const;
    [[nodiscard]] int HangUpCount() const;

    // One request through the model and the faults, as every server does it.
    [[nodiscard]] ReplyPlan Serve(Transport transport, std::span<const std::uint8_t> prefix,
                                  std::span<const std::uint8_t> frame, std::uint64_t connection = 0);
    // The same, for a test that wants just the reply frame (empty when silent).
    [[nodiscard]] Bytes HandleFrame(std::span<const std::uint8_t> frame);

    // Used by the servers.
    [[nodiscard]] std::uint64_t NewConnection();
    void CountEnq();
    [[nodiscard]] unsigned LineBaud();

private:
    friend class PtyServer;
    void SetError(std::string text);

    mutable std::mutex mutex_;
    mutable std::condition_variable traceChanged_;
    PlcModel model_;
    FaultSet faults_;
    std::vector<TraceEntry> trace_;
    std::size_t enqCount_ = 0;
    std::uint64_t lateReleases_ = 0;
    std::uint64_t lateArmedAt_ = 0; // lateReleases_ when a late reply fault was last armed
    std::chrono::microseconds extraReplyDelay_{0};
    std::size_t lateRepliesSent_ = 0;
    std::uint64_t connections_ = 0;
    std::string lastError_;
    DialAnswer dialAnswer_ = DialAnswer::Connect;
    std::string lastDialled_;
    int hangUps_ = 0;
    bool modemOnline_ = false;
    bool dropCarrier_ = false;

    std::mutex serversMutex_;
    std::vector<std::unique_ptr<TcpServer>> tcp_;
    std::vector<std::unique_ptr<PtyServer>> pty_;
    std::vector<std::unique_ptr<IsaServer>> isa_;
};

}  // namespace korveld::fakeplc
