#pragma once
// Message boxes on screen. A box is modal and synchronous; while it is open
// the UI thread keeps delivering posted messages.

#include "platform/Prompt.h"

class QWidget;

namespace korveld::platform {

class QtPrompt final : public IPrompt {
public:
    int Show(const PromptRequest& request) override;
    // The window the boxes belong to (the main frame), may be null.
    static void SetParentWindow(QWidget* parent);
};

} // namespace korveld::platform
