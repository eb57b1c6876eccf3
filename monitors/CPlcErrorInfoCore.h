#pragma once
// The error information dialog without its window: the status it was given
// or read again, the selected item, and clearing it in the controller.

#include "monitors/ErrorItems.h"
#include "monitors/IMonitorHost.h"
#include "platform/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace korveld::monitors {

inline constexpr std::int32_t kTagErrorStatus = 10;
inline constexpr std::int32_t kTagErrorClear = 11;
inline constexpr std::int32_t kTagErrorChangeIo = 13;
inline constexpr std::int32_t kTagErrorClearProgram = 92;

class CPlcErrorInfoCore {
public:
    explicit CPlcErrorInfoCore(IMonitorHost& host);
    ~CPlcErrorInfoCore();
    CPlcErrorInfoCore(const CPlcErrorInfoCore&) = delete;
    CPlcErrorInfoCore& operator=(const CPlcErrorInfoCore&) = delete;

    // The window shows the items of the status with the selected one (-1 none).
    std::function<void()> showItems;

    void DecodeErrorStatus(std::span<const std::uint8_t> statusReply);
    void RequestErrorStatus();
    void Select(int item) { selected_ = item >= 0 && item < kErrorItems ? item : -1; }
    // Clear error (&E) for the selected item.
    void ClearSelected();
    void StopAndWait();
    void OnReply(int result, std::int32_t tag);

    [[nodiscard]] const ErrorStatus& Status() const { return status_; }
    [[nodiscard]] int Selected() const { return selected_; }
    // Statuses read and handed to the window so far.
    [[nodiscard]] std::uint64_t StatusesShown() const { return statusesShown_; }
    [[nodiscard]] bool IsClosing() const { return closing_; }
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

private:
    std::shared_ptr<comm::CPlcRequest>& Slot(std::int32_t tag);
    void Send(std::int32_t tag, const std::function<void(comm::CPlcRequest&)>& build);

    IMonitorHost& host_;
    ErrorStatus status_;
    int selected_ = -1;
    std::uint64_t statusesShown_ = 0;
    bool closing_ = false;
    std::shared_ptr<comm::CPlcRequest> status_r_, clear_r_, changeIo_r_, program_r_;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    platform::MessageTarget target_;
};

} // namespace korveld::monitors
