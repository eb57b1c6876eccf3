#pragma once
// What the controller information dialogs need of the main frame: its current
// connection, the one communication error box, status pane 0 and the bounded
// wait of a closing window for its requests.

#include "comm/CPlcRequest.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace korveld::monitors {

class IMonitorHost {
public:
    virtual ~IMonitorHost() = default;
    [[nodiscard]] virtual std::shared_ptr<comm::CPlcPort> Port() const = 0;
    [[nodiscard]] virtual bool IsConnected() const = 0;
    // The frame's error box: shown once until a request succeeds again.
    virtual void ShowCommError() = 0;
    // Every good reply re-arms that box.
    virtual void RearmCommError() = 0;
    virtual void SetStatus(int pane, std::uint32_t stringId) = 0;
    virtual void SetStatusIdle() = 0;
    // Waits on the shell event while the counter is above 0, up to a bound;
    // true when it reached 0.
    virtual bool WaitForRequests(const std::atomic<int>& inFlight) = 0;
    // A reply changed what the frame's commands read of the window.
    virtual void CommandStateChanged() {}
};

} // namespace korveld::monitors
