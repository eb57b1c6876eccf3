#pragma once
// The ladder editor's child frame: the shell's child frame with the ladder's
// duties (its tool bars hidden when it closes, its view's requests and the
// background freeing of undo records waited for, View > Monitor mode first
// in the driven run modes), and the three ladder document types.

#include "app/qt/CDocTemplate.h"

namespace korveld::editor::qt {

class CCfrmLadder {
public:
    [[nodiscard]] static app::ChildFrameTraits Traits();
};

// The .ksq (135), .kld (136) and .seq (134) types.
[[nodiscard]] app::CDocTemplate LadderTemplate(std::uint32_t resourceId);
// Adds the three to the shell's registrations (once).
void RegisterLadderTemplates();

} // namespace korveld::editor::qt
