#pragma once
// What the main frame uses of the online monitors and the controller
// information dialogs. The monitors implement IMonitorDialogs and install it;
// the frame runs the dialogs through it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace korveld::app {

class IErrorInfoDialog {
public:
    virtual ~IErrorInfoDialog() = default;
    // Keeps the first 20 bytes of a status reply.
    virtual void DecodeErrorStatus(std::span<const std::uint8_t> statusReply) = 0;
    // Reads the status again (tag 10) unless a read is pending.
    virtual void RequestErrorStatus() = 0;
    // Runs the dialog modally.
    virtual int RunModal() = 0;
};

// What a hold monitor's load of the controller's program gives.
inline constexpr int kHoldLoadNotFound = 0;   // the monitored circuit is not in the image
inline constexpr int kHoldLoadDone = 1;
inline constexpr int kHoldLoadUnreadable = 2; // the image holds no program to show

class IHoldMonitorDocument {
public:
    virtual ~IHoldMonitorDocument() = default;
    // kHoldLoadDone, kHoldLoadNotFound or kHoldLoadUnreadable.
    virtual int LoadProgramImage(std::span<const std::uint8_t> image) = 0;
};

class IMonitorDialogs {
public:
    virtual ~IMonitorDialogs() = default;
    // The PLC link information dialog; the chosen station on OK.
    virtual std::optional<int> RunPlcLinkInfo(int selectedStation) = 0;
    virtual void RunKeepRegister() = 0;
    virtual void RunPlcCalendar() = 0;
    virtual std::unique_ptr<IErrorInfoDialog> MakeErrorInfo() = 0;
    // Creates and shows a new modeless indirect register monitor.
    virtual void OpenIndirectMonitor() = 0;
};

// The installed dialogs; null until the monitors install theirs.
IMonitorDialogs* MonitorDialogs();
void SetMonitorDialogs(IMonitorDialogs* dialogs);

} // namespace korveld::app
