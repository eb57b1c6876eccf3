/*
 * Settles whether a table file may leave the program as it is on disk, and copies it to a memory
 * card in a folder the user picks.
 */
#include "tables/qt/TableFileExport.h"

#include "app/MemoryCardExport.h"
#include "app/qt/CFolderBrowse.h"
#include "res/StringTable.h"

#include <cstdint>
#include <optional>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kChooseCardFolder = 62644;
} // namespace

bool SaveBeforeUse(bool& modified, bool mustSave, const std::function<SaveAnswer()>& ask)
{
    const bool before = modified;
    // Marked for the question: afterwards Saved counts only if the save has really cleared the
    // mark.
    if (mustSave)
        modified = true;
    if (!modified)
        return true;
    const SaveAnswer answer = ask();
    if (answer == SaveAnswer::Saved && !modified)
        return true;
    modified = before;
    return answer == SaveAnswer::AsItIs;
}

bool ExportFileToMemoryCard(const std::string& path)
{
    return app::ExportToMemoryCard(path, [](const std::string& start) -> std::optional<std::string> {
        app::CFolderBrowse browse(0, std::string(res::LoadString(kChooseCardFolder)));
        const int r = start.empty() ? browse.Browse() : browse.BrowseFrom(start);
        // Any result but 1 counts as no folder chosen and gives the export no path.
        if (r != 1)
            return std::nullopt;
        return browse.GetPath(true);
    });
}

} // namespace korveld::tables::qt
