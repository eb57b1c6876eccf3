#pragma once
// The file register editor's child frame (tool bar 146 hidden when it closes,
// its view's requests waited for), the file register document type (.kfr,
// 146), and Tool > File register editor, which opens or brings to the front
// the one online file register window.

#include "app/qt/CDocTemplate.h"

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocFileRegisterEditor;

class CCfrmFileRegisterEditor {
public:
    [[nodiscard]] static app::ChildFrameTraits Traits();
};

[[nodiscard]] app::CDocTemplate FileRegisterTemplate();
// Adds the type, Tool > File register editor and the window's commands to
// the application (once).
void RegisterFileRegisterEditorTemplates();
// Tool > File register editor: the online window to the front, or a new one.
CDocFileRegisterEditor* OnToolFileRegisterEditor(app::CMfrmKorveld& frame);

} // namespace korveld::tables::qt
