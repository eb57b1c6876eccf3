#pragma once
// The communication state that every window and worker shares: the flags that
// stop or shorten exchanges, the flag that keeps the error box from appearing
// again and again, the retry settings and the time-out settings per line.
// Written on the UI thread, read by the workers between steps: all atomic.

#include "platform/Messages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace korveld::comm {

// Index of the time-out settings.
enum TimeoutIndex : int { kTimeoutCom1 = 0, kTimeoutCom2 = 1, kTimeoutComEtc = 2, kTimeoutModem = 3 };

struct CommState {
    std::atomic<int> stopFlag{0};
    std::atomic<int> secondStopFlag{0};
    std::atomic<int> disconnectFlag{0};
    std::atomic<int> errorBoxShown{0};
    std::atomic<int> errorBoxOpen{0}; // the box is on screen (its prompt has not returned)
    std::atomic<int> errorBoxAgain{0}; // a failure after a good reply came while the box was up
    std::atomic<int> connectCount{0}; // connections the user has made (Communication > Connect)
    // Attempts on serial and modem lines are retryCount + 1; the baud probe sets 0.
    std::atomic<int> retryCount{2};
    std::atomic<int> retryWait{0}; // RetryWait, ms
    // The command line's /CI:: 1 sends the 12-byte TCP/IP header; any value but 0 reads one.
    std::atomic<int> tcpHeaderMode{0};
    // The application's automatic transfer state (2 while a driven transfer runs).
    std::atomic<int> automaticTransferState{1};
    std::array<std::atomic<int>, 4> timeoutConstant{5000, 5000, 5000, 5000};
    std::array<std::atomic<int>, 4> timeoutMultiplier{50, 50, 50, 50};

    // The TCP/IP peer (RemoteIp / RemotePort, or /IP: and /PT:).
    void SetRemote(std::string host, int port);
    [[nodiscard]] std::string RemoteHost() const;
    [[nodiscard]] int RemotePort() const;

    // The modem's telephone number (TelNo).
    void SetTelNo(std::string number);
    [[nodiscard]] std::string TelNo() const;

    // Back to the values at start (tests).
    void Reset();

private:
    mutable std::mutex remoteMutex_;
    std::string remoteHost_;
    int remotePort_ = 0;
    std::string telNo_;
};

CommState& State();

// Reads the time-out settings and RetryWait from the settings store, with the
// start-up rules (0 or missing gives 5000 and 50; RetryWait as stored).
void LoadTimeoutSettings();

// The main frame as the error report needs it.
class IFrameStatus {
public:
    virtual ~IFrameStatus() = default;
    virtual void SetStatusText(int pane, std::uint32_t stringId) = 0;
    [[nodiscard]] virtual platform::TargetId FrameTarget() const = 0;
};

// The one communication error box: shown once until a request succeeds again
// (the reply handlers clear errorBoxShown) and never while disconnecting. A
// box never comes over another: a failure after a good reply while the box
// is up brings it again once it is answered.
void ShowCommError(IFrameStatus* frame);

// The size of the link table image read from and written to the controller.
[[nodiscard]] std::size_t GetLinkTableBufferSize(int plcKind);

inline constexpr std::uint32_t kMsgCommand = 0x0111; // a menu command posted to a window
inline constexpr std::uint32_t kIdAppExit = 0xE141;

} // namespace korveld::comm
