#pragma once
// A model operation's progress on the ladder view's status pane. A new text
// shows once the one before has stood for a moment, so that repainting the
// pane never slows the making of a big program's cross reference; the idle
// text at the end always shows.

#include "ladder/IStatusText.h"

#include <chrono>
#include <string>

namespace korveld::editor {

class ILadderViewHost;

class HostStatusText final : public ladder::IStatusText {
public:
    explicit HostStatusText(ILadderViewHost& host) : host_(host) {}

    void SetStatusString(const std::string& text) override;
    void SetStatusIdle() override;

private:
    static constexpr std::chrono::milliseconds kStand{50};
    ILadderViewHost& host_;
    std::string shown_;
    std::chrono::steady_clock::time_point since_{};
    bool any_ = false;
};

} // namespace korveld::editor
