/*
 * Loads the symbol pictures through the given loader, or through the set's own when the loader is
 * empty, and shows an error box before returning false.
 */
#include "ladder/SymbolBitmapsStartUp.h"

#include "platform/Prompt.h"

namespace korveld::ladder {

namespace {
constexpr std::uint32_t kIdsLoadBitmapFailed = 61992;
}

bool LoadSymbolBitmapsAtStartUp(CSymbolBitmaps& bitmaps, const CSymbolBitmaps::ResourceLoader& loader)
{
    const bool ok = loader ? bitmaps.Load(loader) : bitmaps.Load();
    if (!ok)
        platform::ShowMessage(kIdsLoadBitmapFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
    return ok;
}

} // namespace korveld::ladder
