#include "app/MemoryCardExport.h"

#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "res/StringTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace korveld::app {

namespace fs = std::filesystem;

namespace {
constexpr std::uint32_t kCreateFolderQuestion = 62645;
constexpr std::uint32_t kSourceOpenFailed = 62646;
constexpr std::uint32_t kCopyOpenFailed = 62647;
constexpr std::uint32_t kExportComplete = 62648;
constexpr std::uint32_t kOverwriteQuestion = 62649;
// A card holds a program and tables; a file above this is not one of ours.
constexpr std::uintmax_t kLargestExport = 64u << 20;

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of the folder whose name matches without case.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (SameNameIgnoringCase(it->path().filename().string(), name))
            return it->path();
    return std::nullopt;
}
} // namespace

std::string& MemoryCardFolder()
{
    static std::string folder;
    return folder;
}

std::string MountRootOf(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec || p.empty())
        return path;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return p.string();
    const dev_t dev = st.st_dev;
    while (p.has_parent_path() && p.parent_path() != p) {
        struct stat up {};
        if (::stat(p.parent_path().c_str(), &up) != 0 || up.st_dev != dev)
            break;
        p = p.parent_path();
    }
    return p.string();
}

std::string FileNameExtension(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

std::optional<std::string> ChooseMemoryCardDrive(const FolderChooser& choose)
{
    const auto chosen = choose(MemoryCardFolder());
    if (!chosen || chosen->empty())
        return std::nullopt;
    const std::string root = MountRootOf(*chosen);
    MemoryCardFolder() = root;
    return root;
}

std::optional<std::string> EnsurePlcFolder(const std::string& root)
{
    if (auto existing = FindIgnoringCase(root, "PLC"); existing && fs::is_directory(*existing))
        return existing->string();
    if (platform::ShowMessage(kCreateFolderQuestion, platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
        platform::kIdYes)
        return std::nullopt;
    const fs::path folder = fs::path(root) / "PLC";
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        platform::ShowMessage(kCopyOpenFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return std::nullopt;
    }
    return folder.string();
}

bool CopyToMemoryCard(const std::string& source, const std::string& plcFolder)
{
    const std::string ext = FileNameExtension(source);
    const std::string name = "PLC" + ext;
    fs::path target = fs::path(plcFolder) / name;
    if (auto existing = FindIgnoringCase(plcFolder, name)) {
        target = *existing;
        const std::string text = name + std::string(res::LoadString(kOverwriteQuestion));
        if (platform::ShowText(text, platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                               kOverwriteQuestion, platform::kIdNo) != platform::kIdYes)
            return false;
    }
    // One byte past the limit tells a file that is too large.
    const auto bytes = platform::ReadRegularFile(source, kLargestExport + 1);
    if (!bytes || bytes->size() > kLargestExport) {
        platform::ShowMessage(kSourceOpenFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    if (!platform::WriteFileReplacing(target.string(), *bytes)) {
        platform::ShowMessage(kCopyOpenFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    return true;
}

bool ExportToMemoryCard(const std::string& source, const FolderChooser& choose)
{
    const auto root = ChooseMemoryCardDrive(choose);
    if (!root)
        return false;
    const auto folder = EnsurePlcFolder(*root);
    if (!folder)
        return false;
    if (!CopyToMemoryCard(source, *folder))
        return false;
    platform::ShowMessage(kExportComplete, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    return true;
}

} // namespace korveld::app
