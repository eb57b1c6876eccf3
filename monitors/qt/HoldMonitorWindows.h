#pragma once
// The hold monitor window as the shell knows it: its document template (153),
// the opener the main frame calls after reading the controller's program,
// Tool > Hold monitor, the window's commands and its tool bar.

class QWidget;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

class CHoldMonitorDocument;

void RegisterHoldMonitorTemplates();
// A new hold monitor window; its document.
CHoldMonitorDocument* OpenHoldMonitor(app::CMfrmKorveld& frame);

// On activation the other editors' and monitors' bars go, and tool bar 153
// shows when the user wants it and it is hidden.
void ShowHoldToolBar(QWidget* view);
// The bar hides, and is no longer wanted, when the focus passes into it.
void WatchHoldToolBarFocus(QWidget* view);

} // namespace korveld::monitors::qt
