// Operand texts and values: the members of COperand and COperandList that
// turn typed texts into operand values and back.

#include "ladder/COperand.h"
#include "ladder/COperandList.h"
#include "ladder/DecimalText.h"

#include "ladder/OperandTextSupport.h"
#include "ladder/ProgramTextLimits.h"
#include "plcdef/CFunctionDef.h"
#include "plcdef/NumberText.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>


namespace korveld::ladder {

using namespace operandtext;

namespace {

// A kind number is also a bit position in an argument's bKindMask: kind 4 is tested there as 0x10
// and kind 5 as 0x20. Renumbering a kind would break those tests.
constexpr std::uint32_t kKindWordDevice = 0;
constexpr std::uint32_t kKindByteDevice = 1;
constexpr std::uint32_t kKindWordConstant = 4;
constexpr std::uint32_t kKindByteConstant = 5;
constexpr std::uint32_t kKindBitDevice = 6;
constexpr std::uint32_t kKindPort = 7;

// An empty text passes, and ParseDecimalValue relies on that for a number made only of zeros.
bool IsDecimalDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string_view WithoutLeadingZeros(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == '0')
        ++i;
    s.remove_prefix(i);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Number texts

bool COperand::ParseDecimalValue(std::string_view text, std::uint16_t& out)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Nothing left after the zeros counts as 0, also for an empty text.
    const std::string_view digits = WithoutLeadingZeros(text);
    // At most five digits keep v at 99999 or below, so the sum cannot overflow before the range
    // checks. Leading zeros do not count, so 00065535 is still accepted.
    if (!IsDecimalDigits(digits) || digits.size() > 5)
        return false;
    std::uint32_t v = 0;
    for (char c : digits)
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    if (!negative) {
        if (v > 65535)
            return false;
        out = static_cast<std::uint16_t>(v);
        return true;
    }
    if (v > 32768)
        return false;
    // Two's complement in one word: -1 gives 65535 and -32768 gives 32768. For -0 the difference
    // is 0x10000, which the cast cuts to 0.
    out = static_cast<std::uint16_t>(0x10000u - v);
    return true;
}

bool COperand::ParseHexValue(std::string_view text, std::uint16_t& out)
{
    const std::string_view digits = WithoutLeadingZeros(text);
    // Four hexadecimal digits fill a word exactly, so no range check is needed after the loop. An
    // empty text, or one of zeros only, gives 0.
    if (digits.size() > 4)
        return false;
    std::uint32_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false; // capital letters only, and no H suffix
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    out = static_cast<std::uint16_t>(v);
    return true;
}

std::string COperand::FormatUnsigned(std::uint16_t value)
{
    std::string s(1, ' ');
    AppendDecimal(s, value, 5);
    return s;
}

std::string COperand::FormatSigned(std::uint16_t value)
{
    // A blank where a minus would stand; six places with the sign.
    const int v = static_cast<std::int16_t>(value);
    std::string s(1, v < 0 ? '-' : ' ');
    // The negation is done in int, so 0x8000 becomes 32768 without overflowing.
    AppendDecimal(s, static_cast<std::uint32_t>(v < 0 ? -v : v), 5);
    return s;
}

std::string COperand::FormatHex(std::uint16_t value)
{
    std::string s;
    AppendHex(s, value, 4);
    s += 'H';
    return s;
}

// ---------------------------------------------------------------------------
// Constants

int COperand::SetConstantFromToken(const CAddressToken& token, int mode, std::uint32_t kind)
{
    // All checks come before the first setter, so a refusal with 2 leaves the operand as it was.
    if (token.Kind() == CAddressToken::kDevice)
        return 2;
    std::uint16_t v = 0;
    const bool ok = token.Kind() == CAddressToken::kDecimal ? ParseDecimalValue(token.Text(), v)
                                                            : ParseHexValue(token.Text(), v);
    if (!ok)
        return 2;
    // A byte constant is ORed into the step field of the instruction's
    // second word; a larger value would spill into the bits beside it.
    if (kind == kKindByteConstant && v > kMaxStep)
        return 2;
    // Both forms are made at once, index 0 decimal and index 1 hexadecimal, so a decimal 10 and a
    // hexadecimal A leave the same texts. The names are emptied because an earlier function
    // argument may have set them.
    SetDisplayText(0, FormatUnsigned(v));
    SetDisplayText(1, FormatHex(v));
    SetNameText(0, {});
    SetNameText(1, {});
    SetValueText(0, DisplayText(0));
    SetValueText(1, DisplayText(1));
    SetKind(kind);
    SetValue(v);
    Words().Clear();
    SetEnteredAsText(mode != 0);
    return 0;
}

int COperand::SetWordConstant(const CAddressToken& token, int mode)
{
    return SetConstantFromToken(token, mode, kKindWordConstant);
}

int COperand::SetByteConstant(const CAddressToken& token, int mode)
{
    return SetConstantFromToken(token, mode, kKindByteConstant);
}

// Replaces the value and the display texts but leaves kind, names and code words alone. A value
// that is not a word is cut to its low byte, so 0x1FF becomes 0xFF.
void COperand::SetConstantValue(std::uint16_t value, bool word, bool unsignedForm)
{
    if (!word)
        value &= 0xFF;
    SetValue(value);
    SetDisplayText(0, unsignedForm ? FormatUnsigned(value) : FormatSigned(value));
    SetDisplayText(1, FormatHex(value));
    SetEnteredAsText(false);
}

void COperand::ResetToZero()
{
    SetConstantValue(0, true, false);
    // SetConstantValue does not touch the kind, so it has to be set separately.
    SetKind(kKindWordConstant);
}

// Returns 0 with the value set, 1 when the text is no number and 2 when the number does not fit.
// The first parse only tests the form and its result is dropped; the value comes from the second
// parse.
int COperand::ReadConstantText(std::string_view text, bool hexadecimal, std::uint16_t& value)
{
    std::uint16_t wrapped = 0;
    if (!plcdef::ParseConstantText(text, wrapped, hexadecimal ? 1 : 0))
        return 1;
    // The value is read as the operand's entry reads it: a number beyond a
    // word is refused, never cut to 16 bits, and a minus gives the two's
    // complement that the entry stores. A sign or an H alone is no number.
    std::string_view number = text;
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.front())) != 0)
        number.remove_prefix(1);
    while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())) != 0)
        number.remove_suffix(1);
    if (hexadecimal && !number.empty() && (number.back() == 'H' || number.back() == 'h'))
        number.remove_suffix(1);
    if (std::none_of(number.begin(), number.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return 1;
    if (!(hexadecimal ? plcdef::ParseHexWord(value, number) : plcdef::ParseDecimalWord(value, number)))
        return 2;
    return 0;
}

int COperand::SetConstantText(const std::string& text, bool hexadecimal)
{
    std::uint16_t v = 0;
    if (const int s = ReadConstantText(text, hexadecimal, v); s != 0)
        return s;
    // The kind is not changed here, so the limit depends on what the operand already is. The check
    // stands before the setters, so a refused text changes nothing.
    if (Kind() == kKindByteConstant && v > kMaxStep)
        return 2;
    SetValue(v);
    SetDisplayText(0, FormatUnsigned(v));
    SetDisplayText(1, FormatHex(v));
    return 0;
}

// ---------------------------------------------------------------------------
// Function arguments

int COperand::ParseArgument(const CAddressToken& token, const plcdef::CFunctionArg& argument, int mode)
{
    const std::string text = TrimBlanks(token.Text());
    int status;
    switch (token.Kind()) {
    case CAddressToken::kDecimal: status = ParseNumberArgument(text, argument, false); break;
    case CAddressToken::kHexadecimal: status = ParseNumberArgument(text, argument, true); break;
    case CAddressToken::kDevice: status = ParseDeviceArgument(text, argument, mode); break;
    default: status = 2; break; // an instruction text is no operand
    }
    // The parser chosen above has set the kind, the code words and the display texts. What all
    // arguments share is added only once it has succeeded, so a failure keeps the old names and
    // value texts.
    if (status != 0)
        return status;
    SetNameText(0, argument.strName);
    SetNameText(1, argument.strName);
    SetValueText(0, {});
    SetValueText(1, {});
    SetEnteredAsText(mode != 0);
    return 0;
}

int COperand::ParseNumberArgument(const std::string& text, const plcdef::CFunctionArg& argument, bool hexadecimal)
{
    std::uint16_t v = 0;
    if (!(hexadecimal ? ParseHexValue(text, v) : ParseDecimalValue(text, v)))
        return 2;
    const bool word = (argument.bKindMask & 0x10) != 0;
    const bool byte = (argument.bKindMask & 0x20) != 0;
    std::uint32_t kind;
    // When the argument takes both sizes, the value decides: 200 becomes a byte constant, 300 a
    // word constant. A negative number is already wrapped at this point, so -1 arrives as 65535
    // and becomes a word constant.
    if (word && byte)
        kind = v <= 255 ? kKindByteConstant : kKindWordConstant;
    else if (byte) {
        if (v > 255)
            return 2;
        kind = kKindByteConstant;
    } else if (word)
        kind = kKindWordConstant;
    else
        return 2;
    SetKind(kind);
    SetValue(v);
    Words().Clear();
    SetDisplayText(0, argument.NumberKind == plcdef::SIGNED_NUM ? FormatSigned(v) : FormatUnsigned(v));
    SetDisplayText(1, FormatHex(v));
    return 0;
}

int COperand::ParseDeviceArgument(const std::string& text, const plcdef::CFunctionArg& argument, int mode)
{
    // In a nonzero mode the text is kept as typed and not looked up, so the operand has no kind
    // and no code words. The mask 0xCF covers bits 0 to 3, 6 and 7: the argument must accept at
    // least one kind besides the two constants.
    if (mode != 0) {
        if ((argument.bKindMask & 0xCF) == 0 || !FitsProgramText(text))
            return 2;
        SetDisplayText(0, text);
        SetDisplayText(1, text);
        SetKind(kNoOperand);
        Words().Clear();
        SetEnteredAsText(true);
        return 0;
    }
    const int selector = static_cast<int>(Selector());
    const bool indirectInput = IndirectInputEnabled();
    OperandLookup found;
    if (!LookUpOperandText(text, selector, indirectInput, found))
        return 2;
    // The kind found is tested as a bit, so a bit device (kind 6) needs 0x40 in the mask. No
    // member has been set yet, so a refusal leaves the operand unchanged.
    if ((argument.bKindMask & (1u << found.kind)) == 0)
        return 2;
    const std::string normal = NormalizeOperand(found.text, selector);
    SetDisplayText(0, normal);
    SetDisplayText(1, normal);
    SetKind(found.kind);
    SetDescriptorCode(found.code);
    Words() = found.words;
    SetEnteredAsText(false);
    return 0;
}

// A fixed argument takes no typed text and shows only its name. The name also goes into the value
// texts, because Draw() prints those instead of the names while monitoring.
void COperand::SetFixedArgument(const plcdef::CFunctionArg& argument)
{
    SetDisplayText(0, {});
    SetDisplayText(1, {});
    SetNameText(0, argument.strName);
    SetNameText(1, argument.strName);
    SetValueText(0, argument.strName);
    SetValueText(1, argument.strName);
    SetKind(kNoOperand);
}

// Display mode 1 picks the hexadecimal text and any other mode the decimal one. A device keeps its
// token kind in both modes.
void COperand::GetAddressToken(CAddressTokenList& list, int displayMode) const
{
    const std::uint32_t k = Kind();
    std::uint32_t tokenKind;
    if (k <= 3 || k == kKindBitDevice || k == kKindPort)
        tokenKind = CAddressToken::kDevice;
    else
        tokenKind = displayMode == 1 ? CAddressToken::kHexadecimal : CAddressToken::kDecimal;
    AppendToken(list, DisplayText(displayMode == 1 ? 1 : 0), tokenKind);
}

// ---------------------------------------------------------------------------
// Operand list

int COperandList::ParseArguments(std::span<const std::unique_ptr<CAddressToken>> tokens, int& index, int mode,
                                 const plcdef::CCoilDetect& entry, const CodeWords& words)
{
    Clear();
    // On failure, index tells where the fault lies: the position of the operand, or -1 when it
    // concerns the function as a whole (no number, no definition or too few texts).
    index = 0;
    const int type = entry.ArgumentType;
    // A type without arguments, or one out of range, succeeds with an empty list, and the tokens
    // are not looked at.
    if (type == plcdef::COIL_ARGUMENT_NON || type < 0 || type > plcdef::COIL_ARGUMENT_FUNC)
        return 0;

    int status = 0;
    if (type != plcdef::COIL_ARGUMENT_FUNC) {
        if (tokens.empty()) {
            status = 4;
        } else {
            EnsureMinimumSlots();
            COperand& op = *Operand(0);
            status = type == plcdef::COIL_ARGUMENT_TC ? op.SetWordConstant(*tokens[0], mode)
                                                      : op.SetByteConstant(*tokens[0], mode);
            if (status == 0)
                SetOperandsInUse(1);
            else
                op.Clear();
        }
        EnsureMinimumSlots();
        return status;
    }

    // Function arguments, from the definition of the function number.
    if (words.Empty()) {
        index = -1;
        EnsureMinimumSlots();
        return 2;
    }
    const plcdef::CFunctionDef* def = FindFunctionDef(words[0], static_cast<int>(Selector()));
    if (def == nullptr) {
        index = -1;
        EnsureMinimumSlots();
        return 2;
    }
    // A configuration line can give fewer argument records than nArgSize;
    // only the records that exist are ever read.
    const std::size_t records = def->ptraryArgument.size();
    // With nArgSize 2 and 3 records, two operands are typed and the third is fixed; with nArgSize
    // 3 and 2 records, two are typed. A negative nArgSize counts as 0, and tokens beyond the typed
    // ones are ignored.
    const std::size_t typed = std::min<std::size_t>(def->nArgSize < 0 ? 0 : def->nArgSize, records);
    if (tokens.size() < typed) {
        index = -1;
        EnsureMinimumSlots();
        return 4;
    }
    // Slots must exist for the fixed records too, since both loops below dereference Operand(i)
    // without a check.
    while (SlotCount() < records)
        AppendSlot();
    for (std::size_t i = 0; i < typed; ++i) {
        const int s = Operand(i)->ParseArgument(*tokens[i], def->ptraryArgument[i], mode);
        if (s != 0) {
            // One refused operand empties the whole list, so no half-parsed set of arguments
            // remains.
            Clear();
            index = static_cast<int>(i);
            return s;
        }
    }
    // Only the typed operands count as in use. The fixed ones behind them therefore give no
    // address tokens and no monitor addresses.
    SetOperandsInUse(static_cast<std::uint32_t>(typed));
    for (std::size_t i = typed; i < records; ++i)
        Operand(i)->SetFixedArgument(def->ptraryArgument[i]);
    EnsureMinimumSlots();
    // Symbols already in the list are given their new kind before others are appended, so symbol i
    // matches entry i of waryArgInter.
    for (std::size_t i = 0; i < def->waryArgInter.size(); ++i) {
        if (i < SymbolCount())
            Symbol(i).SetKind(def->waryArgInter[i]);
        else
            AppendSymbol(def->waryArgInter[i]);
    }
    return 0;
}

void COperandList::GetAddressTokens(CAddressTokenList& list, int displayMode) const
{
    for (std::uint32_t i = 0; i < OperandsInUse(); ++i)
        if (const COperand* op = Operand(i))
            op->GetAddressToken(list, displayMode);
}

} // namespace korveld::ladder
