/*
 * Runs each dialog modally over the parent widget, loading the caller's data first and copying the
 * edited data back according to how the dialog ended.
 */
#include "editor/qt/LadderSearchDialogs.h"

#include "editor/qt/CDlgLadReplace.h"
#include "editor/qt/CDlgLadSearch.h"
#include "editor/qt/CDlgLadSearchCompact.h"
#include "platform/Prompt.h"

namespace korveld::editor::qt {

bool LadderSearchDialogs::RunSearch(SearchDialogData& data)
{
    CDlgLadSearch dlg(parent_);
    dlg.SetData(data);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    data = dlg.Data();
    return true;
}

bool LadderSearchDialogs::RunSearchCompact(SearchDialogData& data)
{
    CDlgLadSearchCompact dlg(parent_);
    dlg.SetData(data);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Copied back on cancel too, unlike in RunSearch; only the return value tells the two endings
    // apart.
    data = dlg.Data();
    return ok;
}

int LadderSearchDialogs::RunReplace(ReplaceDialogData& data)
{
    CDlgLadReplace dlg(parent_);
    dlg.SetData(data);
    const int end = dlg.exec();
    // kReplaceAll is an extra end code; any other ending leaves the caller's data untouched.
    if (end != QDialog::Accepted && end != kReplaceAll)
        return platform::kIdCancel;
    data = dlg.Data();
    return end == QDialog::Accepted ? platform::kIdOk : kReplaceAll;
}

} // namespace korveld::editor::qt
