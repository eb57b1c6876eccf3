/*
 * Runs a folder choice through one replaceable function shared by all CFolderBrowse objects, and
 * keeps the full path and the last folder name for GetPath() to hand out afterwards.
 */
#include "app/qt/CFolderBrowse.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace korveld::app {

namespace {

std::string DefaultChooser(QWidget* owner, const std::string& title, const std::string& start)
{
    return QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString::fromStdString(start),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
}

CFolderBrowse::Chooser& ChooserSlot()
{
    static CFolderBrowse::Chooser chooser = DefaultChooser;
    return chooser;
}

} // namespace

// An empty function brings the default back, so the slot always holds something that can be
// called.
void CFolderBrowse::SetChooser(Chooser chooser) { ChooserSlot() = chooser ? std::move(chooser) : DefaultChooser; }

CFolderBrowse::CFolderBrowse(unsigned flags, const std::string& title, int rootFolderId)
    : flags_(flags), title_(title), rootFolderId_(rootFolderId)
{
}

int CFolderBrowse::Browse() { return BrowseFrom({}); }

int CFolderBrowse::BrowseFrom(const std::string& initialPath)
{
    initialPath_ = initialPath;
    // Clearing first means a cancelled choice leaves GetPath() empty instead of giving an earlier
    // folder.
    chosenPath_.clear();
    displayName_.clear();
    const std::string chosen = ChooserSlot()(QApplication::activeWindow(), title_, initialPath_);
    if (chosen.empty())
        return 2;
    chosenPath_ = chosen;
    // For a chosen /work/plans the display name is plans.
    displayName_ = QDir(QString::fromStdString(chosen)).dirName().toStdString();
    return 1;
}

std::string CFolderBrowse::GetPath(bool fullPath) const { return fullPath ? chosenPath_ : displayName_; }

} // namespace korveld::app
