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

bool SaveBeforeUse(bool& modified, bool mustSave, const std::function<void()>& saveModified)
{
    const bool before = modified;
    if (mustSave)
        modified = true;
    if (!modified)
        return true;
    saveModified();
    if (!modified)
        return true;
    modified = before;
    return false;
}

bool ExportFileToMemoryCard(const std::string& path)
{
    return app::ExportToMemoryCard(path, [](const std::string& start) -> std::optional<std::string> {
        app::CFolderBrowse browse(0, std::string(res::LoadString(kChooseCardFolder)));
        const int r = start.empty() ? browse.Browse() : browse.BrowseFrom(start);
        if (r != 1)
            return std::nullopt;
        return browse.GetPath(true);
    });
}

} // namespace korveld::tables::qt
