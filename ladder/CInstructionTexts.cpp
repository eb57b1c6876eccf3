// Contact and instruction texts: the members of CContactCell and COutputBox
// that take typed device and instruction texts and hand them back.

#include "ladder/CContactCell.h"
#include "ladder/COutputBox.h"

#include "ladder/OperandTextSupport.h"
#include "ladder/PlcConfigAccess.h"
#include "ladder/ProgramTextLimits.h"
#include "plcdef/CFunctionDef.h"
#include "plcdef/NumberText.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>
#include <span>

namespace korveld::ladder {

using namespace operandtext;

namespace {

// True for an instruction that takes more than one row, whose lower rows are boxes of their own.
bool IsMultiRow(const plcdef::CCoilDetect& e)
{
    return e.PairCoilStatus != plcdef::PAIR_COIL_STATUS_NON;
}

} // namespace

// ---------------------------------------------------------------------------
// Contact cell

int CContactCell::SetAddress(const CAddressTokenList& tokens, int& index, int mode)
{
    // Returns 0 when the text is taken, 3 when the cell is not a contact, 4 when there is no
    // token, and 2 when the text is refused. A refusal changes nothing in the cell.
    index = 0;
    if (!IsContact())
        return 3;
    if (tokens.empty() || !tokens[0])
        return 4;
    const std::string text = TrimBlanks(tokens[0]->Text());
    if (mode == 1) {
        // Kept as typed, the text is what the editor program holds of it.
        if (!FitsProgramText(text))
            return 2;
        SetOperandText(text);
        // A text kept as typed has no decoded values, so the old words must go, and the code marks
        // the cell as text.
        Words().Clear();
        SetContactCode(kContactCodeAsText);
        SetEnteredAsText(true);
        return 0;
    }
    const int selector = static_cast<int>(Selector());
    ContactLookup found;
    // The lookup fills a local result, and the cell is written only after it succeeds.
    if (!LookUpContactText(text, selector, found))
        return 2;
    SetOperandText(found.normalized);
    Words() = found.words;
    SetContactCode(found.code);
    // Only mode 1 skips the lookup. Any other nonzero mode needs a text the lookup knows, yet
    // still marks the cell as entered as text.
    SetEnteredAsText(mode != 0);
    return 0;
}

bool CContactCell::SetAddressText(const std::string& text, int mode)
{
    CAddressTokenList tokens;
    AppendToken(tokens, text, CAddressToken::kInstruction);
    int index = 0;
    return SetAddress(tokens, index, mode) == 0;
}

void CContactCell::GetAddressToken(CAddressTokenList& list) const
{
    AppendToken(list, OperandText(), CAddressToken::kInstruction);
}

// ---------------------------------------------------------------------------
// Output box

int COutputBox::GetModifierCode(const std::string& text, const plcdef::CCoilDetect& entry)
{
    std::string rest = UpperCase(text);
    // The header is cut off by length alone, without comparing it, so the text must already be
    // known to belong to this entry.
    rest.erase(0, std::min(rest.size(), entry.strHeader.size()));
    for (int m = 0; m <= 1; ++m) {
        const std::string mod = CoilModifierText(m);
        // An empty modifier text is passed over because it would match at the start of any rest.
        if (!mod.empty() && rest.compare(0, mod.size(), mod) == 0)
            return m;
    }
    // Neither modifier follows the header.
    return 2;
}

std::string COutputBox::MakeInnerText(const plcdef::CCoilDetect& entry, const CodeWords& words) const
{
    if (entry.Code == plcdef::COIL_CODE_FUNCTION) {
        if (words.Empty())
            return {};
        // The function's mnemonic, as a box read from a program image shows
        // it: the picture is as wide as the operands and has no room in the
        // coil.
        const plcdef::CFunctionDef* def = FindFunctionDef(words[0], static_cast<int>(Selector()));
        return def ? def->strMnemonic : std::string();
    }
    return entry.strInner;
}

// Mode 0 parses the text strictly. In other modes the kind of the first token decides: functions
// are still looked up but pass the mode on to their operands, and the rest are kept as text.
// Returns 3 for an empty box, 4 for a missing token, 2 for a refused instruction, 6 when lower
// parts must still be made, or the operand parser's own status.
int COutputBox::SetInstruction(const CAddressTokenList& tokens, int& index, int mode)
{
    index = 0;
    if (IsEmpty())
        return 3;
    if (tokens.empty() || !tokens[0])
        return 4;
    if (mode == 0)
        return ParseInstruction(tokens, index);
    if (OperandKindToCoil(tokens[0]->OperandKind()) == plcdef::COIL_CODE_FUNCTION)
        return SetFunctionInstruction(tokens, index, mode);
    return SetInstructionAsText(tokens, index);
}

int COutputBox::ParseInstruction(const CAddressTokenList& tokens, int& index)
{
    return PlaceTypedInstruction(tokens, index, 0, true);
}

int COutputBox::SetFunctionInstruction(const CAddressTokenList& tokens, int& index, int mode)
{
    return PlaceTypedInstruction(tokens, index, mode, false);
}

// The typed instruction of ParseInstruction (strict: the program end and the
// EDG modifier are refused, operands typed) and of SetFunctionInstruction
// (operands in the caller's mode).
int COutputBox::PlaceTypedInstruction(const CAddressTokenList& tokens, int& index, int operandMode, bool strict)
{
    index = 0;
    if (tokens.empty() || !tokens[0])
        return 4;
    const int selector = static_cast<int>(Selector());
    const std::string text = TrimBlanks(tokens[0]->Text());
    CoilLookup found;
    if (!LookUpCoilText(text, selector, found))
        return 2;
    if (strict && found.entry->Code == plcdef::COIL_CODE_PEND)
        return 2;
    const plcdef::CCoilDetect* entry = TopEntryOf(found.entry, selector);
    if (entry == nullptr)
        return 2;
    CodeWords words = found.words;

    // Must be asked before the box is changed, since it compares the entry with the instruction
    // now held. The answer later decides whether the other parts are reset or updated.
    const bool same = HoldsInstructionOf(*entry);
    // Re-entering the same instruction on a lower row is passed to the top part. This part is not
    // written here; the top part hands the result down in FinishPlacement.
    if (same && (PairPosition() == kPairMiddle || PairPosition() == kPairBottom)) {
        COutputBox* top = FindTopPart();
        if (top == nullptr)
            return 2;
        return top->SetInstruction(tokens, index, 0);
    }
    if (entry->HeaderDetect == plcdef::COIL_HEADER_FUNCTION) {
        // A function needs three words: its number, the modifier and the SoftHard value. A lookup
        // that gives only {17} becomes {17, 0, 0} before words 1 and 2 are set.
        while (words.Size() < 3)
            words.PushBack(0);
        const int modifier = GetModifierCode(text, *entry);
        const plcdef::CFunctionDef* def = FindFunctionDef(words[0], selector);
        // Strict entry refuses modifier 0 on a function of class kClassNonLevel; the other route
        // accepts it.
        if (strict && def != nullptr && def->nClass == plcdef::kClassNonLevel && modifier == 0)
            return 2;
        words.Set(1, static_cast<std::uint16_t>(modifier));
        words.Set(2, static_cast<std::uint16_t>(def ? def->SoftHard : 0));
    }

    // Operands are parsed into a separate list, so a refused operand leaves the box's own operands
    // intact. CopyFrom below takes the list over once everything is accepted.
    COperandList list(Operands().Context());
    list.SetSelector(Operands().Selector());
    int opIndex = 0;
    // The token list is known not to be empty here, so size() - 1 cannot wrap.
    const std::span<const std::unique_ptr<CAddressToken>> operandTokens(tokens.data() + 1, tokens.size() - 1);
    const int s = list.ParseArguments(operandTokens, opIndex, operandMode, *entry, words);
    if (s != 0) {
        // The parser counts from the first operand, while the caller counts the instruction as
        // token 0: a fault at operand 2 is reported as index 3.
        index = opIndex + 1;
        return s;
    }

    // Only an accepted entry takes the old instruction's other parts away:
    // a refused one leaves the whole multi-row box as it was.
    if (!same)
        ResetOtherParts();
    SetMnemonic(NormalizeCoil(text, selector));
    Words() = words;
    SetCoilCode(static_cast<std::uint32_t>(entry->Code));
    SetInnerText(MakeInnerText(*entry, words));
    // The entry is the one TopEntryOf gave, so the box takes that entry's position in a multi-row
    // instruction.
    SetPairPosition(static_cast<std::uint32_t>(entry->PairCoilStatus));
    Operands().CopyFrom(list);
    SetEnteredAsText(false);
    return FinishPlacement(*entry, same);
}

// Keeps the instruction as typed. Its text need not be known to the lookup, as the token's operand
// kind chooses the entry.
int COutputBox::SetInstructionAsText(const CAddressTokenList& tokens, int& index)
{
    index = 0;
    if (tokens.empty() || !tokens[0])
        return 4;
    const int selector = static_cast<int>(Selector());
    const std::string text = TrimBlanks(tokens[0]->Text());
    CoilLookup found;
    // System and space instructions are not kept as text: they go through the strict parser even
    // in a text mode.
    if (LookUpCoilText(text, selector, found) &&
        (found.entry->HeaderDetect == plcdef::COIL_HEADER_SYSTEM || found.entry->HeaderDetect == plcdef::COIL_HEADER_SPACE))
        return ParseInstruction(tokens, index);

    const plcdef::CCoilDetect* entry = TopEntryOf(FindCoil(OperandKindToCoil(tokens[0]->OperandKind()), selector), selector);
    if (entry == nullptr || !FitsProgramText(text))
        return 2;

    const bool same = HoldsInstructionOf(*entry);
    if (same && (PairPosition() == kPairMiddle || PairPosition() == kPairBottom)) {
        COutputBox* top = FindTopPart();
        if (top == nullptr)
            return 2;
        return top->SetInstruction(tokens, index, 0);
    }
    COperandList list(Operands().Context());
    list.SetSelector(Operands().Selector());
    int opIndex = 0;
    const std::span<const std::unique_ptr<CAddressToken>> operandTokens(tokens.data() + 1, tokens.size() - 1);
    // There are no decoded words for a typed text, so the operands are parsed in mode 1 with an
    // empty word list.
    const int s = list.ParseArguments(operandTokens, opIndex, 1, *entry, CodeWords{});
    if (s != 0) {
        index = opIndex + 1;
        return s;
    }

    // Only an accepted entry takes the old instruction's other parts away:
    // a refused one leaves the whole multi-row box as it was.
    if (!same)
        ResetOtherParts();
    SetMnemonic(text);
    // Words of the earlier instruction would no longer match the mnemonic.
    Words().Clear();
    SetCoilCode(static_cast<std::uint32_t>(entry->Code));
    SetInnerText(entry->strInner);
    SetPairPosition(static_cast<std::uint32_t>(entry->PairCoilStatus));
    Operands().CopyFrom(list);
    SetEnteredAsText(true);
    return FinishPlacement(*entry, same);
}

// After the box took the instruction: a re-entered multi-row instruction
// hands it to its lower parts; a new one still needs them made (6).
int COutputBox::FinishPlacement(const plcdef::CCoilDetect& entry, bool same)
{
    // The lower parts of a re-entered instruction still exist, as ResetOtherParts was skipped, so
    // they only need the new content.
    if (same) {
        if (IsMultiRow(entry))
            CopyIntoLowerParts();
        return 0;
    }
    // 6 is not a refusal: the box already holds the instruction, and the caller has to make the
    // lower parts.
    return IsMultiRow(entry) ? 6 : 0;
}

// The instruction token comes first and the operands after it, the order in which SetInstruction
// reads them.
void COutputBox::GetAddressTokens(CAddressTokenList& list, int displayMode) const
{
    std::int32_t kind = CoilToOperandKind(static_cast<std::int32_t>(CoilCode()));
    // A lower row reports the kind of the first coil its entry is paired with. Without an entry or
    // a pair, the kind of its own coil code stays.
    if (PairPosition() == kPairMiddle || PairPosition() == kPairBottom) {
        if (const plcdef::CCoilDetect* e = FindCoil(static_cast<std::int32_t>(CoilCode()), static_cast<int>(Selector()));
            e != nullptr && !e->PairCoil.empty())
            kind = CoilToOperandKind(e->PairCoil[0]);
    }
    AppendToken(list, Mnemonic(), CAddressToken::kInstruction, kind);
    Operands().GetAddressTokens(list, displayMode);
}

} // namespace korveld::ladder
