#include "ladder/CLadderRow.h"

namespace korveld::ladder {

CLadderRow::CLadderRow(const LadderContext& context)
    : refs_(context.refs), online_(static_cast<std::uint8_t>(context.online))
{
}

CLadderRow::~CLadderRow() = default;

std::unique_ptr<CContactCell> CLadderRow::MakeCell() const { return std::make_unique<CContactCell>(Context()); }
std::unique_ptr<COutputBox> CLadderRow::MakeBox() const { return std::make_unique<COutputBox>(Context()); }

void CLadderRow::AddCell(std::unique_ptr<CContactCell> cell)
{
    CContactCell* c = cell.get();
    std::size_t column = cells_.size();
    if (!cells_.empty()) {
        c->SetLink(CContactCell::kLeft, cells_.back().get());
        cells_.back()->SetLink(CContactCell::kRight, c);
    }
    if (cells_.capacity() == 0)
        cells_.reserve(kWidth);
    cells_.push_back(std::move(cell));
    CContactCell* up = above_ ? above_->GetCell(column) : nullptr;
    CContactCell* down = below_ ? below_->GetCell(column) : nullptr;
    c->SetLink(CContactCell::kAbove, up);
    if (up)
        up->SetLink(CContactCell::kBelow, c);
    c->SetLink(CContactCell::kBelow, down);
    if (down)
        down->SetLink(CContactCell::kAbove, c);
}

void CLadderRow::SetBox(std::unique_ptr<COutputBox> box)
{
    if (box_)
        box_->ResetOtherParts();
    box_ = std::move(box);
    COutputBox* up = above_ ? above_->Box() : nullptr;
    COutputBox* down = below_ ? below_->Box() : nullptr;
    if (up)
        up->SetLink(1, box_.get());
    if (down)
        down->SetLink(0, box_.get());
    if (box_) {
        box_->SetLink(0, up);
        box_->SetLink(1, down);
    }
}

void CLadderRow::SetLink(int which, CLadderRow* row)
{
    if (which == 0)
        above_ = row;
    else
        below_ = row;
    int cellLink = which == 0 ? CContactCell::kAbove : CContactCell::kBelow;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i]->SetLink(cellLink, row ? row->GetCell(i) : nullptr);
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
    SetBox(std::move(box));
    PadToWidth(width, boxKind == kBoxSpace || boxKind == kBoxPend);
}

void CLadderRow::PadToWidth(int width, bool byOutput)
{
    int fill = 8;
    if (byOutput && box_ && !box_->IsEmpty()) {
        fill = 5;
        for (auto it = cells_.rbegin(); it != cells_.rend() && (*it)->IsEmpty(); ++it)
            (*it)->SetSymbol(5);
    }
    while (static_cast<int>(cells_.size()) < width) {
        auto cell = MakeCell();
        cell->SetSymbol(fill);
        AddCell(std::move(cell));
    }
}

void CLadderRow::ClearLinksDown()
{
    for (auto& c : cells_)
        c->ClearLinkDown();
}

bool CLadderRow::IsEmpty() const
{
    for (const auto& c : cells_)
        if (c->HorizontalState() != -1 || c->LinkUp() != -1)
            return false;
    return !box_ || box_->IsEmpty();
}

bool CLadderRow::ContinuesUpwards(bool bottomCounts) const
{
    if (!box_)
        return false;
    return box_->HasPartAbove() || (bottomCounts && box_->PairPosition() == COutputBox::kPairBottom);
}

void CLadderRow::CopyFull(const CLadderRow& source)
{
    if (cells_.empty() && !above_ && !below_) {
        // A row not yet in a circuit: only the links along the row to make.
        cells_.reserve(source.cells_.size());
        CContactCell* left = nullptr;
        for (const auto& c : source.cells_) {
            auto cell = MakeCell();
            cell->CopyFull(*c);
            cell->SetLink(CContactCell::kLeft, left);
            if (left)
                left->SetLink(CContactCell::kRight, cell.get());
            // No cell below: its link down is cleared, as AddCell does.
            cell->SetLink(CContactCell::kBelow, nullptr);
            left = cell.get();
            cells_.push_back(std::move(cell));
        }
    } else {
        for (const auto& c : source.cells_) {
            auto cell = MakeCell();
            cell->CopyFull(*c);
            AddCell(std::move(cell));
        }
    }
    if (source.box_) {
        auto box = MakeBox();
        box->CopyBasic(*source.box_);
        SetBox(std::move(box));
    }
    if (source.layout_)
        layout_ = std::make_unique<Layout>(*source.layout_);
    else
        layout_.reset();
    printMainHeight_ = source.printMainHeight_;
    printReferenceLines_ = source.printReferenceLines_;
}

void CLadderRow::CopyBasic(const CLadderRow& source)
{
    cells_.reserve(source.cells_.size());
    for (const auto& c : source.cells_) {
        auto cell = MakeCell();
        cell->CopyBasic(*c);
        AddCell(std::move(cell));
    }
    if (source.box_) {
        auto box = MakeBox();
        box->CopyBasic(*source.box_);
        SetBox(std::move(box));
    }
}

} // namespace korveld::ladder
