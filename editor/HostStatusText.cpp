/*
 * Thins out progress texts by comparing each with the last one passed to the host.
 */
#include "editor/HostStatusText.h"

#include "editor/CLadderViewCore.h"

namespace korveld::editor {

void HostStatusText::SetStatusString(const std::string& text)
{
    const auto now = std::chrono::steady_clock::now();
    // After SetStatusIdle any_ is false, so the next text passes at once; a text dropped here is
    // not kept for later.
    if (any_ && (text == shown_ || now - since_ < kStand))
        return;
    any_ = true;
    shown_ = text;
    since_ = now;
    host_.SetStatusString(text);
}

void HostStatusText::SetStatusIdle()
{
    any_ = false;
    shown_.clear();
    host_.SetStatusIdle();
}

} // namespace korveld::editor
