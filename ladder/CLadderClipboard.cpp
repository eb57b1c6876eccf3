/*
 * Stores copies of rows made under an empty context and returns them by index, all through one
 * shared instance.
 */
#include "ladder/CLadderClipboard.h"

namespace korveld::ladder {

CLadderClipboard& CLadderClipboard::Global()
{
    static CLadderClipboard clipboard;
    return clipboard;
}

void CLadderClipboard::AddRow(const CLadderRow& row)
{
    auto copy = std::make_unique<CLadderRow>(LadderContext{});
    copy->CopyBasic(row);
    // After the copy, so that any links it brought go too.
    copy->ClearLinksDown();
    rows_.push_back(std::move(copy));
}

const CLadderRow* CLadderClipboard::GetAt(std::int32_t index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return rows_[static_cast<std::size_t>(index)].get();
}

} // namespace korveld::ladder
