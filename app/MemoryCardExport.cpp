/*
 * Copies a document's file to a folder chosen as the memory card, asking the user before a folder
 * is made or a file is replaced. ExportToMemoryCard runs the choice, the PLC folder and the copy
 * in that order, each step using the previous one's result, and stops at the first that fails or
 * is declined. The chosen place is kept in a static reached through MemoryCardFolder. The folder
 * and copy steps show their own error messages, so a caller needs only the result.
 */
#include "app/MemoryCardExport.h"

#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "res/StringTable.h"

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
constexpr const char* kPlcFolderName = "PLC";
// A card holds a program and tables; a file above this is not one of ours.
constexpr std::uintmax_t kLargestExport = 64u << 20;

// Compares byte by byte with tolower, so the folding follows the C locale and does not treat a
// multi-byte letter as one character.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of the folder of that name: as written when there is one, else
// one whose name matches without case.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, const std::string& name)
{
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as an
    // existing name.
    std::error_code ec;
    if (fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found && !ec)
        return folder / name;
    // With the error code passed in, a folder that cannot be listed ends the search as no match
    // instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (SameNameIgnoringCase(it->path().filename().string(), name))
            return it->path();
    return std::nullopt;
}

bool IsLink(const fs::path& p)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec));
}
} // namespace

std::string& MemoryCardFolder()
{
    static std::string folder;
    return folder;
}

std::string MemoryCardDriveOf(const std::string& chosen)
{
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest, so a
    // folder that is not there yet still gives a path.
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(chosen), ec), ec);
    if (ec || p.empty())
        p = fs::path(chosen).lexically_normal();
    // A trailing slash leaves an empty file name: /media/card/PLC/ must become /media/card/PLC
    // before its name can be tested. The root has no relative path and is left alone.
    if (p.has_relative_path() && p.filename().empty())
        p = p.parent_path();
    // Only the name exactly as the card's folder is made: the folder found
    // under the parent is then the chosen one itself.
    if (p.filename() == kPlcFolderName && p.has_parent_path() && p.parent_path() != p)
        return p.parent_path().string();
    return p.string();
}

std::string FileNameExtension(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const auto dot = name.find_last_of('.');
    // A single leading dot does not start an extension: .profile gives an empty string, while
    // a.tar.gz gives .gz.
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

std::optional<std::string> ChooseMemoryCardDrive(const FolderChooser& choose)
{
    const auto chosen = choose(MemoryCardFolder());
    if (!chosen || chosen->empty())
        return std::nullopt;
    const std::string drive = MemoryCardDriveOf(*chosen);
    // Stored only after a real choice, so a cancelled dialog keeps the earlier start folder.
    MemoryCardFolder() = drive;
    return drive;
}

std::optional<std::string> EnsurePlcFolder(const std::string& drive)
{
    if (auto existing = FindIgnoringCase(drive, kPlcFolderName)) {
        std::error_code ec;
        // The entry itself is tested, so a link that points to a folder is refused here as well.
        if (fs::is_directory(fs::symlink_status(*existing, ec)))
            return existing->string();
        // A file or a link has the folder's name: nothing can go there.
        platform::ShowMessage(kCopyOpenFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return std::nullopt;
    }
    if (platform::ShowMessage(kCreateFolderQuestion, platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
        platform::kIdYes)
        return std::nullopt;
    const fs::path folder = fs::path(drive) / kPlcFolderName;
    std::error_code ec;
    fs::create_directory(folder, ec);
    // create_directory reports no error when the folder has appeared in the meantime, so what is
    // on disk is checked too.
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
        // Keeps the spelling found on the card: an existing plc.KSQ is replaced under that name
        // instead of getting a PLC.ksq beside it where the file system tells case apart.
        target = *existing;
        // Written through, a link would put the copy off the card.
        if (IsLink(target)) {
            platform::ShowMessage(kCopyOpenFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
            return false;
        }
        const std::string text = name + std::string(res::LoadString(kOverwriteQuestion));
        // Any answer other than Yes ends the copy before the source is read.
        if (platform::ShowText(text, platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                               kOverwriteQuestion, platform::kIdNo) != platform::kIdYes)
            return false;
    }
    // One byte past the limit tells a file that is too large.
    const auto bytes = platform::ReadRegularFile(source, kLargestExport + 1);
    // A file of exactly 67108864 bytes (64 MiB) still passes; one more byte is refused with the
    // same message as a source that cannot be read.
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
    const auto drive = ChooseMemoryCardDrive(choose);
    if (!drive)
        return false;
    const auto folder = EnsurePlcFolder(*drive);
    if (!folder)
        return false;
    if (!CopyToMemoryCard(source, *folder))
        return false;
    platform::ShowMessage(kExportComplete, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    return true;
}

} // namespace korveld::app
