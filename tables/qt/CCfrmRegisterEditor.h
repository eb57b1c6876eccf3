#pragma once
// The register editor's child frame (its tool bars hidden when it closes, its
// view's reads waited for), the two register data document types (.kdt 139,
// the old .dat 140), and Tool > Register editor, which opens or brings to the
// front the one online register window.

#include "app/qt/CDocTemplate.h"

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocRegisterEditor;

class CCfrmRegisterEditor {
public:
    [[nodiscard]] static app::ChildFrameTraits Traits();
};

[[nodiscard]] app::CDocTemplate RegisterDataTemplate(std::uint32_t resourceId);
// Adds the two types and Tool > Register editor to the application (once).
void RegisterRegisterEditorTemplates();
// Tool > Register editor: the online window to the front, or a new one.
CDocRegisterEditor* OnToolRegisterEditor(app::CMfrmKorveld& frame);

} // namespace korveld::tables::qt
