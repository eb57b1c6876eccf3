#pragma once
// Where a long model operation shows its progress: pane 0 of the main
// frame's status bar. The main frame implements it; without one nothing is
// shown.

#include <string>

namespace korveld::ladder {

class IStatusText {
public:
    virtual ~IStatusText() = default;
    virtual void SetStatusString(const std::string& text) = 0;
    // Back to the idle text.
    virtual void SetStatusIdle() = 0;
};

} // namespace korveld::ladder
