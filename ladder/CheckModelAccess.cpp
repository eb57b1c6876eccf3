/*
 * Works out the build code and words of a cell, box or operand for selector 2. With an address
 * map, the element's text is exchanged for the map's value and that is looked up; without one,
 * only elements entered as text are looked up, and the others keep the codes they have. SetBuild
 * is called only after every step has succeeded, so a false result leaves the element's build
 * values as they were.
 */
#include "ladder/CheckModelAccess.h"

#include "ladder/OperandTextSupport.h"
#include "plcdef/CFunctionDef.h"
#include "plcdef/OperandDescriptor.h"

#include <memory>
#include <span>
#include <vector>

namespace korveld::ladder::checkaccess {

using namespace operandtext;

namespace {

constexpr int kTarget = 2;

// Timers, counters and counter resets agree with their extension forms.
std::uint32_t CodeFamily(std::uint32_t code)
{
    // Lets ConvertMnemonic accept an entry with COIL_CODE_EX_T for a box that holds COIL_CODE_T,
    // and the other way round.
    switch (code) {
    case plcdef::COIL_CODE_EX_T: return plcdef::COIL_CODE_T;
    case plcdef::COIL_CODE_EX_C: return plcdef::COIL_CODE_C;
    case plcdef::COIL_CODE_EX_CR: return plcdef::COIL_CODE_CR;
    default: return code;
    }
}

// The value of a key in the map; null when no pair has it.
const std::string* Replacement(const AddressMap& map, const std::string& key)
{
    return map(key);
}

bool ConvertMnemonic(COutputBox& box, const std::string& text)
{
    CoilLookup found;
    if (!LookUpCoilText(text, kTarget, found))
        return false;
    const plcdef::CCoilDetect* entry = found.entry;
    const auto position = static_cast<std::int32_t>(box.PairPosition());
    // The text may lead to the entry of another part of a paired instruction. The part that
    // belongs in this box is then the first of the entry's PairCoil codes whose position equals
    // the box's; the words found with the text stay in use.
    if (entry->PairCoilStatus != position) {
        const plcdef::CCoilDetect* part = nullptr;
        for (std::uint16_t code : entry->PairCoil) {
            const plcdef::CCoilDetect* e = FindCoil(code, kTarget);
            if (e != nullptr && e->PairCoilStatus == position) {
                part = e;
                break;
            }
        }
        if (part == nullptr)
            return false;
        entry = part;
    }
    // A replacement may change the device but not the sort of instruction. A box with
    // COIL_CODE_SPACE has no code to agree with and takes any entry.
    if (box.CoilCode() != plcdef::COIL_CODE_SPACE &&
        CodeFamily(static_cast<std::uint32_t>(entry->Code)) != CodeFamily(box.CoilCode()))
        return false;
    CodeWords words = found.words;
    if (entry->HeaderDetect == plcdef::COIL_HEADER_FUNCTION) {
        // A function needs three words: its number, the modifier taken from the text, and SoftHard
        // of its definition (0 when there is none). A look-up that gave only the number is padded
        // first, because Set does not raise the word count.
        while (words.Size() < 3)
            words.PushBack(0);
        words.Set(1, static_cast<std::uint16_t>(COutputBox::GetModifierCode(text, *entry)));
        const plcdef::CFunctionDef* def = FindFunctionDef(words[0], static_cast<int>(box.Selector()));
        words.Set(2, static_cast<std::uint16_t>(def ? def->SoftHard : 0));
    }
    box.SetBuild(text, static_cast<std::uint32_t>(entry->Code), words);
    return true;
}

bool ResolveOperandText(COperand& op, const std::string& text)
{
    OperandLookup found;
    // At build an indirect descriptor always gives an indirect kind, and the
    // argument's mask is the encoder's to test.
    if (!LookUpOperandText(text, kTarget, true, false, found))
        return false;
    op.SetBuild(found.kind, found.code, found.words);
    return true;
}

} // namespace

int FunctionClass(std::uint16_t number, int selector)
{
    const plcdef::CFunctionDef* def = FindFunctionDef(number, selector);
    // An unknown number gets the ordinary class, so callers need no separate test for it.
    return def ? def->nClass : plcdef::kClassNon;
}

bool HasFunctionOfClass(int cls, int selector)
{
    return FindFunctionOfClass(cls, selector) != nullptr;
}

int CoilHeaderDetect(std::uint32_t code, int selector)
{
    const plcdef::CCoilDetect* e = FindCoil(static_cast<std::int32_t>(code), selector);
    return e ? e->HeaderDetect : -1;
}

bool ResolveCell(CContactCell& cell, const AddressMap& map)
{
    const std::string& text = cell.OperandText();
    // A line or an empty cell names no device: nothing to replace or look
    // up, it keeps its own codes (no look-up can take an empty text).
    if (text.empty() || (!map && !cell.EnteredAsText())) {
        // The element's own codes are copied to the build side, so that build values are set for
        // unchanged elements too.
        cell.SetBuild(cell.ContactCode(), cell.Words());
        return true;
    }
    const std::string* lookUp = &text;
    // With a map, every cell that has a text must be found in it, whether entered as text or not;
    // a missing pair fails the cell.
    if (map) {
        lookUp = Replacement(map, text);
        if (lookUp == nullptr)
            return false;
    }
    ContactLookup found;
    if (!LookUpContactText(*lookUp, kTarget, found))
        return false;
    cell.SetBuild(found.code, found.words);
    return true;
}

bool ResolveBox(COutputBox& box, const AddressMap& map)
{
    const std::string& mnemonic = box.Mnemonic();
    if (map) {
        const int header = CoilHeaderDetect(box.CoilCode(), kTarget);
        // These instructions, and a box without a mnemonic, are not looked up in the map. They
        // pass with their own codes, where a missing pair would otherwise fail them.
        if (header == plcdef::COIL_HEADER_FUNCTION || header == plcdef::COIL_HEADER_SYSTEM || mnemonic.empty()) {
            box.SetBuild(mnemonic, box.CoilCode(), box.Words());
            return true;
        }
        const std::string* value = Replacement(map, mnemonic);
        return value != nullptr && ConvertMnemonic(box, *value);
    }
    // Without a map the header type does not matter: a function entered as text goes through
    // ConvertMnemonic as well.
    if (!box.EnteredAsText() || mnemonic.empty()) {
        box.SetBuild(mnemonic, box.CoilCode(), box.Words());
        return true;
    }
    return ConvertMnemonic(box, mnemonic);
}

bool ResolveOperand(COutputBox& box, int k, const AddressMap& map)
{
    COperand* op = box.Operands().Operand(static_cast<std::size_t>(k));
    if (op == nullptr)
        return false;
    // Constants name no device, so this test stands before the map's; otherwise a constant would
    // fail for want of a pair.
    if (op->Kind() == 4 || op->Kind() == 5) {
        op->SetBuild(op->Kind(), op->DescriptorCode(), op->Words());
        return true;
    }
    const std::string& text = op->DisplayText(0);
    if (map) {
        // The operand's display text is the key, so the map must hold texts in that same form.
        const std::string* value = Replacement(map, text);
        return value != nullptr && ResolveOperandText(*op, *value);
    }
    if (!op->EnteredAsText()) {
        op->SetBuild(op->Kind(), op->DescriptorCode(), op->Words());
        return true;
    }
    return ResolveOperandText(*op, text);
}

} // namespace korveld::ladder::checkaccess
