#include "app/qt/CDocument.h"

#include "app/startup/RecentFileList.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <filesystem>
#include <system_error>

namespace korveld::app {

void CDocument::SetPathName(const std::string& path, bool addToRecent)
{
    path_ = path;
    if (!addToRecent || path.empty())
        return;
    // The list outlives the working directory a relative path was meant for.
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    RecentFiles().Add(ec ? path : full.lexically_normal().string());
}

bool CDocument::RefusesSaveOutOfProject(const std::string& path) const
{
    const std::string link = platform::LinkOnTheWayBelow(projectFolder_, path);
    if (link.empty())
        return false;
    platform::ShowText(link + std::string(res::LoadString(project::str::kLinkOutOfProject)),
                       platform::PromptButtons::Ok, platform::PromptIcon::Warning, project::str::kLinkOutOfProject);
    return true;
}

} // namespace korveld::app
