#include "ladder/COperandList.h"

namespace korveld::ladder {

COperandList::COperandList(const LadderContext& context)
    : refs_(context.refs), online_(static_cast<std::uint8_t>(context.online)),
      selector_(static_cast<std::uint8_t>(context.Selector()))
{
    EnsureMinimumSlots();
}

COperandList::~COperandList() = default;

COperand& COperandList::AppendSlot()
{
    operands_.push_back(std::make_unique<COperand>(Context()));
    return *operands_.back();
}

void COperandList::EnsureMinimumSlots()
{
    operands_.reserve(kMinOperandSlots);
    while (operands_.size() < kMinOperandSlots)
        AppendSlot();
    while (symbols_.size() < kMinSymbols)
        symbols_.emplace_back();
}

void COperandList::Clear()
{
    inUse_ = 0;
    for (std::size_t i = 0; i < operands_.size(); ++i)
        operands_[i]->Clear();
    for (std::size_t i = 0; i < symbols_.size(); ++i)
        symbols_[i].SetKind(CLadderSymbol::kInitialKind);
    EnsureMinimumSlots();
}

void COperandList::RemoveAllSlots()
{
    inUse_ = 0;
    operands_.clear();
    symbols_.clear();
}

void COperandList::CopyFrom(const COperandList& source)
{
    inUse_ = source.inUse_;
    // The slots this list already has are reused; a new box has three.
    if (operands_.size() > source.operands_.size())
        operands_.resize(source.operands_.size());
    for (std::size_t i = 0; i < source.operands_.size(); ++i) {
        if (i < operands_.size())
            operands_[i]->CopyFrom(*source.operands_[i]);
        else
            AppendSlot().CopyFrom(*source.operands_[i]);
    }
    symbols_ = source.symbols_;
    EnsureMinimumSlots();
}

} // namespace korveld::ladder
