#pragma once
// The program's connections to the controller, one per way of reaching it:
// COM1, COM2, MODEM, ISA1 to ISA4 and TCPIP, built in that order before the
// application starts and destroyed after it has ended (the other COM port is
// built from the settings and lives in the communication layer). Every
// running request shares its port, so a port outlives the last exchange on it.

#include "app/startup/AppSettings.h"
#include "app/link/IsaCardScan.h"

#include <array>
#include <cstdint>
#include <memory>

namespace korveld::comm {
class CPlcPort;
}

namespace korveld::app {

struct GlobalConnections {
    GlobalConnections();
    ~GlobalConnections();
    GlobalConnections(const GlobalConnections&) = delete;
    GlobalConnections& operator=(const GlobalConnections&) = delete;

    std::shared_ptr<comm::CPlcPort> com1;
    std::shared_ptr<comm::CPlcPort> com2;
    std::shared_ptr<comm::CPlcPort> modem;
    std::array<std::shared_ptr<comm::CPlcPort>, 4> isa;
    std::shared_ptr<comm::CPlcPort> tcpip;
};

// Built on the first call; call it before start-up, after the settings store
// is in place (the serial ports read their devices from it).
GlobalConnections& Connections();

// The connection of a ConnectWay: 0 (and any value above 8) COM1, 1 COM2,
// 2 the other COM port (null when it was not built), 3 MODEM, 4-7 ISA1-ISA4,
// 8 TCPIP.
[[nodiscard]] std::shared_ptr<comm::CPlcPort> ConnectionOfWay(std::int32_t way);

// The card layer of one ISA connection, for the start-up scan.
class PortCardProbe final : public IIsaCardProbe {
public:
    explicit PortCardProbe(std::shared_ptr<comm::CPlcPort> port) : port_(std::move(port)) {}
    void SetCardAddress(std::uint32_t address) override;
    bool Open() override;
    std::array<std::uint8_t, 4> Read4(std::uint32_t offset) override;
    void Close() override;

private:
    std::shared_ptr<comm::CPlcPort> port_;
};

// The four probes of ISA1 to ISA4 (owned here, alive for the run).
[[nodiscard]] std::array<IIsaCardProbe*, 4> IsaCardProbes();

// Loading and saving of the connection settings on the connections above and
// on the shared communication state.
class ConnectionSettingsPeers final : public ISettingsPeers {
public:
    void SetConnectWay(std::int32_t way) override { connectWay_ = way; }
    [[nodiscard]] std::int32_t GetConnectWay() const override { return connectWay_; }
    void SetTelNo(const std::string& telNo) override;
    [[nodiscard]] std::string GetTelNo() const override { return telNo_; }
    void ApplyComBaud(int port, std::int32_t baud) override;
    void ApplyTimeouts(int which, std::int32_t constant, std::int32_t multiplier) override;
    void ApplyRetryWait(std::int32_t ms) override;
    bool BuildEtcComPort(const AppSettings& s) override;
    [[nodiscard]] std::optional<std::int32_t> TrialOpenBaud(int port) override;

private:
    std::int32_t connectWay_ = 0;
    std::string telNo_;
};

} // namespace korveld::app
