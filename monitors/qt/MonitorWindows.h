#pragma once
// The ON/OFF trace and system composition windows as the shell knows them:
// their document templates (152, 151), Tool > ON/OFF trace, View > System
// composition and the commands of their menus and tool bars.

#include "monitors/IMonitorHost.h"

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QSize;
class QWidget;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

class CDocOnOffTrace;
class CDocSystemComposition;

void RegisterMonitorWindowTemplates();

// Tool > ON/OFF trace: always a new window.
CDocOnOffTrace* OpenOnOffTrace(app::CMfrmKorveld& frame);
// View > System composition: the open window to the front, or a new one.
CDocSystemComposition* OpenSystemComposition(app::CMfrmKorveld& frame);

// The main frame that holds `w`, or the program's one main frame.
[[nodiscard]] app::CMfrmKorveld* MainFrameOf(const QWidget* w);
// The frame as a monitor sees it, looked up at each call (a view is made
// before its child frame joins the main frame).
[[nodiscard]] std::unique_ptr<IMonitorHost> MakeLazyHost(std::function<app::CMfrmKorveld*()> frame);

// On activation every other editor bar hides and the own bar shows when wanted.
void ShowOwnToolBar(QWidget* view, std::uint32_t ownBar);
// Focus passing from the view into its own bar hides the bar and forgets it.
void HideToolBarTakingFocus(QWidget* view, std::uint32_t ownBar);
// On a view's first showing its frame, unless maximized, only shrinks: to
// the content where the content is smaller than the view.
void ShrinkFrameToContent(QAbstractScrollArea& view, QSize content);

} // namespace korveld::monitors::qt
