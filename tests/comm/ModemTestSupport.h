#pragma once
// The modem line's window side in tests: a connect window that pumps posted
// messages while it is "shown" (as the modal dialog does) and the status panes.

#include "LinkTestSupport.h"

#include "comm/CModemLine.h"
#include "comm/IModemConnectWindow.h"

#include <string>
#include <utility>
#include <vector>

namespace korveld::comm::testing {

class ScriptedConnectWindow : public IModemConnectWindow {
public:
    bool breakOnCalling = false;
    bool calling = false;
    bool connectedShown = false;
    std::string shownName;
    std::string shownNumber;

    int RunModal(const std::string& modemName, const std::string& number) override
    {
        shown_ = true;
        ended_ = false;
        shownName = modemName;
        shownNumber = number;
        (void)testsupport::PumpQueueUntil(Dispatcher(), [&] { return ended_ || (breakOnCalling && calling); });
        shown_ = false;
        return ended_ ? code_ : 1; // not ended by the line: the user pressed Break
    }
    void ShowCalling() override { calling = true; }
    void ShowConnected() override { connectedShown = true; }
    void EnableBreak(bool) override {}
    void End(int code) override
    {
        ended_ = true;
        code_ = code;
    }
    [[nodiscard]] bool IsShown() const override { return shown_; }

private:
    bool shown_ = false;
    bool ended_ = false;
    int code_ = 0;
};

struct StatusPanes : IFrameStatus {
    std::vector<std::pair<int, std::uint32_t>> texts;
    void SetStatusText(int pane, std::uint32_t id) override { texts.emplace_back(pane, id); }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return 0; }
    [[nodiscard]] bool Has(int pane, std::uint32_t id) const
    {
        for (const auto& t : texts)
            if (t == std::make_pair(pane, id))
                return true;
        return false;
    }
};

} // namespace korveld::comm::testing
