#pragma once
// The controller clock dialog without its window: reads the clock without
// pause, and sets it from the typed date and time.

#include "monitors/IMonitorHost.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace korveld::monitors {

inline constexpr std::int32_t kTagCalendarWrite = 37;
inline constexpr std::int32_t kTagCalendarRead = 38;

// The six BCD bytes as the dialog shows them.
[[nodiscard]] std::string FormatCalendar(std::span<const std::uint8_t, 6> bcd);

// Year, month, day, hour, minute, second as typed.
using CalendarTexts = std::array<std::string, 6>;
struct CalendarCheck {
    bool ok = false;
    int field = -1;         // the first refused edit
    std::uint32_t text = 0; // its message
    std::array<int, 6> values{};
};
[[nodiscard]] CalendarCheck ValidateCalendar(const CalendarTexts& texts);

class CPlcCalendarCore {
public:
    explicit CPlcCalendarCore(IMonitorHost& host);
    ~CPlcCalendarCore();
    CPlcCalendarCore(const CPlcCalendarCore&) = delete;
    CPlcCalendarCore& operator=(const CPlcCalendarCore&) = delete;

    std::function<void(const std::string&)> showClock;
    std::function<void(int field)> focusField;
    std::function<void(int code)> end; // 1 OK, 2 Cancel

    void Start();
    // New (closeAfter false) and OK (true): false when the input was refused.
    bool Write(const CalendarTexts& texts, bool closeAfter);
    void StopAndWait();
    void OnReply(int result, std::int32_t tag);

    [[nodiscard]] bool WritePending() const { return writePending_; }
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

private:
    void Read();
    void End(int code);

    IMonitorHost& host_;
    std::shared_ptr<comm::CPlcPort> port_;
    std::shared_ptr<comm::CPlcRequest> read_;
    std::shared_ptr<comm::CPlcRequest> write_;
    bool reading_ = false;
    bool writePending_ = false;
    bool closeAfterWrite_ = false;
    bool closing_ = false;
    bool ended_ = false;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    platform::MessageTarget target_;
};

} // namespace korveld::monitors
