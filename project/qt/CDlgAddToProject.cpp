/*
 * Lets the user pick one existing file to add to the project. Choose is the whole path: it builds
 * the dialog, sets folder and filter, runs it and hands back the chosen path, or nothing on
 * cancel. The filters come from a single string-table text that Filters turns into Qt's form.
 */
#include "project/qt/CDlgAddToProject.h"

#include "project/ProjectStrings.h"
#include "res/StringTable.h"

namespace korveld::project::qt {

CDlgAddToProject::CDlgAddToProject(QWidget* parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("dlgAddToProject"));
    setWindowTitle(QString::fromStdString(std::string(res::LoadString(str::kAddToProjectTitle))));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // Keeps the user from renaming or deleting files or making folders from within the dialog.
    setOption(QFileDialog::ReadOnly, true);
    setNameFilters(Filters());
}

QStringList CDlgAddToProject::Filters()
{
    const QStringList parts =
        QString::fromStdString(std::string(res::LoadString(str::kAddFilter))).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList r;
    // Steps over name and pattern pairs; a last name without a pattern is dropped. "A
    // (*.x)|*.x|All (*.*)|*.*" gives "A (*.x)" and "All (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // The dialog shows the patterns from the name; "*.*" is every file here.
        if (parts[i + 1] == QStringLiteral("*.*"))
            name.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
        r << name;
    }
    return r;
}

// The index counts from 1. One out of range leaves the dialog's present filter as it is.
void CDlgAddToProject::SetFilterIndex(int index)
{
    const QStringList f = Filters();
    if (index >= 1 && index <= f.size())
        selectNameFilter(f[index - 1]);
}

std::optional<std::string> CDlgAddToProject::Choose(QWidget* parent, int filterIndex, const std::string& folder)
{
    CDlgAddToProject dlg(parent);
    if (!folder.empty())
        dlg.setDirectory(QString::fromStdString(folder));
    dlg.SetFilterIndex(filterIndex);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

} // namespace korveld::project::qt
