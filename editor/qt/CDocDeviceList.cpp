/*
 * Keeps device tables built from a ladder document and feeds them to the list view.
 * BuildDeviceTables builds them once and reuses them; UpdateCircuitInfo forces a new build and
 * refills the grid. Both give up when the ladder document is gone.
 */
#include "editor/qt/CDocDeviceList.h"

#include "editor/CDocLadder.h"
#include "editor/XrefListStrings.h"
#include "editor/qt/CViewDeviceList.h"
#include "res/StringTable.h"

namespace korveld::editor::qt {

QWidget* CDocDeviceList::CreateView(QWidget* parent)
{
    auto* view = new CViewDeviceList(*this, parent);
    view_ = view;
    return view;
}

CDocLadder* CDocDeviceList::AliveBase() const
{
    return base_ != nullptr && CDocLadder::IsAlive(aliveIndex_) ? base_ : nullptr;
}

CViewDeviceList* CDocDeviceList::View() const { return view_.data(); }

bool CDocDeviceList::BuildDeviceTables()
{
    CDocLadder* ladder = AliveBase();
    if (ladder == nullptr || ladder->GetProgram() == nullptr)
        return false;
    if (!tables_.Built()) {
        // Taken only at build time, so going online later has no effect until UpdateCircuitInfo.
        selector_ = ladder->IsOnline() ? 1 : 0;
        tables_.Build(*ladder->GetProgram(), selector_);
    }
    SetTitle(std::string(res::LoadString(str::kDeviceListTitle)) + " (" + ladder->GetTitle() + ")");
    return true;
}

bool CDocDeviceList::UpdateCircuitInfo()
{
    if (AliveBase() == nullptr)
        return false;
    // Must come first, as BuildDeviceTables skips tables that are already built.
    tables_.Free();
    if (!BuildDeviceTables())
        return false;
    if (CViewDeviceList* v = View())
        v->FillGrid();
    return true;
}

} // namespace korveld::editor::qt
