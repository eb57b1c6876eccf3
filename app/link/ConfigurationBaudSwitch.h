#pragma once
// The configuration dialog's baud switch: toggles the controller's and the
// program's serial rate between 9600 and 19200 over a COM connection. It reads
// the speed byte at 0x31E0 (memory area 0), flips its bit 7 and then follows
// with the connection's own rate. The dialog owns one of these; it holds the
// one pending request and the in-flight counter the dialog's Cancel waits on.

#include "comm/CPlcRequest.h"
#include "platform/Messages.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace korveld::comm {
class CPlcPort;
}

namespace korveld::app {

class IFrameView;

inline constexpr std::uint32_t kCmdBaudSwitch = 32804;
inline constexpr std::int32_t kTagBaudRead = 8;
inline constexpr std::int32_t kTagBaudSetBit = 9;
inline constexpr std::uint16_t kBaudSpeedAddress = 0x31E0;

class ConfigurationBaudSwitch {
public:
    // frame: the main frame (status pane 0, the error box); may be null.
    explicit ConfigurationBaudSwitch(IFrameView* frame);
    ~ConfigurationBaudSwitch();
    ConfigurationBaudSwitch(const ConfigurationBaudSwitch&) = delete;
    ConfigurationBaudSwitch& operator=(const ConfigurationBaudSwitch&) = delete;

    // The system command: kind is the dialog's connection kind, port the
    // connection it selects (null when the other COM port's name gives none).
    void Run(int kind, std::shared_ptr<comm::CPlcPort> port);
    // 0x1405 of the two requests.
    void OnPlcReply(int result, std::int32_t tag);
    // The dialog closes: no further request starts, the pending one is
    // cancelled, and this returns once its worker has ended (bounded wait).
    void Close();

    [[nodiscard]] bool IsPending() const { return request_ != nullptr; }
    [[nodiscard]] bool IsClosing() const { return closing_; }
    // 1: the switch goes (went) to 19200, 0: to 9600.
    [[nodiscard]] int NewBaud() const { return newBaud_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }

private:
    void Finish();

    IFrameView* frame_;
    std::shared_ptr<comm::CPlcPort> port_;
    std::shared_ptr<comm::CPlcRequest> request_;
    int newBaud_ = 0;
    bool closing_ = false;
    comm::InFlightCounter counter_;
    platform::MessageTarget target_;
};

} // namespace korveld::app
