#pragma once
// The cross-reference list and device list windows as the shell knows them:
// their document templates, the ladder window's commands that open them,
// their own commands, and the openers.

#include <cstdint>
#include <functional>

class QWidget;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::editor {
class CDocLadder;
}

namespace korveld::editor::qt {

class CDocCrossReference;
class CDocDeviceList;
class CViewLadder;

void RegisterListWindowTemplates();

// Runs "Specify register"; on OK a new cross-reference list window of the
// ladder window's document. Null when cancelled.
CDocCrossReference* OpenCrossReference(app::CMfrmKorveld& frame, CViewLadder& ladderView);
// A new device list window of the ladder document, filled and fitted.
CDocDeviceList* OpenDeviceList(app::CMfrmKorveld& frame, CDocLadder& ladder);

// For a list view now shown in `frame`: its tool bar follows its window's
// activation (and the focus passing into the bar), and `focusLeft` runs when
// the focus leaves the view for a widget outside it.
void FollowListWindowActivation(app::CMfrmKorveld& frame, QWidget* view, std::uint32_t ownBar,
                                std::function<void()> focusLeft);

} // namespace korveld::editor::qt
