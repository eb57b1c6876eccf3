/*
 * Creates the composition view and repaints it when the program-wide column style changes.
 */
#include "monitors/qt/CDocSystemComposition.h"

#include "app/CommandUpdate.h"
#include "app/TableEditorServices.h"
#include "monitors/qt/CViewSystemComposition.h"

namespace korveld::monitors::qt {

CDocSystemComposition::CDocSystemComposition() = default;

CDocSystemComposition::~CDocSystemComposition()
{
    // Only the registered document clears the slot, so destroying another instance leaves the
    // shell's pointer as it is.
    if (app::Online().systemCompositionDoc == this)
        app::Online().systemCompositionDoc = nullptr;
}

QWidget* CDocSystemComposition::CreateView(QWidget* parent)
{
    auto* v = new CViewSystemComposition(*this, parent);
    view_ = v;
    return v;
}

void CDocSystemComposition::SetColumns(int columns)
{
    // Choosing the current style again returns here without a repaint.
    if (app::CompositionColumns() == columns)
        return;
    app::CompositionColumns() = columns;
    UpdateViews();
}

void CDocSystemComposition::UpdateViews()
{
    if (view_)
        view_->Invalidate();
}

} // namespace korveld::monitors::qt
