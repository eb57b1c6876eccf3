#pragma once
// A serial line on termios. One open per device in this process: a second
// connection object naming the same device (COM1 and the other COM port both
// on /dev/ttyS0, say) is refused, and TIOCEXCL keeps other processes out.

#include "platform/FdLink.h"

#include <memory>
#include <string>

namespace korveld::platform {

struct SerialSettings {
    int baud = 9600;
    bool ctsFlow = true;      // CTS output flow control
    bool rtsHandshake = true; // RTS raised/lowered by the driver (hardware handshake)
    bool localLine = true;    // ignore the modem control lines (a direct line)
};

class SerialLink final : public FdLink {
public:
    // Opens the device (which must exist) and applies the settings; null on failure.
    static std::unique_ptr<SerialLink> Open(const std::string& device, const SerialSettings& settings);
    ~SerialLink() override;

    bool Apply(const SerialSettings& settings);
    [[nodiscard]] const SerialSettings& Settings() const { return settings_; }
    [[nodiscard]] const std::string& Device() const { return device_; }
    // Modem control lines; false (or nullopt-like -1) where the device has none, as on a pty.
    bool SetDtr(bool on);
    // 1 carrier, 0 none, -1 the device cannot tell.
    [[nodiscard]] int CarrierDetect() const;

    [[nodiscard]] static bool IsDeviceInUse(const std::string& device);

private:
    SerialLink(int fd, std::string device, std::string key);
    void OnClose(int fd) override;
    std::string device_;
    std::string key_;
    SerialSettings settings_;
};

} // namespace korveld::platform
