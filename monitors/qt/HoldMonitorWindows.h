#pragma once
// The hold monitor window as the shell knows it: its document template (153),
// the opener the main frame calls after reading the controller's program,
// Tool > Hold monitor, the window's commands and its tool bar.

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

class CHoldMonitorDocument;

void RegisterHoldMonitorTemplates();
// A new hold monitor window; its document.
CHoldMonitorDocument* OpenHoldMonitor(app::CMfrmKorveld& frame);

} // namespace korveld::monitors::qt
