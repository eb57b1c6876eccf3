/*
 * Holds the state and rules of the coil input dialog apart from its controls. SetData loads the
 * tokens into entries_, where entry 0 is the coil or box and the next three its arguments;
 * InitDialog and then FirstShow prepare the fields from them. Changes of address or kind go
 * through AnalyseCoilText, which sets the argument count and the forms open to each argument. OnOk
 * checks the texts and writes them back to entries_, from which GetData builds the accepted token
 * list.
 */
#include "editor/CoilInputLogic.h"

#include "editor/EditorStrings.h"
#include "ladder/COperand.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/NumberText.h"
#include "plcdef/OperandDescriptor.h"
#include "plcdef/OperandKind.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace korveld::editor {

namespace {

std::string TrimBlanks(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Blanks trimmed and leading zeros dropped (one zero kept for zero itself).
std::string TrimNumber(const std::string& s)
{
    std::string t = TrimBlanks(s);
    const auto nz = t.find_first_not_of('0');
    if (nz == std::string::npos)
        return t.empty() ? t : "0";
    return t.substr(nz);
}

std::string Format(const char* fmt, unsigned v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

std::string FormatSigned(int v)
{
    return std::to_string(v);
}

// Hexadecimal digits only, below 256: the byte field of the instruction.
bool ParseHexByteStrict(std::uint8_t& out, const std::string& text)
{
    const std::string t = TrimBlanks(text);
    // Four digits at most keep v below 65536, so it can't overflow. "00FF" passes as 255, while
    // "100" is refused as 256.
    if (t.empty() || t.size() > 4)
        return false;
    unsigned v = 0;
    for (char c : t) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                       : std::toupper(c) - 'A' + 10);
    }
    if (v > 255)
        return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

std::string StripHexSuffix(const std::string& text, int kind)
{
    std::string t = TrimBlanks(text);
    // Only a hexadecimal entry loses the suffix, so "1Fh" of kind 2 becomes "1F"; in other kinds a
    // final h is part of the text.
    if (kind == 2 && !t.empty() && (t.back() == 'h' || t.back() == 'H'))
        t.pop_back();
    return t;
}

// Kinds 0, 1 and 2 are the same numbers as the forms A, D and H; any other kind selects no form.
int FormOfKind(int kind)
{
    return kind >= 0 && kind <= 2 ? kind : kFormNone;
}

plcdef::CPlcConfigList& Config()
{
    return plcdef::PlcConfigList();
}

// Looks at the coil itself and then at the coils it is paired with, one level deep, so a coil that
// only hands a step operand on is found too. A null coil, from a text that names none, gives
// false.
bool HoldsStepByte(const plcdef::CCoilDetect* coil)
{
    if (coil == nullptr)
        return false;
    if (coil->ArgumentType == plcdef::COIL_ARGUMENT_SSR)
        return true;
    for (std::uint16_t code : coil->PairCoil) {
        const plcdef::CCoilDetect* part = Config().FindCoilKind(code, 0);
        if (part != nullptr && part->ArgumentType == plcdef::COIL_ARGUMENT_SSR)
            return true;
    }
    return false;
}

} // namespace

CoilInputLogic::CoilInputLogic()
{
    // Items of the kind box count from 1 into this list, with 0 for no kind, as SelectedCode and
    // FunctionItem assume.
    Config().GetCoilKindNames(coilKinds, selector_);
}

void CoilInputLogic::SetData(int addressMode, int radix, const ladder::CAddressTokenList& texts, int column, int line)
{
    addressMode_ = addressMode;
    radix_ = radix;
    column_ = column;
    line_ = line;
    for (std::size_t i = 0; i < entries_.size() && i < texts.size(); ++i) {
        if (!texts[i])
            continue;
        entries_[i].text = texts[i]->Text();
        entries_[i].kind = static_cast<int>(texts[i]->Kind());
        entries_[i].value = texts[i]->OperandKind();
    }
}

ladder::CAddressTokenList CoilInputLogic::GetData() const
{
    ladder::CAddressTokenList list;
    // Entries past argumentCount_ may still hold text from an earlier instruction, so they stay
    // out of the list.
    for (int i = 0; i <= argumentCount_; ++i) {
        const CoilEntry& e = entries_[static_cast<std::size_t>(i)];
        // The box's own text is the instruction token of the document's lists.
        const auto kind = i == 0 ? ladder::CAddressToken::kInstruction : static_cast<std::uint32_t>(e.kind);
        ladder::AppendToken(list, e.text, kind, i == 0 ? e.value : ladder::CAddressToken::kUnknownOperandKind);
    }
    return list;
}

int CoilInputLogic::FunctionItem() const
{
    for (std::size_t i = 0; i < coilKinds.size(); ++i)
        if (coilKinds[i].code == plcdef::COIL_CODE_FUNCTION)
            return static_cast<int>(i) + 1;
    return -1;
}

int CoilInputLogic::SelectedCode() const
{
    if (kindSelection <= 0 || static_cast<std::size_t>(kindSelection) > coilKinds.size())
        return -1;
    return coilKinds[static_cast<std::size_t>(kindSelection - 1)].code;
}

void CoilInputLogic::InitDialog()
{
    kindBoxShown = addressMode_ == 1;
    FillFromEntries();
    AnalyseCoilText();
    okEnabled = !addressText.empty();
}

void CoilInputLogic::FillFromEntries()
{
    for (CoilEntry& e : entries_)
        e.text = TrimBlanks(e.text);
    addressText = entries_[0].text;
    kindSelection = 0;
    if (addressMode_ == 1) {
        const int code = plcdef::OperandKindToCoilCode(entries_[0].value);
        for (std::size_t i = 0; i < coilKinds.size(); ++i)
            if (coilKinds[i].code == code)
                kindSelection = static_cast<int>(i) + 1;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const CoilEntry& e = entries_[i + 1];
        argumentText[i] = StripHexSuffix(e.text, e.kind);
        form[i] = FormOfKind(e.kind);
        addressChosen_[i] = e.kind == 0;
    }
    // With the text marked as analysed, the AnalyseCoilText call in InitDialog does its work in
    // mode 0 only while forceAnalysis_ is set; FirstShow clears that flag.
    lastAnalysedText_ = entries_[0].text;
}

CoilField CoilInputLogic::FirstShow()
{
    firstShow_ = false;
    forceAnalysis_ = false;
    switch (column_) {
    case 12: focus = CoilField::Argument1; break;
    case 13: focus = CoilField::Argument2; break;
    case 14: focus = CoilField::Argument3; break;
    default: focus = CoilField::Address; break;
    }
    return focus;
}

void CoilInputLogic::AnalyseCoilText()
{
    const std::string& text = addressText;
    // Nothing is redone for the same text, except that in mode 1 a new choice in the kind box
    // counts as a change as well. Skipping matters because a full pass resets the argument forms.
    if (text == lastAnalysedText_ && !forceAnalysis_ &&
        (addressMode_ == 0 || kindSelection == lastKindSelection_))
        return;
    const int n = Config().FunctionTextToNumber(text, selector_);
    // A result of -1 means the text names no function, so at most one argument remains, and only
    // for argument type 1. In mode 0 the text decides the type, in mode 1 the kind box.
    if (n == -1) {
        instructionLabel.clear();
        instructionLabelShown = false;
        argumentLabel = {};
        symbolCode = {-1, -1};
        entries_[0].value = 0;
        entries_[0].kind = 3;
        int c = 0;
        if (addressMode_ == 0) {
            c = Config().GetCoilArgumentTypeOfText(text, selector_);
        } else {
            const int code = SelectedCode();
            c = code < 0 || kindSelection == FunctionItem() ? 0 : Config().GetCoilArgumentType(code, selector_);
        }
        if (c < 0)
            c = 0;
        SetArgumentCount(c == 1 ? 1 : 0);
        if (c == 1)
            SetClass(0, 1);
    } else {
        const plcdef::CFunctionDef& d = Config().FindFunction(n, selector_);
        entries_[0].value = kFunctionValue;
        entries_[0].kind = 0;
        instructionLabel = "-( " + d.strMnemonic + " )-";
        instructionLabelShown = true;
        argumentLabel = {};
        for (std::size_t i = 0; i < 3 && i < d.ptraryArgument.size(); ++i)
            argumentLabel[i] = d.ptraryArgument[i].strName;
        if (d.waryArgInter.size() > 2) {
            symbolCode = {-1, -1};
        } else {
            symbolCode[0] = !d.waryArgInter.empty() ? d.waryArgInter[0] : -1;
            symbolCode[1] = d.waryArgInter.size() > 1 ? d.waryArgInter[1] : -1;
        }
        const int count = std::clamp(d.nArgSize, 0, 3);
        // The count must be set first: SetArgumentCount enables all three forms of an argument in
        // use, and SetClass then narrows them.
        SetArgumentCount(count);
        for (int i = 0; i < count; ++i) {
            const auto* r = d.Argument(static_cast<std::size_t>(i));
            const std::uint8_t mask = r ? r->bKindMask : 0;
            // Bits 0x30 stand for constants and the other six for addresses. A mask of 0x11 has
            // both and gives class 2, 0x40 gives class 0, 0x10 class 1, and 0 gives class 3, which
            // disables all forms.
            const bool address = (mask & 0xCF) != 0;
            const bool constant = (mask & 0x30) != 0;
            SetClass(i, address && constant ? 2 : address ? 0 : constant ? 1 : 3);
        }
        // A function text pulls the kind box to the function item, overriding what OnKindSelected
        // stored. It happens before lastKindSelection_ is saved, so the next call doesn't take it
        // for a new choice.
        if (addressMode_ == 1 && FunctionItem() > 0)
            kindSelection = FunctionItem();
    }
    lastAnalysedText_ = text;
    lastKindSelection_ = kindSelection;
}

void CoilInputLogic::SetArgumentCount(int n)
{
    argumentCount_ = n;
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool on = i < n;
        groupEnabled[k] = on;
        aEnabled[k] = dEnabled[k] = hEnabled[k] = on;
        if (on) {
            const CoilEntry& e = entries_[k + 1];
            // The text is taken from the entry, which OnArgumentChanged and OnForm keep up to
            // date, so typed arguments survive a new analysis of the address.
            argumentText[k] = StripHexSuffix(e.text, e.kind);
            form[k] = FormOfKind(e.kind);
        } else {
            form[k] = kFormNone;
        }
    }
}

void CoilInputLogic::SetClass(int i, int cls)
{
    const auto k = static_cast<std::size_t>(i);
    CoilEntry& e = entries_[k + 1];
    switch (cls) {
    case 0:
        e.kind = 0;
        form[k] = kFormA;
        aEnabled[k] = true;
        dEnabled[k] = hEnabled[k] = false;
        break;
    case 1:
        e.kind = lastNumberForm_[k] == 2 ? 2 : 1;
        form[k] = e.kind;
        aEnabled[k] = false;
        dEnabled[k] = hEnabled[k] = true;
        break;
    case 2:
        // While forceAnalysis_ is set, the kind that came with the data is kept, and 3 becomes an
        // address. Later the last choice decides: address if that was picked, else the last number
        // form.
        if (forceAnalysis_)
            e.kind = e.kind == 3 ? 0 : e.kind;
        else
            e.kind = addressChosen_[k] ? 0 : lastNumberForm_[k];
        // With no usable kind, the second and third arguments start in D or H by radix_; the first
        // keeps the form SetArgumentCount gave it.
        if (e.kind >= 0 && e.kind <= 2)
            form[k] = e.kind;
        else if (i > 0)
            form[k] = radix_ == 0 ? kFormD : kFormH;
        aEnabled[k] = dEnabled[k] = hEnabled[k] = true;
        break;
    default:
        form[k] = kFormNone;
        aEnabled[k] = dEnabled[k] = hEnabled[k] = false;
        break;
    }
}

const plcdef::CFunctionDef* CoilInputLogic::CurrentFunction() const
{
    const int n = Config().FunctionTextToNumber(addressText, selector_);
    return n == -1 ? nullptr : &Config().FindFunction(n, selector_);
}

std::string CoilInputLogic::ConvertToDecimal(int i, const std::string& text) const
{
    const std::string t = TrimNumber(text);
    const plcdef::CFunctionDef* def = CurrentFunction();
    // Without a function the argument is read as a word: "1F" becomes "00031". Text that doesn't
    // parse comes back trimmed, not converted.
    if (def == nullptr) {
        std::uint16_t w = 0;
        return plcdef::ParseHexWord(w, t) ? Format("%05d", w) : t;
    }
    const plcdef::CFunctionArg* r = def->Argument(static_cast<std::size_t>(i));
    if (r == nullptr)
        return t;
    if ((r->bKindMask & 0x10) != 0) {
        std::uint16_t w = 0;
        if (r->NumberKind == plcdef::NON_FIXED_NUM || !plcdef::ParseHexWord(w, t))
            return t;
        // A signed argument is written with its sign, the same 16-bit value.
        return r->NumberKind == plcdef::UNSIGNED_NUM ? Format("%05u", w) : FormatSigned(static_cast<std::int16_t>(w));
    }
    // A signed byte takes its sign from bit 7: "FF" gives "00255" for an unsigned argument and
    // "-1" for a signed one.
    if ((r->bKindMask & 0x20) != 0) {
        std::uint8_t b = 0;
        if (r->NumberKind == plcdef::NON_FIXED_NUM || !ParseHexByteStrict(b, t))
            return t;
        return r->NumberKind == plcdef::UNSIGNED_NUM ? Format("%05u", b) : FormatSigned(static_cast<std::int8_t>(b));
    }
    return t;
}

std::string CoilInputLogic::ConvertToHex(int i, const std::string& text) const
{
    const std::string t = TrimNumber(text);
    const plcdef::CFunctionDef* def = CurrentFunction();
    const plcdef::CFunctionArg* r = def ? def->Argument(static_cast<std::size_t>(i)) : nullptr;
    // The word rule covers both a coil without a function and a word argument. Bytes are padded to
    // four digits as well, so 255 becomes "00FF" in either case.
    if (def == nullptr || (r != nullptr && (r->bKindMask & 0x10) != 0)) {
        std::uint16_t w = 0;
        return plcdef::ParseDecimalWord(w, TrimBlanks(text)) ? Format("%04X", w) : t;
    }
    if (r != nullptr && (r->bKindMask & 0x20) != 0) {
        std::uint8_t b = 0;
        return plcdef::ParseDecimalByte(b, TrimBlanks(text)) ? Format("%04X", b) : t;
    }
    return t;
}

void CoilInputLogic::OnAddressChanged(const std::string& text)
{
    addressText = text;
    // While forceAnalysis_ is set, a change of text is only stored, unless it empties the field;
    // the analysis starts to follow the text after FirstShow.
    if (!forceAnalysis_ || text.empty())
        AnalyseCoilText();
    okEnabled = !addressText.empty();
}

void CoilInputLogic::OnKindSelected(int item)
{
    kindSelection = item;
    AnalyseCoilText();
}

void CoilInputLogic::OnArgumentChanged(int i, const std::string& text)
{
    argumentText[static_cast<std::size_t>(i)] = text;
    entries_[static_cast<std::size_t>(i) + 1].text = text;
}

void CoilInputLogic::OnForm(int i, ArgumentForm f)
{
    const auto k = static_cast<std::size_t>(i);
    CoilEntry& e = entries_[k + 1];
    switch (f) {
    case kFormA:
        addressChosen_[k] = true;
        e.kind = 0;
        form[k] = kFormA;
        break;
    case kFormD:
        // The conversion must see the old kind and the old lastNumberForm_, so it runs before both
        // are set. The second and third arguments also convert on the way from H through A to D,
        // where "001F" becomes "00031"; the first converts only straight from H.
        if (e.kind == 2 || (i > 0 && e.kind == 0 && lastNumberForm_[k] == 2))
            argumentText[k] = ConvertToDecimal(i, argumentText[k]);
        lastNumberForm_[k] = 1;
        e.kind = 1;
        form[k] = kFormD;
        addressChosen_[k] = false;
        break;
    case kFormH:
        if (e.kind == 1 || (i > 0 && e.kind == 0 && lastNumberForm_[k] == 1))
            argumentText[k] = ConvertToHex(i, argumentText[k]);
        lastNumberForm_[k] = 2;
        e.kind = 2;
        form[k] = kFormH;
        addressChosen_[k] = false;
        break;
    case kFormNone: break;
    }
    e.text = argumentText[k];
}

void CoilInputLogic::NormaliseAddressText()
{
    // In mode 1 only a function's text is normalised here; other texts are left as typed. An empty
    // result leaves the text unchanged too, and in mode 0 OnOk then refuses it.
    if (addressMode_ != 0 && kindSelection != FunctionItem())
        return;
    const std::string c = Config().NormalizeCoilText(addressText, selector_);
    if (!c.empty())
        addressText = c;
}

bool CoilInputLogic::Fail(CoilField field, std::uint32_t messageId)
{
    // An id of 0 only moves the focus, without a message. The fixed false lets a check return the
    // call directly.
    if (messageId != 0)
        platform::ShowMessage(messageId);
    focus = field;
    return false;
}

bool CoilInputLogic::MatchArgumentKind(const std::string& text, std::uint8_t mask) const
{
    plcdef::LocationValues values;
    int k = -1;
    if (const plcdef::CValueArgument* v = Config().ValueTextToOpcode(text, values, selector_)) {
        const bool indirect = v->AccessMethod == plcdef::VALUE_ARG_INDIRECT;
        const int third = values.size() > 2 ? values[2] : 0;
        // A byte form (third location value 1 or 2) names a byte of the word;
        // other values of the RELAY and EX_TC forms count as the word itself.
        const bool byte = v->LocationAppend != plcdef::VALUE_ARG_LOCATION_STRAIGHT && (third == 1 || third == 2);
        k = indirect ? (byte ? 3 : 2) : (byte ? 1 : 0);
    } else if (Config().BitTextToOpcode(text, values, selector_) != nullptr) {
        k = 6;
    } else if (Config().PortTextToOpcode(text, values, selector_) != nullptr) {
        k = 7;
    } else {
        return true; // no operand: the normalisation refuses it
    }
    std::uint8_t required = 0;
    switch (k) {
    case 0: required = 0x01; break;
    case 1: required = 0x02; break;
    // For an indirect operand either bit of 0x05 will do while enableIndirectInput is 0, so an
    // argument that has only the plain word bit 0x01 accepts it. With any other value the argument
    // must have bit 0x04 itself.
    case 2: required = enableIndirectInput == 0 ? 0x05 : 0x04; break;
    case 3: required = enableIndirectInput == 0 ? 0x0A : 0x08; break;
    case 6: required = 0x40; break;
    case 7: required = 0x80; break;
    default: break;
    }
    return (required & mask) != 0;
}

bool CoilInputLogic::CheckCoil()
{
    int c = 0;
    const plcdef::CCoilDetect* coil = nullptr;
    if (addressMode_ == 1) {
        // FunctionItem gives -1 when the list has no function kind, so the test above 0 keeps a
        // selection of -1 from matching it.
        if (kindSelection > 0 && kindSelection == FunctionItem()) {
            platform::ShowMessage(str::kLogicForFunction);
            addressText.clear();
            okEnabled = false;
            focus = CoilField::Address;
            return false;
        }
        const int code = SelectedCode();
        if (code < 0)
            return true;
        c = Config().GetCoilArgumentType(code, selector_);
        coil = Config().FindCoilKind(code, selector_);
    } else {
        c = Config().GetCoilArgumentTypeOfText(addressText, selector_);
        plcdef::LocationValues values;
        coil = Config().CoilTextToOpcode(TrimBlanks(addressText), values, selector_);
    }
    if (c != 1)
        return true;
    std::string& t = argumentText[0];
    if (TrimBlanks(t).empty())
        return Fail(CoilField::Argument1);
    std::uint16_t w = 0;
    if (form[0] == kFormD) {
        if (!plcdef::ParseDecimalWord(w, t))
            return Fail(CoilField::Argument1, str::kWordConstant);
    } else if (form[0] == kFormH) {
        if (!plcdef::ParseHexWord(w, t))
            return Fail(CoilField::Argument1, str::kWordConstant);
    } else {
        return true;
    }
    // The step operand of SS and SR (which SD hands to its lower parts) lies
    // in four bits of the instruction: a larger value would not fit them.
    if (HoldsStepByte(coil) && w > ladder::COperand::kMaxStep)
        return Fail(CoilField::Argument1, str::kByteConstant);
    // Accepted numbers are written back padded: 5 becomes "00005" in decimal and "0005" in
    // hexadecimal. A refused one has returned above and stays as typed.
    t = form[0] == kFormD ? Format("%05d", w) : Format("%04X", w);
    return true;
}

bool CoilInputLogic::CheckFunction(const plcdef::CFunctionDef& def)
{
    const int count = std::clamp(def.nArgSize, 0, 3);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The offset works only while Argument1 to Argument3 follow one another in CoilField.
        const auto field = static_cast<CoilField>(static_cast<int>(CoilField::Argument1) + i);
        const plcdef::CFunctionArg* r = def.Argument(k);
        const std::uint8_t mask = r ? r->bKindMask : 0;
        std::string& t = argumentText[k];
        if (TrimBlanks(t).empty())
            return Fail(field);
        if (form[k] == kFormA) {
            if (addressMode_ == 1)
                continue;
            // Text that is no operand at all gets through this test and fails at the next one, so
            // it is reported as bad data and not as a wrong kind.
            if (!MatchArgumentKind(TrimBlanks(t), mask))
                return Fail(field, str::kArgumentKind);
            const std::string n = Config().NormalizeArgumentText(t, selector_);
            if (n.empty())
                return Fail(field, str::kArgumentData);
            t = n;
        } else if (form[k] == kFormD) {
            // The word bit is tested first, so an argument allowing both words and bytes takes the
            // word's range.
            if ((mask & 0x10) != 0) {
                std::uint16_t w = 0;
                if (!plcdef::ParseDecimalWord(w, t))
                    return Fail(field, str::kWordConstant);
                t = Format("%05d", w);
            } else if ((mask & 0x20) != 0) {
                std::uint8_t b = 0;
                if (!plcdef::ParseDecimalByte(b, t))
                    return Fail(field, str::kByteConstant);
                t = Format("%05d", b);
            }
        } else if (form[k] == kFormH) {
            if ((mask & 0x10) != 0) {
                std::uint16_t w = 0;
                if (!plcdef::ParseHexWord(w, t))
                    return Fail(field, str::kWordConstant);
                t = Format("%04X", w);
            } else if ((mask & 0x20) != 0) {
                std::uint8_t b = 0;
                if (!ParseHexByteStrict(b, t))
                    return Fail(field, str::kByteConstant);
                t = Format("%04X", b);
            }
        }
    }
    return true;
}

bool CoilInputLogic::OnOk()
{
    const std::string t = addressText;
    const std::string c = Config().NormalizeCoilText(t, selector_);
    const int n = Config().FunctionTextToNumber(t, selector_);
    // Only mode 0 demands a coil text that normalises; in mode 1 the address goes through as typed
    // and the kind box supplies the operand kind below.
    if (addressMode_ == 0) {
        if (c.empty()) {
            if (setStatusText)
                setStatusText(str::kIllegalStringStatus);
            return Fail(CoilField::Address, str::kCoilIllegal);
        }
        entries_[0].text = c;
    }
    const bool pass = n == -1 ? CheckCoil() : CheckFunction(Config().FindFunction(n, selector_));
    if (!pass)
        return false;
    if (addressMode_ == 1) {
        entries_[0].text = addressText;
        const int code = SelectedCode();
        entries_[0].value = code < 0 ? 0 : plcdef::CoilCodeToOperandKind(code);
    }
    // The checks rewrote only argumentText, so this copy is what brings the normalised texts to
    // GetData, with the kind taken from the form. No form is stored as kind 3.
    for (int i = 0; i < argumentCount_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        entries_[k + 1].text = argumentText[k];
        entries_[k + 1].kind = form[k] == kFormNone ? 3 : form[k];
    }
    return true;
}

} // namespace korveld::editor
