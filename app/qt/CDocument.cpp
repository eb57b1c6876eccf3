/*
 * Stores a document's path, passes it on to the recent-file list when asked, and checks save
 * targets for links that lead out of the project folder.
 */
#include "app/qt/CDocument.h"

#include "app/startup/RecentFileList.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

namespace korveld::app {

void CDocument::SetPathName(const std::string& path, bool addToRecent)
{
    // The document and the recent-file list outlive the working folder a
    // relative path was meant for.
    path_ = platform::AbsolutePath(path);
    if (addToRecent && !path_.empty())
        RecentFiles().Add(path_);
}

// A failed save leaves the path and the recent-file list as they were.
bool CDocument::RecordSave(bool saved)
{
    if (saved)
        SetPathName(path_, true);
    return saved;
}

bool CDocument::RefusesSaveOutOfProject(const std::string& path) const
{
    // An empty result means no such link was found; otherwise it is the text that opens the
    // warning.
    const std::string link = platform::LinkOnTheWayBelow(projectFolder_, path);
    if (link.empty())
        return false;
    platform::ShowText(link + std::string(res::LoadString(project::str::kLinkOutOfProject)),
                       platform::PromptButtons::Ok, platform::PromptIcon::Warning, project::str::kLinkOutOfProject);
    return true;
}

} // namespace korveld::app
