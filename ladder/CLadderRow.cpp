/*
 * Builds, links and copies one row of a ladder circuit: a run of contact cells and one output box.
 * Neighbouring rows point at each other, and so do their boxes, while a cell's link down repeats
 * the link up of the cell below it. AddCell, SetBox, SetLink and PadToWidth keep these copies in
 * step, so cells and boxes should be changed through them. A new row gets its box before its cells
 * are padded, because the box decides how the padding looks. The copy methods append cells and
 * therefore expect a row that has none.
 */
#include "ladder/CLadderRow.h"

#include <algorithm>

namespace korveld::ladder {

CLadderRow::CLadderRow(const LadderContext& context)
    : refs_(context.refs), online_(static_cast<std::uint8_t>(context.online))
{
}

CLadderRow::~CLadderRow() = default;

// Touches the cells and the box in steps of 64 bytes so that they are on their way into the cache
// before they are used. A prefetch is only a hint and changes no content.
void CLadderRow::PrefetchParts() const
{
    const auto* cells = reinterpret_cast<const char*>(cells_.data());
    for (std::size_t o = 0; o < cells_.size() * sizeof(CContactCell); o += 64)
        __builtin_prefetch(cells + o);
    if (const auto* box = reinterpret_cast<const char*>(box_.get()))
        for (std::size_t o = 0; o < sizeof(COutputBox); o += 64)
            __builtin_prefetch(box + o);
}

std::unique_ptr<COutputBox> CLadderRow::MakeBox() const { return std::make_unique<COutputBox>(Context()); }

void CLadderRow::ReserveCells()
{
    // Room for a full row is taken at the first cell, so a row that grows to kWidth does not move
    // its cells again and again.
    if (cells_.capacity() == 0)
        cells_.reserve(kWidth);
}

void CLadderRow::AddCell(CContactCell&& cell)
{
    ReserveCells();
    cells_.push_back(std::move(cell));
    // The link down depends on the row and column, so it can be set only once the cell has its
    // place in the vector.
    RelinkCell(cells_.size() - 1);
}

void CLadderRow::SetBox(std::unique_ptr<COutputBox> box)
{
    // The old box must release its other parts while it still exists; the assignment below
    // destroys it.
    if (box_)
        box_->ResetOtherParts();
    box_ = std::move(box);
    COutputBox* up = above_ ? above_->Box() : nullptr;
    COutputBox* down = below_ ? below_->Box() : nullptr;
    // The neighbours are updated even when the new box is null, as they would otherwise keep a
    // pointer to the destroyed one.
    if (up)
        up->SetLink(1, box_.get());
    if (down)
        down->SetLink(0, box_.get());
    if (box_) {
        box_->SetLink(0, up);
        box_->SetLink(1, down);
    }
}

// Sets this row's side of the link; the other row needs its own call with the opposite direction.
// 0 is the row above, any other value the row below.
void CLadderRow::SetLink(int which, CLadderRow* row)
{
    // The cell above takes the link up of the cell below it as its link down;
    // a cell left without one below has no link down.
    if (which == 0) {
        above_ = row;
        if (row) {
            const std::size_t n = std::min(cells_.size(), row->cells_.size());
            for (std::size_t i = 0; i < n; ++i)
                row->cells_[i].linkDown_ = cells_[i].linkUp_;
        }
    } else {
        below_ = row;
        // Only cells without a partner below are cleared here. The others get their value when the
        // lower row is linked upwards and writes into this one.
        const std::size_t from = row ? std::min(cells_.size(), row->cells_.size()) : 0;
        for (std::size_t i = from; i < cells_.size(); ++i)
            cells_[i].linkDown_ = -1;
    }
    if (box_)
        box_->SetLink(which == 0 ? 0 : 1, row ? row->Box() : nullptr);
}

void CLadderRow::Initialise(int width, int boxKind)
{
    auto box = MakeBox();
    if (boxKind == kBoxSpace)
        box->MakeFullForm(COutputBox::kCoilSpace);
    else if (boxKind == kBoxPend)
        box->MakeFullForm(COutputBox::kCoilPend);
    // The box has to be in place before PadToWidth, which asks whether it is empty to choose
    // between blanks and a line.
    SetBox(std::move(box));
    PadToWidth(width, boxKind == kBoxSpace || boxKind == kBoxPend);
}

void CLadderRow::PadToWidth(int width, bool byOutput)
{
    int fill = 8;
    if (byOutput && box_ && !box_->IsEmpty()) {
        // With an output in the box the padding is drawn as a line to it. The empty cells at the
        // right end become line too, back to the first cell that is not empty, so no gap remains
        // before the output.
        fill = 5;
        for (auto it = cells_.rbegin(); it != cells_.rend() && it->IsEmpty(); ++it)
            it->SetSymbol(5);
    }
    if (static_cast<int>(cells_.size()) < width) {
        ReserveCells();
        const LadderContext ctx = Context();
        // Made in place, the symbol set before the links down are made, as
        // for a cell made apart and added. A new cell is already the empty
        // symbol 8; the line 5 differs only in kind and state.
        const bool line = fill == 5;
        // As RelinkCell does for each: the cell above takes the new cell's
        // link up as its link down, the new cell the link up of the one below.
        CContactCell* const above = above_ ? above_->cells_.data() : nullptr;
        const std::size_t aboveCount = above_ ? above_->cells_.size() : 0;
        // These pointers stay valid through the loop, because only this row's vector grows, not
        // those of its neighbours.
        const CContactCell* const below = below_ ? below_->cells_.data() : nullptr;
        const std::size_t belowCount = below_ ? below_->cells_.size() : 0;
        while (static_cast<int>(cells_.size()) < width) {
            const std::size_t i = cells_.size();
            CContactCell& cell = cells_.emplace_back(ctx);
            if (line) {
                cell.kind_ = CContactCell::kLine;
                cell.horizontal_ = 0;
            }
            cell.row_ = this;
            cell.column_ = static_cast<std::uint8_t>(i);
            if (i < aboveCount)
                above[i].linkDown_ = cell.linkUp_;
            cell.linkDown_ = i < belowCount ? below[i].linkUp_ : -1;
        }
    }
}

void CLadderRow::ClearLinksDown()
{
    for (auto& c : cells_)
        c.ClearLinkDown();
}

bool CLadderRow::IsEmpty() const
{
    // Link downs are not examined: they mirror the row below, which may be in use while this row
    // is empty.
    for (const auto& c : cells_)
        if (c.HorizontalState() != -1 || c.LinkUp() != -1)
            return false;
    return !box_ || box_->IsEmpty();
}

bool CLadderRow::ContinuesUpwards(bool bottomCounts) const
{
    if (!box_)
        return false;
    return box_->HasPartAbove() || (bottomCounts && box_->PairPosition() == COutputBox::kPairBottom);
}

// Takes over cells, box, layout and print measures. The cells are built in place when the row is
// empty and unlinked; otherwise they go through AddCell, which also repairs the links to the
// neighbours.
void CLadderRow::CopyFull(const CLadderRow& source)
{
    if (cells_.empty() && !above_ && !below_) {
        // A row not yet in a circuit: no cell below, so every link down is
        // cleared, as AddCell does.
        if (source.cells_.size() == kWidth)
            ReserveCells();
        else
            cells_.reserve(source.cells_.size());
        const LadderContext ctx = Context();
        for (const auto& c : source.cells_) {
            CContactCell& cell = cells_.emplace_back(ctx, c, CContactCell::UndoCopy{});
            cell.row_ = this;
            cell.column_ = static_cast<std::uint8_t>(cells_.size() - 1);
            cell.linkDown_ = -1;
        }
    } else {
        for (const auto& c : source.cells_) {
            auto cell = MakeCell();
            cell.CopyFull(c);
            AddCell(std::move(cell));
        }
    }
    // A source without a box leaves the box of this row as it is.
    if (source.box_) {
        auto box = MakeBox();
        box->CopyBasic(*source.box_);
        SetBox(std::move(box));
    }
    // The layout is duplicated, so the two rows do not share one. A source without a layout
    // removes the one held here.
    if (source.layout_)
        layout_ = std::make_unique<Layout>(*source.layout_);
    else
        layout_.reset();
    printMainHeight_ = source.printMainHeight_;
    printReferenceLines_ = source.printReferenceLines_;
}

// Copies cells and box only; layout and print measures stay as they are. Each cell goes through
// AddCell, so the links down come from this row's neighbours and not from those of the source.
void CLadderRow::CopyBasic(const CLadderRow& source)
{
    if (source.cells_.size() == kWidth && cells_.empty())
        ReserveCells();
    else
        cells_.reserve(cells_.size() + source.cells_.size());
    for (const auto& c : source.cells_) {
        auto cell = MakeCell();
        cell.CopyBasic(c);
        AddCell(std::move(cell));
    }
    if (source.box_) {
        auto box = MakeBox();
        box->CopyBasic(*source.box_);
        SetBox(std::move(box));
    }
}

} // namespace korveld::ladder
