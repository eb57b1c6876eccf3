// Row editing inside one circuit.
#include "ladder/CLadderCircuit.h"

#include "ladder/CLineIndex.h"

#include <algorithm>

namespace korveld::ladder {

void CLadderCircuit::InsertRows(std::size_t at, std::int32_t count, int boxKind, bool continueLinks)
{
    for (std::int32_t k = 0; k < count; ++k) {
        auto row = MakeRow();
        row->Initialise(CLadderRow::kWidth, boxKind);
        CLadderRow* added = row.get();
        InsertRow(at, std::move(row));
        if (continueLinks)
            added->ContinueLinks();
    }
}

void CLadderCircuit::DeleteRows(std::size_t at, std::size_t count)
{
    if (at >= rows_.size())
        return;
    count = std::min(count, rows_.size() - at);
    if (count == 0)
        return;
    CLadderRow* up = at > 0 ? rows_[at - 1].get() : nullptr;
    CLadderRow* down = at + count < rows_.size() ? rows_[at + count].get() : nullptr;
    // Unlink first: a deleted box resets the parts of its multi-row
    // instruction that stay behind, so it must still reach them.
    for (std::size_t i = at; i < at + count; ++i)
        if (COutputBox* b = rows_[i]->Box())
            b->ResetOtherParts();
    if (up)
        up->SetLink(1, down);
    if (down)
        down->SetLink(0, up);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                rows_.begin() + static_cast<std::ptrdiff_t>(at + count));
    if (index_ >= 0 && lineIndex_)
        lineIndex_->RemoveRows(index_, static_cast<std::int32_t>(at), static_cast<std::int32_t>(count));
}

void CLadderCircuit::CopyRows(const CLadderCircuit& source, std::int32_t first, std::int32_t last)
{
    DeleteRows(0, rows_.size());
    auto n = static_cast<std::int32_t>(source.rows_.size());
    first = std::max(first, 0);
    if (last < 0 || last >= n)
        last = n - 1;
    for (std::int32_t i = first; i <= last; ++i) {
        auto row = MakeRow();
        row->CopyBasic(*source.rows_[static_cast<std::size_t>(i)]);
        AddRow(std::move(row));
    }
    comment_ = source.comment_;
}

std::int32_t CLadderCircuit::FindSplitRow() const
{
    for (auto r = static_cast<std::int32_t>(rows_.size()) - 1; r >= 1; --r) {
        const CLadderRow& row = *rows_[static_cast<std::size_t>(r)];
        if (!row.IsJoinedUpwards() && !row.ContinuesUpwards(false))
            return r;
    }
    return -1;
}

} // namespace korveld::ladder
