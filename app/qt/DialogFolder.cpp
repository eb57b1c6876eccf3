#include "app/qt/DialogFolder.h"

#include "app/startup/RecentFileList.h"

#include <filesystem>
#include <system_error>

namespace korveld::app {

namespace {

namespace fs = std::filesystem;

// The existing folder a file lies in. A name without a folder is no file of
// a document's (an online window's stand-in name, a title).
std::string ExistingFolderOf(const std::string& path)
{
    if (path.find('/') == std::string::npos)
        return {};
    std::error_code ec;
    const fs::path full = fs::absolute(fs::path(path), ec);
    if (ec)
        return {};
    const fs::path folder = full.lexically_normal().parent_path();
    if (folder.empty() || !fs::is_directory(folder, ec))
        return {};
    return folder.string();
}

} // namespace

std::string DialogFolder(const std::string& documentPath)
{
    if (std::string folder = ExistingFolderOf(documentPath); !folder.empty())
        return folder;
    // The recent-file list has every file the user opened or saved, the
    // latest first.
    for (const std::string& recent : RecentFiles().Entries())
        if (std::string folder = ExistingFolderOf(recent); !folder.empty())
            return folder;
    return {};
}

QString DialogStart(const std::string& documentPath, const std::string& proposedName)
{
    if (proposedName.find('/') != std::string::npos)
        return QString::fromStdString(proposedName);
    const std::string folder = DialogFolder(documentPath);
    if (folder.empty())
        return QString::fromStdString(proposedName);
    if (proposedName.empty())
        return QString::fromStdString(folder);
    return QString::fromStdString((fs::path(folder) / proposedName).string());
}

} // namespace korveld::app
