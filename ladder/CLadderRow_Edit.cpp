// Cell editing inside one row.
#include "ladder/CLadderRow.h"

#include <algorithm>

namespace korveld::ladder {

void CLadderRow::RelinkCell(std::size_t i)
{
    // The cell above takes this cell's link up as its link down; this cell
    // takes the link up of the one below, or none.
    CContactCell& c = cells_[i];
    c.row_ = this;
    c.column_ = static_cast<std::uint8_t>(i);
    if (CContactCell* up = above_ ? above_->GetCell(i) : nullptr)
        up->linkDown_ = c.linkUp_;
    CContactCell* down = below_ ? below_->GetCell(i) : nullptr;
    c.linkDown_ = down ? down->linkUp_ : -1;
}

void CLadderRow::InsertCell(std::size_t at, CContactCell&& cell)
{
    at = std::min(at, cells_.size());
    ReserveCells();
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(at), std::move(cell));
    for (std::size_t i = at; i < cells_.size(); ++i)
        RelinkCell(i);
}

void CLadderRow::DeleteCells(std::size_t at, std::size_t count)
{
    if (at >= cells_.size())
        return;
    count = std::min(count, cells_.size() - at);
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(at),
                 cells_.begin() + static_cast<std::ptrdiff_t>(at + count));
    for (std::size_t i = at; i < cells_.size(); ++i)
        RelinkCell(i);
    // A column this row no longer has leaves the cell above it without a
    // link down.
    if (above_)
        for (std::size_t i = cells_.size(); i < cells_.size() + count; ++i)
            if (CContactCell* up = above_->GetCell(i))
                up->linkDown_ = -1;
}

int CLadderRow::SetSymbolAt(std::size_t col, int symbolCode)
{
    CContactCell* c = GetCell(col);
    return c ? c->SetSymbol(symbolCode) : 1;
}

void CLadderRow::ContinueLinks()
{
    for (auto& c : cells_)
        c.SetLinkUp(c.LinkDown());
}

void CLadderRow::ClearLinksUp()
{
    for (auto& c : cells_)
        c.SetLinkUp(-1);
}

bool CLadderRow::IsJoinedUpwards() const
{
    return std::any_of(cells_.begin(), cells_.end(), [](const auto& c) { return c.LinksUp(); });
}

std::size_t CLadderRow::PushableCells() const
{
    std::size_t n = 0;
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) {
        const CContactCell& c = *it;
        if (c.LinksUp())
            break;
        // An empty-looking cell that the row below joins by its link up is
        // no free room: the cell pushed into its column would take the link
        // and join the row's path to the one below.
        if (!c.IsEmpty() && c.Kind() != CContactCell::kLine)
            break;
        ++n;
    }
    return n;
}

int CLadderRow::InsertCells(std::int32_t at, std::int32_t count, bool lineFlag)
{
    if (at < 0 || static_cast<std::size_t>(at) >= cells_.size())
        return 0;
    if (count < 0 || static_cast<std::size_t>(count) > PushableCells())
        return 0;
    std::size_t width = cells_.size();
    int fill = lineFlag && !cells_[static_cast<std::size_t>(at)].Conducts() ? 5 : 8;
    for (std::int32_t k = 0; k < count; ++k) {
        auto cell = MakeCell();
        cell.SetSymbol(fill);
        InsertCell(static_cast<std::size_t>(at), std::move(cell));
    }
    DeleteCells(width, cells_.size() - width);
    return 1;
}

void CLadderRow::DeleteCellsAndPad(std::int32_t col, std::int32_t count, bool lineFlag)
{
    if (col < 0 || count < 0)
        return;
    auto width = static_cast<std::int32_t>(cells_.size());
    if (col == width) {
        (void)EmptyBox();
        return;
    }
    if (col > width)
        return;
    DeleteCells(static_cast<std::size_t>(col), static_cast<std::size_t>(count));
    PadToWidth(width, lineFlag);
}

bool CLadderRow::EmptyBox()
{
    COutputBox* b = box_.get();
    if (!b)
        return true;
    if (b->CoilCode() == COutputBox::kCoilPend && !b->IsEmpty())
        return false;
    b->ResetOtherParts();
    b->SetMnemonic({});
    b->SetInnerText({});
    b->SetPairPosition(COutputBox::kPairNone);
    b->Operands().Clear();
    b->SetCoilCode(COutputBox::kCoilSpace);
    b->Words().Clear();
    b->SetSymbolKind(COutputBox::kSymbolEmpty);
    b->SetState(-1);
    return true;
}

} // namespace korveld::ladder
