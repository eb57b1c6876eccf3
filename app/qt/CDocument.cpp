#include "app/qt/CDocument.h"

#include "app/startup/RecentFileList.h"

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

} // namespace korveld::app
