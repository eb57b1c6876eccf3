#pragma once
// The indirect register monitor without its window: reads the set register,
// names the register its value points to, reads that register, and goes on
// while the window is open. A failed read shows nothing and reports nothing;
// the poll pauses until Tick finds the connection up again.

#include "comm/CPlcRequest.h"
#include "monitors/IMonitorHost.h"
#include "platform/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korveld::monitors {

inline constexpr std::int32_t kTagSetRegister = 74;
inline constexpr std::int32_t kTagIndirectRegister = 75;

// "%05d" for decimal, "%04XH" for hexadecimal.
[[nodiscard]] std::string FormatIndirectData(std::uint16_t data, bool hex);

class CIndirectMonitorCore {
public:
    explicit CIndirectMonitorCore(IMonitorHost& host);
    ~CIndirectMonitorCore();
    CIndirectMonitorCore(const CIndirectMonitorCore&) = delete;
    CIndirectMonitorCore& operator=(const CIndirectMonitorCore&) = delete;

    // The window side: the three texts and the display radio.
    std::function<void(const std::string&)> showSetRegister;
    std::function<void(const std::string&)> showIndirectRegister;
    std::function<void(const std::string&)> showData;
    std::function<bool()> isHex;

    // Set: false (with "Illegal address is specified.") when the text names no register.
    bool Set(const std::string& text);
    // Resumes a poll paused by a failed read once the connection is up.
    void Tick();
    // Cancels both requests and waits for them (bounded).
    void StopAndWait();
    void OnReply(int result, std::int32_t tag);

    [[nodiscard]] bool IsPolling() const { return started_ && !paused_; }
    [[nodiscard]] bool IsPaused() const { return paused_; }
    // Reads that failed and paused the poll, so far.
    [[nodiscard]] std::uint64_t Failures() const { return failures_; }
    [[nodiscard]] std::uint16_t SetAddress() const { return setAddress_; }
    [[nodiscard]] std::uint16_t IndirectAddress() const { return indirectAddress_; }
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

private:
    void ReadSetRegister();
    void Failed();

    IMonitorHost& host_;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<comm::CPlcRequest> setRequest_;
    std::shared_ptr<comm::CPlcRequest> indirectRequest_;
    bool started_ = false;
    bool paused_ = false;
    std::uint64_t failures_ = 0;
    bool closing_ = false;
    bool setBusy_ = false;
    bool indirectBusy_ = false;
    std::uint16_t setAddress_ = 0;
    std::uint16_t value_ = 0;
    std::uint16_t indirectAddress_ = 0;
    std::uint16_t data_ = 0;
    platform::MessageTarget target_;
};

} // namespace korveld::monitors
