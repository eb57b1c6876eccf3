#pragma once
// The modem line of the "MODEM" connection: AT dialling on the modem's tty,
// the call's progress in the connect window, and, once the call is connected,
// the tty handed to the connection so the serial link protocol runs over it.
// Line events come from a watcher thread as posted messages and are handled
// on the UI thread (ModemLineCallback).

#include "comm/CommState.h"
#include "platform/AtModem.h"
#include "platform/CancelToken.h"
#include "platform/Messages.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace korveld::comm {

class CPlcPort;
class IModemConnectWindow;

// Call states and messages of the line events.
inline constexpr int kLineCallState = 2;
inline constexpr int kLineReply = 12;
inline constexpr int kCallIdle = 0x1;
inline constexpr int kCallConnected = 0x100;
inline constexpr int kCallProceeding = 0x200;
inline constexpr int kCallDisconnected = 0x4000;

// The frame and the connect window the modem line reports to (not owned).
void SetModemUi(IFrameStatus* frame, IModemConnectWindow* window);

// What the line configuration shows and changes: the modem's device and the
// command that readies it (the settings ModemDevice and ModemInit).
struct ModemLineSettings {
    std::string device;
    std::string init;
    friend bool operator==(const ModemLineSettings&, const ModemLineSettings&) = default;
};
[[nodiscard]] ModemLineSettings ReadModemLineSettings();

// True for a number of 0-9 , # * only (and not empty): nothing else reaches ATDT.
[[nodiscard]] bool IsDialableNumber(const std::string& number);

class CModemLine {
public:
    explicit CModemLine(CPlcPort& port);
    ~CModemLine();
    CModemLine(const CModemLine&) = delete;
    CModemLine& operator=(const CModemLine&) = delete;

    int ModemLineOpen(platform::TargetId window);
    void ModemFindDevice();
    int ModemDial();
    int ModemTranslateAddress();
    int ModemMakeCall();
    int ModemDrop();
    int ModemLineShutdown();
    // The line configuration of the open line: the dialog shows the line's
    // settings and may change them (false: cancelled, nothing changes). The
    // changed settings are stored and read back; an idle line is closed, so
    // that the next call opens the device named now. 0 when the line is not
    // open.
    int ModemLineConfig(const std::function<bool(ModemLineSettings&)>& dialog);
    void ModemLineCallback(int message, int param, std::int64_t callId);
    void FreeCallBuffers();

    // CPlcPort::Connect for "MODEM".
    int Connect(platform::TargetId window);

    [[nodiscard]] bool IsLineInitialised() const { return lineInitialised_; }
    [[nodiscard]] bool IsCallAllocated() const { return callAllocated_; }
    [[nodiscard]] const std::string& LineName() const { return lineName_; }
    [[nodiscard]] const std::string& DialableNumber() const { return dialable_; }

private:
    void Watch(std::int64_t callId);
    void StopWatcher();
    void PostEvent(int message, int param, std::int64_t callId);
    void FailurePath(bool hangUp);
    void Status(int pane, std::uint32_t id);

    CPlcPort& port_;
    std::unique_ptr<platform::AtModem> modem_;
    std::unique_ptr<platform::MessageTarget> target_;
    platform::TargetId window_ = 0;
    bool lineInitialised_ = false;
    bool handleObtained_ = false;
    bool callAllocated_ = false;
    std::string lineName_;
    std::string telNo_;
    std::string dialable_;
    std::atomic<std::int64_t> callId_{0};
    std::thread watcher_;
    std::unique_ptr<platform::CancelToken> watcherStop_;
};

} // namespace korveld::comm
