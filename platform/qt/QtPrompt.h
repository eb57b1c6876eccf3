#pragma once
// Message boxes on screen. A box is modal and synchronous; while it is open
// the UI thread keeps delivering posted messages.

#include "platform/Prompt.h"

class QWidget;

namespace korveld::platform {

class QtPrompt final : public IPrompt {
public:
    int Show(const PromptRequest& request) override;
    // The program's window for boxes (the main frame; the please-wait notice
    // while the program closes), may be null. A box belongs to the window
    // the user works in (a modal dialog, the window in front) where that is
    // on screen and not under this one, else to this one, and comes up
    // centred over it.
    static void SetParentWindow(QWidget* parent);
};

} // namespace korveld::platform
