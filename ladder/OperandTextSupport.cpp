/*
 * Resolves device texts to configuration codes and location words, and passes the smaller kind and
 * function questions on to the configuration list. Each look-up asks the list for a descriptor and
 * its values, refuses values too wide for their code fields, and copies the rest into CodeWords.
 * The selector goes unchanged to the list and picks the configuration. Results count only when a
 * look-up returns true, since a refused value operand has already written part of its output.
 */
#include "ladder/OperandTextSupport.h"

#include "platform/CodePage.h"
#include "platform/Settings.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandKind.h"
#include "plcdef/OperandRules.h"

namespace korveld::ladder::operandtext {

namespace {

const plcdef::CPlcConfigList& List()
{
    return plcdef::PlcConfigList();
}

// Whether every encoded location value fits the width of its code field (the
// encoder ORs values in unclipped, so a wider value would change the bits
// beside its field). A configuration line may allow digits its field cannot hold.
bool ValuesFit(plcdef::TableKind kind, const plcdef::COperandDescriptor& d, const plcdef::LocationValues& values)
{
    const bool extension = plcdef::rules::IsExtension(kind, d);
    // Runs apart from i, because a record with a negative maxValue takes no value from the list.
    std::size_t j = 0;
    for (std::size_t i = 0; i < plcdef::kLocationCount; ++i) {
        const plcdef::LocationRecord& rec = d.Location[i];
        if (rec.maxValue < 0)
            continue;
        // Records left without a value are not checked, so a short list passes if the values it
        // has fit.
        if (j >= values.size())
            break;
        std::int32_t v = values[j];
        if (j == 0 && extension)
            v -= 4;
        // Advanced before the width test, so a value without a field of its own still uses up its
        // place and the next record gets the right one.
        ++j;
        if (rec.width < 0)
            continue;
        // Width 4 takes 0 to 15. An extension number of 3 has become -1 and is refused here. The
        // limit of 31 keeps the shift inside a signed 32-bit value.
        if (v < 0 || (rec.width < 31 && v >= (std::int32_t{1} << rec.width)))
            return false;
    }
    return true;
}

CodeWords ToWords(const plcdef::LocationValues& values)
{
    CodeWords w;
    for (std::uint16_t v : values)
        w.PushBack(v);
    return w;
}

} // namespace

std::string TrimBlanks(std::string_view text)
{
    return std::string(plcdef::rules::TrimBlanks(text));
}

std::string UpperCase(std::string_view text)
{
    // A text typed into a cell may hold double-byte characters, whose trail
    // bytes must not change.
    return platform::UpperCaseCharacters(text);
}

bool IndirectInputEnabled()
{
    return platform::SettingsStore().Number("EnableIndirectInput", 1) != 0;
}

bool LookUpContactText(const std::string& text, int selector, ContactLookup& out)
{
    plcdef::LocationValues values;
    const plcdef::CContactDetect* d = List().ContactTextToOpcode(text, values, selector);
    if (d == nullptr || !ValuesFit(plcdef::TableKind::Contact, *d, values))
        return false;
    out.code = static_cast<std::uint32_t>(d->Code);
    out.words = ToWords(values);
    out.normalized = List().NormalizeContactText(text, selector);
    return true;
}

bool LookUpCoilText(const std::string& text, int selector, CoilLookup& out)
{
    plcdef::LocationValues values;
    const plcdef::CCoilDetect* d = List().CoilTextToOpcode(text, values, selector);
    if (d == nullptr || !ValuesFit(plcdef::TableKind::Coil, *d, values))
        return false;
    // This is the list's own descriptor, not a copy, so the caller must not change or free it.
    out.entry = d;
    out.words = ToWords(values);
    return true;
}

bool LookUpOperandText(const std::string& text, int selector, bool indirectKinds, bool upperRetry, OperandLookup& out)
{
    const plcdef::CPlcConfigList& list = List();
    plcdef::LocationValues values;
    if (const plcdef::CValueArgument* d = list.ValueTextToOpcode(text, values, selector)) {
        const bool indirect = indirectKinds && d->AccessMethod == plcdef::VALUE_ARG_INDIRECT;
        const std::uint16_t third = values.size() > 2 ? values[2] : 0;
        // The third value of the word/byte views is the W/H/L suffix; any
        // value other than W picks one byte of the word.
        const bool byteView = d->LocationAppend != plcdef::VALUE_ARG_LOCATION_STRAIGHT && third != 0;
        // A direct word gives 0, a direct byte view 1, an indirect word 2, and an indirect byte
        // view 1 + 2 = 3.
        out.kind = (byteView ? 1u : 0u) + (indirect ? 2u : 0u);
        out.text = text;
        if (upperRetry) {
            const std::string upper = UpperCase(text);
            // Kept apart from values, so that when the upper-case form is unknown the first
            // descriptor, values and text stand as they were.
            plcdef::LocationValues upperValues;
            if (const plcdef::CValueArgument* u = list.ValueTextToOpcode(upper, upperValues, selector)) {
                d = u;
                values = upperValues;
                out.text = upper;
            }
        }
        // Tested after the retry, so the check covers the descriptor and values that are really
        // returned. A misfit ends the look-up here; the bit and port tables are not tried.
        if (!ValuesFit(plcdef::TableKind::Value, *d, values))
            return false;
        out.code = static_cast<std::uint32_t>(d->Code);
        out.words = ToWords(values);
        return true;
    }
    if (const plcdef::CBitArgument* d = list.BitTextToOpcode(text, values, selector)) {
        if (!ValuesFit(plcdef::TableKind::Bit, *d, values))
            return false;
        // Replaces the whole result at once, and only after the check, so a refused bit or port
        // operand leaves the caller's structure as it was.
        out = {6, static_cast<std::uint32_t>(d->Code), ToWords(values), text};
        return true;
    }
    if (const plcdef::CPortArgument* d = list.PortTextToOpcode(text, values, selector)) {
        if (!ValuesFit(plcdef::TableKind::Port, *d, values))
            return false;
        out = {7, static_cast<std::uint32_t>(d->Code), ToWords(values), text};
        return true;
    }
    return false;
}

std::string NormalizeOperand(const std::string& text, int selector)
{
    return List().NormalizeOperandText(text, selector);
}

std::string NormalizeCoil(const std::string& text, int selector)
{
    return List().NormalizeCoilText(text, selector);
}

std::string CoilModifierText(int modifier)
{
    return plcdef::CPlcConfigList::GetCoilModifierText(modifier);
}

const plcdef::CCoilDetect* FindCoil(std::int32_t code, int selector)
{
    return List().FindCoilKind(code, selector);
}

const plcdef::CFunctionDef* FindFunctionDef(std::int32_t number, int selector)
{
    // The list answers with a reference, so this pointer is never null, whereas the look-up by
    // class passes on whatever pointer the list gives.
    return &List().FindFunction(number, selector);
}

const plcdef::CFunctionDef* FindFunctionOfClass(std::int32_t cls, int selector)
{
    return List().FindFunctionByClass(cls, selector);
}

// Takes no selector: the mapping between operand kinds and coil codes does not depend on the
// chosen configuration.
std::int32_t OperandKindToCoil(std::int32_t operandKind)
{
    return plcdef::OperandKindToCoilCode(operandKind);
}

std::int32_t CoilToOperandKind(std::int32_t coilCode)
{
    return plcdef::CoilCodeToOperandKind(coilCode);
}

} // namespace korveld::ladder::operandtext
