// Search and replace by column and display line. Within a row the column
// order is the search order: cells 0-10, the instruction (the cell count),
// then the operands in use.
#include "ladder/CLadderProgram.h"

#include "ladder/OperandTextSupport.h"
#include "ladder/SplitSearchPattern.h"
#include "plcdef/CFunctionDef.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"
#include "plcdef/TextUtil.h"

#include <algorithm>
#include <utility>

namespace korveld::ladder {

using namespace operandtext;

namespace {

// The three values are single bits, so a caller joins them with |: instructions and operands
// together are 2 | 1 = 3, the mask FindAll passes. Element tests the bit before it compares a
// text.
constexpr int kSearchOperands = 1;
constexpr int kSearchInstructions = 2;
constexpr int kSearchContacts = 4;

// Operand kinds the search tells apart.
constexpr std::uint32_t kWordConstant = 4;
// These numbers are compared with COperand::Kind(). A kind that is neither listed here nor
// kNoOperand ends in the default branch of Operand and is treated as a word device.
constexpr std::uint32_t kByteConstant = 5;
constexpr std::uint32_t kBitDevice = 6;
constexpr std::uint32_t kPort = 7;

// The number of leading characters that name the device kind: one letter of
// a letter set (X of XYZn, T of TC$, I of IO), else the whole header.
std::size_t HeaderLength(const plcdef::COperandDescriptor& d, bool letterSet)
{
    // With a letter set the search must also accept the other letters of the set, so one character
    // is cut and the kind check does the telling apart. Otherwise the full header length is cut.
    return letterSet ? 1 : d.strHeader.size();
}

// The cut is limited to the text's length because substr throws when it starts past the end. A
// text shorter than the header gives an empty tail.
std::string Tail(const std::string& text, std::size_t n) { return text.substr(std::min(n, text.size())); }

// A search text is parsed once into this request and then tested against many elements. The
// descriptor pointers belong to the configuration list; a null one means that its table has no
// entry for the text, and the comparison then falls back to the written text.
struct SearchRequest {
    std::vector<std::string> tokens; // upper case
    const plcdef::CContactDetect* contact = nullptr;
    const plcdef::CCoilDetect* coil = nullptr;
    const plcdef::CValueArgument* value = nullptr;
    const plcdef::CBitArgument* bit = nullptr;
    const plcdef::CPortArgument* port = nullptr;
    std::string canonical; // upper case; empty for several tokens
    bool hasConstant = false;
    std::uint16_t constant = 0;
    bool hexadecimal = false;

    // An empty text leaves tokens empty and the pointers null. FindFrom and both KeepMatches test
    // tokens.empty() first, so such a request matches nothing.
    SearchRequest(const std::string& text, bool hex, std::int32_t selector) : hexadecimal(hex)
    {
        const std::vector<std::string> typed = SplitSearchPattern(text);
        for (const std::string& t : typed)
            tokens.push_back(UpperCase(t));
        if (typed.empty())
            return;
        const plcdef::CPlcConfigList& list = plcdef::PlcConfigList();
        // The first token alone picks the descriptors, and it is passed as typed, not in the upper
        // case kept in tokens. Each table is asked separately, because the same text can name a
        // contact, an instruction and an operand.
        contact = list.FindContactKindByText(typed[0], selector);
        coil = list.FindCoilKindByText(typed[0], selector);
        value = list.FindValueArgumentByText(typed[0], selector);
        bit = list.FindBitArgumentByText(typed[0], selector);
        port = list.FindPortArgumentByText(typed[0], selector);
        // Exact comparison needs the whole text as one token. With several tokens canonical stays
        // empty and hasConstant false, and the elements are matched as patterns.
        if (typed.size() == 1) {
            canonical = UpperCase(list.NormalizeOperandText(text, selector));
            // A constant is read as its entry reads it: a number beyond a
            // word finds nothing rather than what its low 16 bits make.
            hasConstant = COperand::ReadConstantText(text, hex, constant) == 0;
        }
    }

    [[nodiscard]] bool Single() const { return tokens.size() == 1; }

    [[nodiscard]] bool Pattern(const std::string& text) const
    {
        return plcdef::MatchPatternTokens(UpperCase(text), tokens, 0);
    }

    // A device element whose table has a descriptor for the search text.
    [[nodiscard]] bool Device(const std::string& text, bool enteredAsText, const plcdef::COperandDescriptor* d,
                              bool kindMatches, std::size_t headerLength) const
    {
        if (text.empty())
            return false;
        // An element entered as text is compared by its whole text, header included, and so is any
        // element when the search text has no descriptor. kindMatches and headerLength are not
        // read in this case.
        if (enteredAsText || d == nullptr)
            return Pattern(text);
        if (!kindMatches)
            return false;
        // The header is cut from both sides before comparing. With a header length of 1, X005 and
        // Y005 both leave 005, so either finds the other once the kind check has passed.
        const std::string body = Tail(UpperCase(text), headerLength);
        if (Single())
            return !canonical.empty() && body == Tail(canonical, headerLength);
        // The header is taken out of the first token too, and what is left of that token goes back
        // in front. Tokens R1 and 5 with a header length of 1 become 1 and 5; a first token of
        // just R leaves 5 alone.
        std::vector<std::string> rest(tokens.begin() + 1, tokens.end());
        if (tokens[0].size() > headerLength)
            rest.insert(rest.begin(), tokens[0].substr(headerLength));
        return plcdef::MatchPatternTokens(body, rest, 0);
    }

    // A contact matches when its code belongs to the descriptor found for the search text and the
    // rest after the header agrees. Without a descriptor the null passed to Device selects the
    // plain text comparison.
    [[nodiscard]] bool Contact(const CContactCell& cell) const
    {
        if (contact == nullptr)
            return Device(cell.OperandText(), cell.EnteredAsText(), nullptr, false, 0);
        const bool tc = contact->HeaderDetect == plcdef::CONTACT_HEADER_TC;
        const std::uint32_t code = cell.ContactCode();
        // For the TC header two contact codes count as the same kind, the TC one and the EX_TC
        // one. Any other header needs exactly the descriptor's code.
        const bool kind = tc ? (code == plcdef::CONTACT_CODE_TC || code == plcdef::CONTACT_CODE_EX_TC)
                             : code == static_cast<std::uint32_t>(contact->Code);
        const bool letters = tc || contact->HeaderDetect == plcdef::CONTACT_HEADER_XY ||
                             contact->HeaderDetect == plcdef::CONTACT_HEADER_IO;
        return Device(cell.OperandText(), cell.EnteredAsText(), contact, kind, HeaderLength(*contact, letters));
    }

    // Works as Contact does, but on the mnemonic of the output box and with the coil descriptor.
    // The operands of the box are not looked at here; Element reaches them through columns of
    // their own.
    [[nodiscard]] bool Instruction(const COutputBox& box) const
    {
        if (coil == nullptr)
            return Device(box.Mnemonic(), box.EnteredAsText(), nullptr, false, 0);
        const std::uint32_t code = box.CoilCode();
        bool kind = false;
        if (coil->HeaderDetect == plcdef::COIL_HEADER_TC) {
            // Timers and counters share one number space: T005 finds C005 too.
            for (std::int32_t c : {plcdef::COIL_CODE_T, plcdef::COIL_CODE_C, plcdef::COIL_CODE_CR, plcdef::COIL_CODE_EX_T,
                                   plcdef::COIL_CODE_EX_C, plcdef::COIL_CODE_EX_CR})
                kind = kind || code == static_cast<std::uint32_t>(c);
        } else {
            // Outside the timer and counter group the box itself decides whether its instruction
            // belongs to the descriptor, rather than a comparison of codes here.
            kind = box.HoldsInstructionOf(*coil);
        }
        const bool letters = coil->HeaderDetect == plcdef::COIL_HEADER_XY ||
                             coil->HeaderDetect == plcdef::COIL_HEADER_TC ||
                             coil->HeaderDetect == plcdef::COIL_HEADER_IO;
        return Device(box.Mnemonic(), box.EnteredAsText(), coil, kind, HeaderLength(*coil, letters));
    }

    // One token is compared as a number, so the way the constant is displayed does not matter.
    // Several tokens are matched against the displayed digits, hexadecimal or decimal as the
    // search asks.
    [[nodiscard]] bool Constant(const COperand& op) const
    {
        // hasConstant is tested first because constant stays 0 when the text could not be read as
        // a number; without the test such a text would find operands whose value is 0.
        if (Single())
            return hasConstant && constant == op.Value();
        std::string text;
        if (hexadecimal) {
            // The closing H is dropped so that the pattern is matched against digits alone. A
            // pattern that ends in a digit could not reach the end of the text otherwise.
            text = op.DisplayText(1);
            if (!text.empty() && text.back() == 'H')
                text.pop_back();
        } else {
            // The decimal forms keep a sign position in front: a blank for
            // a value that is not negative.
            text = TrimBlanks(op.DisplayText(0));
        }
        text = UpperCase(text);
        // 12* is meant to find 00012 as well: leading zeros are tried away
        // one at a time, keeping the last digit.
        for (;;) {
            // For 00012 and the pattern 12* the texts tried are 00012, 0012, 012 and 12, and the
            // last one matches. For 00000 the loop ends at the single 0, as the size test keeps
            // the last digit.
            if (plcdef::MatchPatternTokens(text, tokens, 0))
                return true;
            if (text.size() <= 1 || text[0] != '0')
                return false;
            text.erase(0, 1);
        }
    }

    // The kind of the operand selects the table the search text was looked up in: constants go to
    // Constant, bit devices use bit, ports use port and the rest use value. A missing descriptor
    // leads to the text comparison in Device.
    [[nodiscard]] bool Operand(const COperand& op) const
    {
        const std::string& text = op.DisplayText(0);
        // An operand entered as text, or one without a kind, has no code to compare, so its
        // displayed text is matched. An empty text is refused first, since a pattern could
        // otherwise match it.
        if (op.EnteredAsText() || op.Kind() == COperand::kNoOperand)
            return !text.empty() && Pattern(text);
        switch (op.Kind()) {
        case kWordConstant:
        case kByteConstant: return Constant(op);
        case kBitDevice: {
            if (bit == nullptr)
                return Device(text, false, nullptr, false, 0);
            const bool tc = bit->HeaderDetect == plcdef::BIT_ARG_HEADER_TC;
            const std::uint32_t code = op.DescriptorCode();
            const bool kind = tc ? (code == plcdef::BIT_ARG_CODE_TC || code == plcdef::BIT_ARG_CODE_EX_TC)
                                 : code == static_cast<std::uint32_t>(bit->Code);
            const bool letters = tc || bit->HeaderDetect == plcdef::BIT_ARG_HEADER_XY ||
                                 bit->HeaderDetect == plcdef::BIT_ARG_HEADER_IO;
            return Device(text, false, bit, kind, HeaderLength(*bit, letters));
        }
        case kPort:
            if (port == nullptr)
                return Device(text, false, nullptr, false, 0);
            // Ports have no letter sets, so the whole header is cut and the code must be equal.
            return Device(text, false, port, op.DescriptorCode() == static_cast<std::uint32_t>(port->Code),
                          port->strHeader.size());
        default: { // word devices, direct and indirect
            if (value == nullptr)
                return Device(text, false, nullptr, false, 0);
            const bool tc = value->HeaderDetect == plcdef::VALUE_ARG_HEADER_TC;
            const std::uint32_t code = op.DescriptorCode();
            bool kind;
            // The TC header covers four value codes here, the TC and tc forms and their EX
            // counterparts, so a search for one of them accepts the others.
            if (tc) {
                kind = code == plcdef::VALUE_ARG_CODE_TC || code == plcdef::VALUE_ARG_CODE_tc ||
                       code == plcdef::VALUE_ARG_CODE_EX_TC || code == plcdef::VALUE_ARG_CODE_EX_tc;
            } else {
                // A descriptor may name a twin code that counts as the same kind. A negative
                // nTwinCode means there is none; it is excluded before the cast, which would turn
                // -1 into 0xFFFFFFFF.
                kind = code == static_cast<std::uint32_t>(value->Code) ||
                       (value->nTwinCode >= 0 && code == static_cast<std::uint32_t>(value->nTwinCode));
            }
            const bool letters = tc || value->HeaderDetect == plcdef::VALUE_ARG_HEADER_XY ||
                                 value->HeaderDetect == plcdef::VALUE_ARG_HEADER_IO;
            return Device(text, false, value, kind, HeaderLength(*value, letters));
        }
        }
    }

    // Element e of the row in the column scheme.
    [[nodiscard]] bool Element(const CLadderRow& row, std::int32_t e, int kinds) const
    {
        // With 11 cells, e from 0 to 10 is a cell, 11 is the instruction and 12 is operand 0,
        // since 12 - 11 - 1 = 0. The caller keeps e at 0 or above; the cast to an unsigned index
        // relies on it.
        const auto n = static_cast<std::int32_t>(row.GetCellCount());
        if (e < n) {
            const CContactCell* cell = row.GetCell(static_cast<std::size_t>(e));
            return (kinds & kSearchContacts) != 0 && cell->IsContact() && Contact(*cell);
        }
        const COutputBox* box = row.Box();
        // A row with no box or an empty one has neither instruction nor operands, so columns from
        // the cell count onwards match nothing.
        if (box == nullptr || box->IsEmpty())
            return false;
        if (e == n)
            return (kinds & kSearchInstructions) != 0 && Instruction(*box);
        const COperand* op = box->Operands().Operand(static_cast<std::size_t>(e - n - 1));
        return (kinds & kSearchOperands) != 0 && op != nullptr && Operand(*op);
    }
};

// The last column of the row in the search order.
std::int32_t LastElement(const CLadderRow& row)
{
    // A row of 11 cells whose box uses 3 operands ends at column 14. An empty box still counts its
    // instruction column, 11, although Element finds nothing there; without a box the last cell,
    // 10, is the end.
    const auto n = static_cast<std::int32_t>(row.GetCellCount());
    const COutputBox* box = row.Box();
    if (box == nullptr)
        return n - 1;
    return n + (box->IsEmpty() ? 0 : static_cast<std::int32_t>(box->Operands().OperandsInUse()));
}

// Scans column by column from position and goes on to the next or previous line until an element
// matches. It returns 1 and writes position on a hit; on 0 position is left as it was. There is no
// wrap from one end of the program to the other.
int FindFrom(const CLadderProgram& program, const SearchRequest& request, LadderPosition& position, int kinds,
             bool forward, bool include)
{
    if (request.tokens.empty())
        return 0;
    std::int32_t line = position.line;
    if (line < 0 || line >= program.GetLineCount())
        return 0;
    // Without include the start moves one column on, so a repeated search does not stop at its own
    // last hit. The result may lie outside the row, as -1 or past the last column; the loops below
    // clamp it or go straight to the next line.
    std::int32_t e = include ? position.column : (forward ? position.column + 1 : position.column - 1);
    for (;;) {
        const CLadderRow* row = program.GetRowAtLine(line);
        const std::int32_t last = LastElement(*row);
        if (forward) {
            // A negative column starts at the first cell. A column past the end skips the loop,
            // and the search goes on at column 0 of the next line.
            for (e = std::max(e, 0); e <= last; ++e) {
                if (request.Element(*row, e, kinds)) {
                    position = {e, line};
                    return 1;
                }
            }
            if (++line >= program.GetLineCount())
                return 0;
            e = 0;
        } else {
            // The start is limited to the last column of this row, so a column taken from a longer
            // row is accepted. A start of -1 skips the loop and moves to the line above.
            for (e = std::min(e, last); e >= 0; --e) {
                if (request.Element(*row, e, kinds)) {
                    position = {e, line};
                    return 1;
                }
            }
            if (--line < 0)
                return 0;
            // Rows differ in length with the operands in use, so the last column is worked out
            // afresh for the line being entered.
            e = LastElement(*program.GetRowAtLine(line));
        }
    }
}

// Any online value other than 0 becomes selector 1, the number by which the configuration lookups
// choose their tables.
std::int32_t Selector(const CLadderProgram& p) { return p.GetOnline() != 0 ? 1 : 0; }

bool IsSystemText(const std::string& text, int selector)
{
    // found is read only when the lookup has succeeded; the order of the && keeps an unfilled
    // entry from being used.
    CoilLookup found;
    return LookUpCoilText(TrimBlanks(text), selector, found) &&
           found.entry->HeaderDetect == plcdef::COIL_HEADER_SYSTEM;
}

// One operand of the box replaced by a text; 0, 1 refused, 5 too large.
int ReplaceOperand(COutputBox& box, std::int32_t k, const std::string& text, bool hexadecimal, int mode)
{
    const int selector = static_cast<int>(box.Selector());
    const plcdef::CCoilDetect* entry = FindCoil(static_cast<std::int32_t>(box.CoilCode()), selector);
    // The operand index is checked for being negative before the cast to unsigned, and then
    // against the operands in use, so a new operand cannot be added by replacing. A box whose code
    // has no coil entry is refused as well.
    if (entry == nullptr || k < 0 || static_cast<std::uint32_t>(k) >= box.Operands().OperandsInUse())
        return CLadderProgram::kReplaceInvalid;
    COperand& op = *box.Operands().Operand(static_cast<std::size_t>(k));
    // The argument type of the instruction decides what the text may be: a constant for the TC, SD
    // and SSR types, a device or a number for a function, and nothing for the remaining types.
    switch (entry->ArgumentType) {
    case plcdef::COIL_ARGUMENT_TC:
    case plcdef::COIL_ARGUMENT_SD:
    case plcdef::COIL_ARGUMENT_SSR: {
        // SetConstantText reports 1 for a refused text and 2 for a value that is too large; both
        // leave here before the other parts of the box are touched.
        const int s = op.SetConstantText(text, hexadecimal);
        if (s == 1)
            return CLadderProgram::kReplaceInvalid;
        if (s == 2)
            return CLadderProgram::kReplaceTooLarge;
        break;
    }
    case plcdef::COIL_ARGUMENT_FUNC: {
        if (box.Words().Empty())
            return CLadderProgram::kReplaceInvalid;
        // The first code word of the box identifies the function, and its definition gives the
        // argument that operand k must satisfy. Without a definition, with a negative nNo or with
        // no such argument, the text cannot be judged and is refused.
        const plcdef::CFunctionDef* def = FindFunctionDef(box.Words()[0], selector);
        const plcdef::CFunctionArg* arg = def != nullptr && def->nNo >= 0 ? def->Argument(static_cast<std::size_t>(k))
                                                                          : nullptr;
        if (arg == nullptr)
            return CLadderProgram::kReplaceInvalid;
        const std::string t = TrimBlanks(text);
        const auto asDevice = [&] { return op.ParseDeviceArgument(t, *arg, mode) == 0; };
        // Only after the number has been accepted are the operand's code words cleared and its
        // text flag taken away. A refused number returns before that, so the attempt as a device
        // can still follow.
        const auto asNumber = [&] {
            if (op.ParseNumberArgument(t, *arg, hexadecimal) != 0)
                return false;
            op.Words().Clear();
            op.SetEnteredAsText(false);
            return true;
        };
        // The form the operand has now is tried first and the other one second. A text that both
        // parsers accept therefore keeps a constant a constant and a device a device.
        const bool constant = op.Kind() == kWordConstant || op.Kind() == kByteConstant;
        const bool done = constant ? (asNumber() || asDevice()) : (asDevice() || asNumber());
        if (!done)
            return CLadderProgram::kReplaceInvalid;
        // Both name texts are set again from the argument definition, and both value texts are
        // emptied because they belonged to the operand before the change.
        op.SetNameText(0, arg->strName);
        op.SetNameText(1, arg->strName);
        op.SetValueText(0, {});
        op.SetValueText(1, {});
        break;
    }
    default: return CLadderProgram::kReplaceInvalid;
    }
    // Every part of a multi-row box carries the same operands: a preset
    // changed in the CR part is the counter's preset.
    if (box.PairPosition() != COutputBox::kPairNone) {
        // The changed operands go up to the top part first, because CopyIntoLowerParts spreads
        // from there. Without that step a change made in a lower part would be overwritten by the
        // old operands of the top. When the box is itself the top, the copy is left out.
        if (COutputBox* top = box.FindTopPart()) {
            if (top != &box)
                top->Operands().CopyFrom(box.Operands());
            top->CopyIntoLowerParts();
        }
    }
    return CLadderProgram::kReplaced;
}

} // namespace

// Returns 1 with position at the hit, or 0 with position unchanged. The request is built once per
// call, so the configuration tables are not searched again for each element.
int CLadderProgram::Find(LadderPosition& position, const std::string& text, int kinds, bool forward, bool include,
                         bool hexadecimal) const
{
    const SearchRequest request(text, hexadecimal, Selector(*this));
    return FindFrom(*this, request, position, kinds, forward, include);
}

void CLadderProgram::KeepMatches(const std::string& text, int kinds, bool hexadecimal,
                                std::vector<LadderPosition>& positions) const
{
    const SearchRequest request(text, hexadecimal, Selector(*this));
    // Narrows an earlier result list: a position stays only if the element there matches this text
    // too. An empty text removes all of them, as do a line without a row and a column outside the
    // row.
    std::erase_if(positions, [&](const LadderPosition& at) {
        const CLadderRow* row = request.tokens.empty() ? nullptr : GetRowAtLine(at.line);
        return row == nullptr || at.column < 0 || at.column > LastElement(*row) || !request.Element(*row, at.column, kinds);
    });
}

// Does the same for elements that carry their row pointer, which saves the lookup by line. The
// rows must still exist when this is called.
void CLadderProgram::KeepMatches(const std::string& text, int kinds, bool hexadecimal,
                                std::vector<RowElement>& elements) const
{
    const SearchRequest request(text, hexadecimal, Selector(*this));
    std::erase_if(elements, [&](const RowElement& e) {
        const CLadderRow* row = request.tokens.empty() ? nullptr : e.row;
        return row == nullptr || e.position.column < 0 || e.position.column > LastElement(*row) ||
               !request.Element(*row, e.position.column, kinds);
    });
}

int CLadderProgram::FindAll(LadderPosition& position, const std::vector<std::string>& texts, bool forward,
                            bool include, bool hexadecimal) const
{
    if (texts.empty())
        return 0;
    std::vector<SearchRequest> requests;
    requests.reserve(texts.size());
    for (const std::string& t : texts)
        requests.emplace_back(t, hexadecimal, Selector(*this));
    std::vector<LadderPosition> hits(texts.size(), position);
    bool first = true;
    for (;;) {
        // Only the first pass follows the caller's include. Later passes start at an end of the
        // line chosen below, and that column must be tested too: backwards it is the last operand,
        // which may be the hit.
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!FindFrom(*this, requests[i], hits[i], kSearchInstructions | kSearchOperands, forward,
                          first ? include : true))
                return 0;
        first = false;
        bool sameLine = true;
        std::int32_t furthest = hits[0].line;
        for (const LadderPosition& h : hits) {
            sameLine = sameLine && h.line == hits[0].line;
            // Furthest means the highest line when searching forward and the lowest when searching
            // backward. A line nearer than that cannot hold all texts, because one of them has no
            // hit there.
            furthest = forward ? std::max(furthest, h.line) : std::min(furthest, h.line);
        }
        if (sameLine) {
            // The position given back is the instruction column of the line, whichever columns the
            // texts were found in.
            position = {GetCellCount(hits[0].line), hits[0].line};
            return 1;
        }
        // Every text is looked for again over the whole furthest line, so a
        // hit there that lies before the hit that set the line is not passed
        // over. Each pass moves strictly on, so the search ends.
        const std::int32_t start = forward ? 0 : LastElement(*GetRowAtLine(furthest));
        for (LadderPosition& h : hits)
            h = {start, furthest};
    }
}

// The column selects what is replaced, in the same scheme as the search: a contact address, the
// instruction or one operand. The result is one of the kReplace codes, and the circuit is split
// again only after a success.
int CLadderProgram::Replace(std::int32_t col, std::int32_t line, const std::string& text, bool hexadecimal, int mode)
{
    const std::int32_t c = GetCircuitOfLine(line);
    if (std::as_const(*this).GetCircuit(c) == nullptr || col < 0)
        return kReplaceInvalid;
    // The state is kept before anything is changed, since a replacement may add rows and then has
    // to be taken back. The const check above comes first, so an invalid line ends without this
    // work.
    CCircuitList::Ptr kept = KeepForLowerRows(c);
    CLadderCircuit* circuit = GetCircuit(c);
    const auto r = static_cast<std::size_t>(GetRowOfLine(line));
    CLadderRow* row = circuit->GetRow(r);
    const auto n = static_cast<std::int32_t>(row->GetCellCount());
    int status = kReplaceInvalid;
    if (col < n) {
        status = row->GetCell(static_cast<std::size_t>(col))->SetAddressText(text, mode) ? kReplaced : kReplaceInvalid;
    } else if (col == n) {
        COutputBox& box = *row->Box();
        if (box.IsEmpty())
            return kReplaceInvalid;
        // The program end and function instructions are refused with codes of their own, so the
        // caller can tell them from an invalid text.
        if (box.CoilCode() == COutputBox::kCoilPend)
            return kReplaceProgramEnd;
        if (box.CoilCode() == COutputBox::kCoilFunction)
            return kReplaceFunction;
        // A system instruction (END, MS, MR) is always parsed, and its
        // refusal reported, whatever the mode.
        if (mode == 0 || IsSystemText(text, static_cast<int>(box.Selector())))
            status = box.ReplaceInstruction(text);
        else
            status = box.ReplaceInstructionAsText(text);
        // Status 6 means that the new instruction needs lower parts. They are made here, and if
        // that passes the line limit the kept state is handed back and the call fails. Otherwise 6
        // is turned into kReplaced, so the caller does not see it and the split below still runs.
        if (status == 6) {
            circuit->MakeLowerParts(r);
            if (TakeBackPastLineLimit(c, std::move(kept)))
                return kReplaceInvalid;
            status = kReplaced;
        }
    } else {
        COutputBox& box = *row->Box();
        if (box.IsEmpty())
            return kReplaceInvalid;
        // With 11 cells, column 12 is operand 0 and column 14 is operand 2. ReplaceOperand checks
        // the upper end against the operands in use.
        status = ReplaceOperand(box, col - n - 1, text, hexadecimal, mode);
    }
    // The new content may change how the rows of the circuit belong together, so this runs last,
    // after row and box are no longer needed.
    if (status == kReplaced)
        SplitCircuit(c);
    return status;
}

} // namespace korveld::ladder
