#include "ladder/COperandList.h"

namespace korveld::ladder {

COperandList::COperandList(const LadderContext& context)
    : fixed_{{COperand(context), COperand(context), COperand(context)}}, refs_(context.refs), online_(static_cast<std::uint8_t>(context.online)),
      selector_(static_cast<std::uint8_t>(context.Selector()))
{
    // The first slots are new as they are.
    slots_ = kMinOperandSlots;
    EnsureMinimumSlots();
}

COperandList::~COperandList() = default;

COperand& COperandList::AppendSlot()
{
    if (slots_ < kMinOperandSlots) {
        COperand& slot = fixed_[slots_++];
        slot.ResetToNew(Context());
        return slot;
    }
    more_.push_back(std::make_unique<COperand>(Context()));
    ++slots_;
    return *more_.back();
}

void COperandList::DropSlotsFrom(std::size_t n)
{
    if (n >= slots_)
        return;
    more_.resize(n > kMinOperandSlots ? n - kMinOperandSlots : 0);
    slots_ = static_cast<std::uint32_t>(n);
}

void COperandList::EnsureMinimumSlots()
{
    // Slots made with the list are already new; only dropped ones need a reset.
    while (slots_ < kMinOperandSlots)
        AppendSlot();
    while (symbols_.size() < kMinSymbols)
        symbols_.emplace_back();
}

void COperandList::Clear()
{
    inUse_ = 0;
    for (std::size_t i = 0; i < slots_; ++i)
        Operand(i)->Clear();
    for (std::size_t i = 0; i < symbols_.size(); ++i)
        symbols_[i].SetKind(CLadderSymbol::kInitialKind);
    EnsureMinimumSlots();
}

void COperandList::RemoveAllSlots()
{
    inUse_ = 0;
    DropSlotsFrom(0);
    symbols_.clear();
}

void COperandList::CopyFrom(const COperandList& source)
{
    inUse_ = source.inUse_;
    // The slots this list already has are reused; a new box has three.
    DropSlotsFrom(source.slots_);
    for (std::size_t i = 0; i < source.slots_; ++i) {
        if (i < slots_)
            Operand(i)->CopyFrom(*source.Operand(i));
        else
            AppendSlot().CopyFrom(*source.Operand(i));
    }
    symbols_ = source.symbols_;
    EnsureMinimumSlots();
}

} // namespace korveld::ladder
