#pragma once
// The program's options kept across runs in the settings section "Settings":
// read once at start-up into these globals, written back once when the main
// frame closes. The value names are the stored names, misspellings included
// ("SendOnryRetry"): existing settings files rely on them.

#include "app/startup/CommandOptions.h"
#include "platform/Settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::app {

struct AppSettings {
    std::int32_t CheckRunStop = 1;
    std::int32_t CheckForceSetReset = 1;
    std::int32_t CheckAutoNegotiation = 1;
    std::int32_t CheckEnableTransA = 0;
    std::int32_t CheckComment = 0;
    std::int32_t EnableUserFunction = 0;
    std::int32_t SendOnly = 0;
    std::int32_t SendAndVerify = 0;
    std::int32_t SendOnryRetry = 0;
    std::int32_t EnablePlcLink = 0;
    std::int32_t EnableLadderUndo = 0;
    std::int32_t LadderUndo = 10;
    std::int32_t LadderUndoTotal = 20;
    std::int32_t LadderUndoRest = 5;
    std::int32_t MoveCsrAfterSetSymbol = 0;
    std::int32_t MoveCsrAfterInputAdr = 1;
    std::int32_t InputAdrAfterSetSymbol = 1;
    std::int32_t InsLineAfterSetCoil = 0;
    std::int32_t DispSeqSize = 0;
    std::int32_t EnableIndirectInput = 1;
    std::int32_t EnableSeqSave = 0;
    std::int32_t InputCoilCheckCoil = 1;
    std::int32_t InputCoilCheckLabel = 0;
    std::int32_t InputCoilCheckTask = 0;
    std::int32_t InputCoilCheckSub = 0;
    std::int32_t AllCheckCoil = 1;
    std::int32_t AllCheckTask = 1;
    std::int32_t AllCheckSub = 1;
    std::int32_t ConnectWay = 0;
    std::int32_t ConfigCom1 = 9600;
    std::int32_t ConfigCom2 = 9600;
    std::int32_t ConfigEtc = 9600;
    std::string TelNo;
    std::int32_t TimeoutConstantCom1 = 5000;
    std::int32_t TimeoutConstantCom2 = 5000;
    std::int32_t TimeoutConstantComEtc = 5000;
    std::int32_t TimeoutConstantModem = 5000;
    std::int32_t TimeoutMultiplierCom1 = 50;
    std::int32_t TimeoutMultiplierCom2 = 50;
    std::int32_t TimeoutMultiplierComEtc = 50;
    std::string ComEtcName;
    std::int32_t TimeoutMultiplierModem = 50;
    std::int32_t RetryWait = 0;
    std::string RemoteIp;
    std::int32_t RemotePort = 0;
    std::string FontName = "Courier New";
    std::int32_t FontHeightLadder = 13;
    std::int32_t FontHeightProject = 12;
    std::int32_t FontHeightRegister = 19;
    std::int32_t FontHeightTrace = 14;

    bool operator==(const AppSettings&) const = default;
};

// The baud rates the connections accept.
[[nodiscard]] bool IsValidBaudRate(std::int32_t baud);

// What loading and saving needs of the connections (COM1, COM2, the other COM
// port, MODEM) and of the main frame. The connection objects implement it once
// they exist; until then NullSettingsPeers keeps the values only.
class ISettingsPeers {
public:
    virtual ~ISettingsPeers() = default;
    // Main frame.
    virtual void SetConnectWay(std::int32_t way) = 0;
    [[nodiscard]] virtual std::int32_t GetConnectWay() const = 0;
    virtual void SetTelNo(const std::string& telNo) = 0;
    [[nodiscard]] virtual std::string GetTelNo() const = 0;
    // Connections. port: 1 COM1, 2 COM2.
    virtual void ApplyComBaud(int port, std::int32_t baud) = 0;
    // which: 1 COM1, 2 COM2, 3 MODEM.
    virtual void ApplyTimeouts(int which, std::int32_t constant, std::int32_t multiplier) = 0;
    virtual void ApplyRetryWait(std::int32_t ms) = 0;
    // Builds the other COM port's connection; false when that fails.
    virtual bool BuildEtcComPort(const AppSettings& s) = 0;
    // Disconnects the port and opens it on trial; its baud rate when that worked.
    [[nodiscard]] virtual std::optional<std::int32_t> TrialOpenBaud(int port) = 0;
};

// Keeps ConnectWay and TelNo, opens no port.
class NullSettingsPeers final : public ISettingsPeers {
public:
    void SetConnectWay(std::int32_t way) override { connectWay_ = way; }
    [[nodiscard]] std::int32_t GetConnectWay() const override { return connectWay_; }
    void SetTelNo(const std::string& telNo) override { telNo_ = telNo; }
    [[nodiscard]] std::string GetTelNo() const override { return telNo_; }
    void ApplyComBaud(int, std::int32_t) override {}
    void ApplyTimeouts(int, std::int32_t, std::int32_t) override {}
    void ApplyRetryWait(std::int32_t) override {}
    bool BuildEtcComPort(const AppSettings&) override { return true; }
    [[nodiscard]] std::optional<std::int32_t> TrialOpenBaud(int) override { return std::nullopt; }

private:
    std::int32_t connectWay_ = 0;
    std::string telNo_;
};

// Reads every value in the stored order. The undo limits and the remote
// address come from the command line when it gave them. Never fails.
void LoadSettings(const platform::ISettingsStore& store, const CommandOptions& options, AppSettings& s,
                  ISettingsPeers& peers);
// Writes the values back; false when any write failed (saving goes on to the end).
[[nodiscard]] bool SaveSettings(platform::ISettingsStore& store, const CommandOptions& options, AppSettings& s,
                                ISettingsPeers& peers);

// The settings of this run.
AppSettings& Settings();

} // namespace korveld::app
