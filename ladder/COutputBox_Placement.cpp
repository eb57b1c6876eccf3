// Multi-row instructions in the boxes of consecutive rows: finding the top
// part, handing the instruction to the lower parts, making the next part, and
// replacing an instruction without retyping its operands.
#include "ladder/COutputBox.h"

#include "ladder/OperandTextSupport.h"
#include "plcdef/OperandDescriptor.h"

namespace korveld::ladder {

using namespace operandtext;

// True for any part of the same multi-row instruction, since the box may hold the entry's own code
// or one of its paired codes.
bool COutputBox::HoldsInstructionOf(const plcdef::CCoilDetect& entry) const
{
    if (CoilCode() == static_cast<std::uint32_t>(entry.Code))
        return true;
    for (std::uint16_t c : entry.PairCoil)
        if (CoilCode() == c)
            return true;
    return false;
}

// The pair list of a middle or bottom entry starts with the code of its top part. An entry that is
// neither is returned unchanged.
const plcdef::CCoilDetect* COutputBox::TopEntryOf(const plcdef::CCoilDetect* entry, int selector)
{
    if (entry == nullptr)
        return nullptr;
    if (entry->PairCoilStatus == plcdef::PAIR_COIL_STATUS_MIDDLE ||
        entry->PairCoilStatus == plcdef::PAIR_COIL_STATUS_BOTTOM) {
        if (entry->PairCoil.empty())
            return nullptr;
        return FindCoil(entry->PairCoil[0], selector);
    }
    return entry;
}

// Single and top boxes are their own top part. A lower part walks up past unpaired and middle
// boxes to the nearest top; the result is null when there is none, so callers must test it.
COutputBox* COutputBox::FindTopPart()
{
    if (pair_ != kPairMiddle && pair_ != kPairBottom)
        return this;
    for (COutputBox* b = above_; b != nullptr; b = b->above_) {
        if (b->pair_ == kPairTop)
            return b;
        if (b->pair_ == kPairBottom)
            return nullptr; // the bottom of another box: the parts are inconsistent
    }
    return nullptr;
}

// Passes over unpaired boxes and stops after the first part that is not a middle one, so the next
// instruction is not overwritten. Coil code, inner text and pair position are left alone because
// they differ from part to part.
void COutputBox::CopyIntoLowerParts()
{
    for (COutputBox* b = below_; b != nullptr; b = b->below_) {
        const std::uint32_t p = b->pair_;
        if (p == kPairNone)
            continue;
        b->mnemonic_ = mnemonic_;
        b->operands_.CopyFrom(operands_);
        b->enteredAsText_ = enteredAsText_;
        b->words_ = words_;
        if (p != kPairMiddle)
            break;
    }
}

// Returns 1 when a middle part was made, which means another part has to follow below it. It
// returns 0 after a bottom part or when nothing was made.
int COutputBox::ExtendBelow()
{
    if (pair_ == kPairBottom)
        return 0;
    const int selector = static_cast<int>(Selector());
    const plcdef::CCoilDetect* entry = FindCoil(static_cast<std::int32_t>(coilCode_), selector);
    if (entry == nullptr || entry->PairCoil.empty())
        return 0;
    const std::int32_t wanted = pair_ == kPairTop ? plcdef::PAIR_COIL_STATUS_MIDDLE : plcdef::PAIR_COIL_STATUS_BOTTOM;
    const plcdef::CCoilDetect* part = nullptr;
    // From a top part a middle part is tried first, and the bottom is taken when the pair list has
    // no middle, as in a two-row instruction.
    for (std::int32_t status : {wanted, static_cast<std::int32_t>(plcdef::PAIR_COIL_STATUS_BOTTOM)}) {
        for (std::uint16_t code : entry->PairCoil) {
            const plcdef::CCoilDetect* e = FindCoil(code, selector);
            if (e != nullptr && e->PairCoilStatus == status) {
                part = e;
                break;
            }
        }
        if (part != nullptr)
            break;
    }
    if (part == nullptr)
        return 0;
    COutputBox* target = below_;
    while (target != nullptr && target->IsEmpty())
        target = target->below_;
    if (target == nullptr)
        return 0;
    target->mnemonic_ = mnemonic_;
    target->operands_.CopyFrom(operands_);
    target->enteredAsText_ = enteredAsText_;
    target->words_ = words_;
    target->coilCode_ = static_cast<std::uint8_t>(part->Code);
    target->innerText_ = part->strInner;
    target->pair_ = static_cast<std::uint8_t>(part->PairCoilStatus);
    return part->PairCoilStatus == plcdef::PAIR_COIL_STATUS_MIDDLE ? 1 : 0;
}

// Leaves one operand for T/C, SD and SSR arguments and none otherwise. Going from two operands to
// one clears operand 1 and keeps operand 0; going from none to one starts operand 0 at zero.
void COutputBox::AdaptOperandsTo(const plcdef::CCoilDetect& entry)
{
    const bool wantsOne = entry.ArgumentType == plcdef::COIL_ARGUMENT_TC ||
                          entry.ArgumentType == plcdef::COIL_ARGUMENT_SD ||
                          entry.ArgumentType == plcdef::COIL_ARGUMENT_SSR;
    const std::uint32_t wanted = wantsOne ? 1u : 0u;
    // Comes first because operand 0 is used below without a null test.
    operands_.EnsureMinimumSlots();
    const std::uint32_t inUse = operands_.OperandsInUse();
    for (std::uint32_t i = wanted; i < inUse; ++i)
        if (COperand* op = operands_.Operand(i))
            op->Clear();
    if (inUse < wanted) {
        COperand* op = operands_.Operand(0);
        op->Clear();
        op->ResetToZero();
    }
    operands_.SetOperandsInUse(wanted);
}

// Returns 0 when done, 1 when the box is empty or the text or top part is not found, 2 if PEND is
// involved on either side and 3 likewise for functions. 6 means a different multi-row instruction
// now stands here and its lower parts are still to be made.
int COutputBox::ReplaceInstruction(const std::string& typed)
{
    if (IsEmpty())
        return 1;
    if (coilCode_ == kCoilPend)
        return 2;
    if (coilCode_ == kCoilFunction)
        return 3;
    const int selector = static_cast<int>(Selector());
    const std::string text = TrimBlanks(typed);
    CoilLookup found;
    if (!LookUpCoilText(text, selector, found))
        return 1;
    if (found.entry->Code == plcdef::COIL_CODE_PEND)
        return 2;
    if (found.entry->Code == plcdef::COIL_CODE_FUNCTION)
        return 3;
    const plcdef::CCoilDetect* entry = TopEntryOf(found.entry, selector);
    if (entry == nullptr)
        return 1;
    const bool same = HoldsInstructionOf(*entry);
    if (same && (pair_ == kPairMiddle || pair_ == kPairBottom)) {
        // The change is made in the top part and copied down from there. A top part does not enter
        // this branch, so the call nests only once.
        COutputBox* top = FindTopPart();
        return top != nullptr ? top->ReplaceInstruction(text) : 1;
    }
    // Runs while coilCode_ and pair_ still describe the old instruction.
    if (!same)
        ResetOtherParts();
    mnemonic_ = NormalizeCoil(text, selector);
    words_ = found.words;
    coilCode_ = static_cast<std::uint8_t>(entry->Code);
    innerText_ = MakeInnerText(*entry, words_);
    pair_ = static_cast<std::uint8_t>(entry->PairCoilStatus);
    AdaptOperandsTo(*entry);
    enteredAsText_ = 0;
    if (entry->PairCoilStatus == plcdef::PAIR_COIL_STATUS_NON)
        return 0;
    if (same) {
        CopyIntoLowerParts();
        return 0;
    }
    return 6;
}

int COutputBox::ReplaceInstructionAsText(const std::string& typed)
{
    COutputBox* top = FindTopPart();
    if (top == nullptr)
        return 1;
    top->mnemonic_ = TrimBlanks(typed);
    top->words_.Clear();
    top->enteredAsText_ = 1;
    // From a single box the copy would pass over unpaired boxes and overwrite the parts of another
    // instruction further down.
    if (top->pair_ != kPairNone)
        top->CopyIntoLowerParts();
    return 0;
}

} // namespace korveld::ladder
