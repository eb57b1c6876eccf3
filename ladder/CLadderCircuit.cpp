#include "ladder/CLadderCircuit.h"

#include "ladder/CLineIndex.h"
#include "ladder/FormatCircuitNumber.h"

namespace korveld::ladder {

CLadderCircuit::CLadderCircuit(const LadderContext& context, CLineIndex* lineIndex)
    : label_(FormatCircuitNumber(-1)), lineIndex_(lineIndex), refs_(context.refs),
      online_(static_cast<std::uint8_t>(context.online))
{
}

CLadderCircuit::~CLadderCircuit() = default;

void CLadderCircuit::PrefetchRowArray() const
{
    const auto* rows = reinterpret_cast<const char*>(rows_.data());
    for (std::size_t o = 0; o < rows_.size() * sizeof(rows_[0]); o += 64)
        __builtin_prefetch(rows + o);
}

void CLadderCircuit::PrefetchRows() const
{
    for (const auto& r : rows_)
        __builtin_prefetch(r.get());
}

void CLadderCircuit::PrefetchRowParts() const
{
    for (const auto& r : rows_)
        r->PrefetchParts();
}

void CLadderCircuit::AddRow(std::unique_ptr<CLadderRow> row)
{
    InsertRow(rows_.size(), std::move(row));
}

void CLadderCircuit::InsertRow(std::size_t r, std::unique_ptr<CLadderRow> row)
{
    if (r > rows_.size())
        r = rows_.size();
    CLadderRow* up = r > 0 ? rows_[r - 1].get() : nullptr;
    CLadderRow* down = r < rows_.size() ? rows_[r].get() : nullptr;
    CLadderRow* added = row.get();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(r), std::move(row));
    added->SetLink(0, up);
    if (up)
        up->SetLink(1, added);
    added->SetLink(1, down);
    if (down)
        down->SetLink(0, added);
    if (index_ >= 0 && lineIndex_)
        lineIndex_->InsertRows(index_, static_cast<std::int32_t>(r), 1);
}

void CLadderCircuit::MakeSingleRow(bool endFlag)
{
    if (index_ >= 0 && lineIndex_ && !rows_.empty())
        lineIndex_->RemoveRows(index_, 0, static_cast<std::int32_t>(rows_.size()));
    rows_.clear();
    auto row = MakeRow();
    row->Initialise(CLadderRow::kWidth, endFlag ? CLadderRow::kBoxPend : CLadderRow::kBoxEmpty);
    AddRow(std::move(row));
}

std::int32_t CLadderCircuit::SetIndex(std::int32_t i)
{
    std::int32_t old = index_;
    index_ = i;
    return old;
}

std::int32_t CLadderCircuit::SetNumber(std::int32_t n)
{
    std::int32_t old = number_;
    number_ = n;
    label_ = FormatCircuitNumber(n);
    return old;
}

void CLadderCircuit::ClearNumber()
{
    number_ = -1;
    label_ = kBlankCircuitLabel;
}

bool CLadderCircuit::ContinuesPrevious() const
{
    if (rows_.empty() || !rows_.front()->Box())
        return false;
    return rows_.front()->Box()->StartsContinuation();
}

void CLadderCircuit::CopyFull(const CLadderCircuit& source)
{
    rows_.reserve(rows_.size() + source.rows_.size());
    if (!rows_.empty() || (index_ >= 0 && lineIndex_)) {
        for (const auto& r : source.rows_) {
            auto row = MakeRow();
            row->CopyFull(*r);
            AddRow(std::move(row));
        }
    } else {
        // A new circuit: the rows are copied first and linked in one pass
        // afterwards, in the order appending them one by one would link them
        // (each row to the one above, that one down to it; the last row's
        // links down cleared).
        for (const auto& r : source.rows_) {
            auto row = MakeRow();
            row->CopyFull(*r);
            rows_.push_back(std::move(row));
        }
        for (std::size_t i = 1; i < rows_.size(); ++i) {
            rows_[i]->SetLink(0, rows_[i - 1].get());
            rows_[i - 1]->SetLink(1, rows_[i].get());
        }
        if (!rows_.empty())
            rows_.back()->SetLink(1, nullptr);
    }
    index_ = source.index_;
    number_ = source.number_;
    label_ = source.label_;
    labelInverted_ = source.labelInverted_;
    comment_ = source.comment_;
}

void CLadderCircuit::CopyRowsFrom(const CLadderCircuit& source)
{
    AppendRowCopiesFrom(source);
    comment_ = source.comment_;
}

void CLadderCircuit::AppendRowCopiesFrom(const CLadderCircuit& source)
{
    rows_.reserve(rows_.size() + source.rows_.size());
    for (const auto& r : source.rows_) {
        auto row = MakeRow();
        row->CopyBasic(*r);
        AddRow(std::move(row));
    }
}

} // namespace korveld::ladder
