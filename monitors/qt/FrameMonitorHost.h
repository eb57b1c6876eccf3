#pragma once
// The main frame as the controller information dialogs see it.

#include "monitors/IMonitorHost.h"

#include <QString>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

class FrameMonitorHost final : public IMonitorHost {
public:
    explicit FrameMonitorHost(app::CMfrmKorveld& frame) : frame_(frame) {}
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> Port() const override;
    [[nodiscard]] bool IsConnected() const override;
    void ShowCommError() override;
    void RearmCommError() override;
    void SetStatus(int pane, std::uint32_t stringId) override;
    void SetStatusIdle() override;
    bool WaitForRequests(const std::atomic<int>& inFlight) override;
    void CommandStateChanged() override;
    [[nodiscard]] app::CMfrmKorveld& Frame() const { return frame_; }

private:
    app::CMfrmKorveld& frame_;
};

// A string-table text for a widget.
[[nodiscard]] QString Text(std::uint32_t id);

} // namespace korveld::monitors::qt
