/*
 * Ties the list window to its ladder document, which AliveBase returns only while its slot is
 * live; the guarded view pointer turns null when the view is destroyed.
 */
#include "editor/qt/CDocCrossReference.h"

#include "editor/CDocLadder.h"
#include "editor/qt/CViewCrossReference.h"

namespace korveld::editor::qt {

QWidget* CDocCrossReference::CreateView(QWidget* parent)
{
    auto* view = new CViewCrossReference(*this, parent);
    view_ = view;
    return view;
}

CDocLadder* CDocCrossReference::AliveBase() const
{
    return base_ != nullptr && CDocLadder::IsAlive(aliveIndex_) ? base_ : nullptr;
}

CViewCrossReference* CDocCrossReference::View() const { return view_.data(); }

} // namespace korveld::editor::qt
