// The operands of an output instruction in the program image.

#include "ladder/COperandList.h"

#include "ladder/CHeaderValues.h"
#include "ladder/CUsageCounterTable.h"
#include "ladder/ImageConfig.h"
#include "ladder/ImageReader.h"
#include "ladder/ImageWriter.h"
#include "ladder/InstructionFields.h"
#include "ladder/InstructionText.h"

#include <array>

namespace korveld::ladder {

namespace {
// The selector Encode passes to its configuration look-ups, where Decode uses the list's own
// selector_.
constexpr std::uint32_t kBuildTarget = 2;
// COperandList::Decode: the data ends inside the operand words.
constexpr int kOperandsCutShort = -8;

// The numbers are part of the image format: each is the four-bit type stored in the instruction's
// second word, and Encode also uses it as a bit position in bKindMask. The order matters too,
// since tests such as kind <= kByteIndirect take in the first four at once.
enum OperandKind : std::uint32_t {
    kWordDevice = 0,
    kByteDevice = 1,
    kWordIndirect = 2,
    kByteIndirect = 3,
    kWordConstant = 4,
    kByteConstant = 5,
    kBitDevice = 6,
    kPort = 7,
};

// Null when the context has no references, which is why the timer/counter cases test the header
// before using it.
CHeaderValues* HeaderOf(const LadderContext& c) { return c.refs ? c.refs->headerValues : nullptr; }
CUsageCounterTable* CountersOf(const LadderContext& c) { return c.refs ? c.refs->counters : nullptr; }

void SetConstantTexts(COperand& op, std::uint16_t value, bool isSigned)
{
    op.SetDisplayText(0, InstructionText::Decimal(value, isSigned));
    op.SetDisplayText(1, InstructionText::Hex(value));
}

// A set value or step number: both display texts, copied into the value texts.
void SetCoilConstant(COperand& op, std::uint32_t kind, std::uint16_t value)
{
    // Clearing first also removes any name text and code words left from an earlier use of the
    // slot.
    op.Clear();
    op.SetKind(kind);
    op.SetValue(value);
    SetConstantTexts(op, value, false);
    op.SetValueText(0, op.DisplayText(0));
    op.SetValueText(1, op.DisplayText(1));
}

bool IsDeviceKind(std::uint32_t kind) { return kind <= kByteIndirect || kind == kBitDevice || kind == kPort; }

// One function operand from its word, against its argument definition.
bool DecodeOperand(COperand& op, std::uint32_t type, std::uint16_t word, const plcdef::CFunctionArg& arg,
                   std::uint32_t sel, const LadderContext& ctx)
{
    // Both the caller's slot and the local values start empty, so a constant ends up with
    // descriptor code 0 and no code words, and SameAs can rely on its value alone.
    op.Clear();
    const std::span<const std::uint16_t> w(&word, 1);
    CodeWords values;
    std::string text;
    std::uint32_t code = 0;
    if (type <= kByteIndirect) {
        const std::int32_t access = type >= kWordIndirect ? plcdef::VALUE_ARG_INDIRECT : plcdef::VALUE_ARG_DIRECT;
        const plcdef::CValueArgument* d = image_config::DetectValueArgument(w, access, sel);
        if (!d || !InstructionFields::Extract(*d, w, values))
            return false;
        const bool byteAccess = type == kByteDevice || type == kByteIndirect;
        // Bit 0 tells the low byte from the high one, in the forms that
        // address a byte; anywhere else it is no field of the operand.
        const std::array<std::uint16_t, 1> byteBit{
            static_cast<std::uint16_t>(byteAccess && d->LocationAppend != plcdef::VALUE_ARG_LOCATION_STRAIGHT)};
        if (!InstructionFields::HoldsOnlyItsFields(*d, w, byteBit))
            return false;
        // Records which byte is addressed: 0 for word access, 1 when bit 0 of the word is clear
        // and 2 when it is set. It is appended after the extracted fields, where Encode looks for
        // the 2 to set bit 0 again.
        const std::uint16_t extra = byteAccess ? ((word & 1) ? 2 : 1) : 0;
        if (d->LocationAppend == plcdef::VALUE_ARG_LOCATION_RELAY) {
            if (!values.PushBack(extra))
                return false;
        } else if (d->LocationAppend == plcdef::VALUE_ARG_LOCATION_EX_TC) {
            // These devices are numbered 4 higher in the code words than in the image: a field of
            // 1 becomes 5 here, and Encode subtracts 4 again. The shift must come before the text
            // is formed, because the text is made from the shifted number.
            if (!values.Empty())
                values.Set(0, static_cast<std::uint16_t>(values[0] + 4));
            if (!values.PushBack(extra))
                return false;
        }
        text = InstructionText::ValueOperand(*d, values.View(), HeaderOf(ctx), CountersOf(ctx));
        code = static_cast<std::uint32_t>(d->Code);
    } else if (type == kBitDevice) {
        const plcdef::CBitArgument* d = image_config::DetectBitArgument(w, sel);
        if (!d || !InstructionFields::Extract(*d, w, values) || !InstructionFields::HoldsOnlyItsFields(*d, w, {}))
            return false;
        // The same shift by 4 as for value devices, undone in the bit device branch of Encode.
        if (d->LocationAppend == plcdef::BIT_ARG_LOCATION_EX_TC && !values.Empty())
            values.Set(0, static_cast<std::uint16_t>(values[0] + 4));
        text = InstructionText::BitOperand(*d, values.View(), HeaderOf(ctx), CountersOf(ctx));
        code = static_cast<std::uint32_t>(d->Code);
    } else if (type == kPort) {
        const plcdef::CPortArgument* d = image_config::DetectPortArgument(w, sel);
        if (!d || !InstructionFields::Extract(*d, w, values) || !InstructionFields::HoldsOnlyItsFields(*d, w, {}))
            return false;
        text = InstructionText::PortOperand(*d, values.View());
        code = static_cast<std::uint32_t>(d->Code);
    } else if (type == kWordConstant || type == kByteConstant) {
        // A byte constant has its word's low byte only.
        if (type == kByteConstant && (word & 0xFF00) != 0)
            return false;
        // The value is kept as the raw word whether or not the argument is signed; signedness
        // reaches only the decimal display text.
        const std::uint16_t value = type == kWordConstant ? word : static_cast<std::uint16_t>(word & 0xFF);
        op.SetKind(type);
        op.SetValue(value);
        SetConstantTexts(op, value, arg.NumberKind == plcdef::SIGNED_NUM);
    } else {
        // The type comes from four bits, so 8 to 15 can occur in an image and are refused here.
        return false;
    }
    // A device reads the same in both display modes, so one text serves for decimal and
    // hexadecimal. Constants have already set their own kind and texts above.
    if (IsDeviceKind(type)) {
        op.SetKind(type);
        op.SetDescriptorCode(code);
        op.Words() = values;
        op.SetDisplayText(0, text);
        op.SetDisplayText(1, text);
    }
    op.SetNameText(0, arg.strName);
    op.SetNameText(1, arg.strName);
    // With the flag off, RefreshText may form the text again later; an operand entered as text is
    // left alone there.
    op.SetEnteredAsText(false);
    return true;
}

// The text of a device operand formed again from its code words.
bool OperandText(const COperand& op, const LadderContext& ctx, std::uint32_t sel, std::string& text)
{
    const std::uint32_t kind = op.Kind();
    if (kind <= kByteIndirect) {
        const plcdef::CValueArgument* d = image_config::FindValueArgument(op.DescriptorCode(), sel);
        // Only devices whose descriptor has the IO header kind get a text here. False therefore
        // means "keep the present text" to RefreshText and "not an IO device" to Decode, and does
        // not signal an error.
        if (!d || d->HeaderDetect != plcdef::VALUE_ARG_HEADER_IO)
            return false;
        text = InstructionText::ValueOperand(*d, op.Words().View(), HeaderOf(ctx), CountersOf(ctx));
        return true;
    }
    if (kind == kBitDevice) {
        const plcdef::CBitArgument* d = image_config::FindBitArgument(op.DescriptorCode(), sel);
        if (!d || d->HeaderDetect != plcdef::BIT_ARG_HEADER_IO)
            return false;
        text = InstructionText::BitOperand(*d, op.Words().View(), HeaderOf(ctx), CountersOf(ctx));
        return true;
    }
    return false;
}
} // namespace

// Timer/counter and step constants return 0, not 1, because they take no operand words: one comes
// from the header table and the other from the second instruction word. A function returns its
// operand count, and data that ends too early gives kOperandsCutShort instead of -1. Once a slot
// may have been filled, each failure path clears the list before returning.
int COperandList::Decode(std::span<const std::uint16_t> words, const plcdef::CCoilDetect& entry,
                         std::span<const std::uint16_t> values, ImageLookups& lookups)
{
    const LadderContext ctx = Context();
    // The slots a new list already has are used first.
    Clear();
    std::size_t used = 0;
    // Hands out slots in order. Operand gives null once used reaches the slot count, and
    // AppendSlot then adds the slot at just that index, so existing slots are used up before new
    // ones are made.
    const auto nextSlot = [this, &used]() -> COperand& {
        COperand* op = Operand(used);
        ++used;
        return op ? *op : AppendSlot();
    };
    int result = 0;
    switch (entry.ArgumentType) {
    case plcdef::COIL_ARGUMENT_TC: {
        std::uint16_t value = 0;
        // Without a header table, or with a negative nArgumentStatus, the operand still exists and
        // shows 0. Otherwise nArgumentStatus picks the table and the device number picks the entry
        // in it.
        if (CHeaderValues* header = HeaderOf(ctx); header && entry.nArgumentStatus >= 0) {
            const std::uint32_t n = InstructionFields::DeviceNumber(entry, values, values.size());
            value = header->GetWord(static_cast<std::size_t>(entry.nArgumentStatus), n);
        }
        SetCoilConstant(nextSlot(), kWordConstant, value);
        inUse_ = 1;
        break;
    }
    case plcdef::COIL_ARGUMENT_SSR: {
        // The list was emptied on entry and no slot has been filled yet, so this return needs no
        // further Clear.
        if (words.size() < 2 || entry.waryBaseOpecode.size() < 2)
            return -1;
        SetCoilConstant(nextSlot(), kByteConstant, static_cast<std::uint16_t>(words[1] & COperand::kMaxStep));
        inUse_ = 1;
        break;
    }
    case plcdef::COIL_ARGUMENT_FUNC: {
        // The first code word selects the function definition, with 0 used when there are none.
        // The definition gives the argument names, the permitted kinds and the symbols between
        // operands.
        const plcdef::CFunctionDef* def = lookups.Function(values.empty() ? 0 : values[0], selector_);
        const std::size_t base = entry.waryBaseOpecode.size();
        if (!def || words.size() < 2 || base < 2) {
            Clear();
            return -1;
        }
        const std::uint16_t operandWord = words[1];
        // Bits 12-13 hold the count, 0 to 3, and each operand's type takes four bits from bit 0
        // up. For 0x2040 the count is 2, operand 0 has type 0 (word device) and operand 1 has type
        // 4 (word constant).
        const std::size_t count = (operandWord >> 12) & 3;
        // Checked before the loop, so that words[base + i] stays in range for every operand.
        if (words.size() < base + count) {
            Clear();
            return kOperandsCutShort;
        }
        for (std::size_t i = 0; i < count; ++i) {
            // A configuration may give a definition fewer argument records
            // than the image has operands: such an image does not fit it.
            const plcdef::CFunctionArg* arg = def->Argument(i);
            COperand& op = nextSlot();
            if (!arg || !DecodeOperand(op, (operandWord >> (4 * i)) & 0xF, words[base + i], *arg, selector_, ctx)) {
                Clear();
                return -1;
            }
            // Notes for the whole decode whether an IO device has turned up. The text itself is
            // thrown away, and once the flag is set the test skips forming it.
            std::string unused;
            if (!lookups.ioSeen && OperandText(op, ctx, selector_, unused))
                lookups.ioSeen = true;
        }
        // Arguments the image gives no operand for still get their names shown. With three defined
        // and a count of 2, slot 2 carries the name but stays kind 8 and lies outside inUse_.
        for (std::size_t i = count; i < def->ptraryArgument.size(); ++i) {
            COperand& fixed = nextSlot();
            const std::string& name = def->ptraryArgument[i].strName;
            fixed.SetNameText(0, name);
            fixed.SetNameText(1, name);
            fixed.SetValueText(0, name);
            fixed.SetValueText(1, name);
        }
        // Symbols beyond the definition's list keep the initial kind that Clear gave them.
        for (std::size_t i = 0; i < def->waryArgInter.size(); ++i) {
            if (i < SymbolCount())
                Symbol(i).SetKind(def->waryArgInter[i]);
            else
                AppendSymbol(def->waryArgInter[i]);
        }
        // Set only after every operand has decoded, so a failed decode never leaves a partly
        // filled list marked as in use.
        inUse_ = static_cast<std::uint32_t>(count);
        result = static_cast<int>(count);
        break;
    }
    default:
        break;
    }
    EnsureMinimumSlots();
    return result;
}

// Bits are only added to words[1], so it must already hold the instruction's base pattern with the
// step or type bits clear. The operand count in bits 12-13 is not written here. When an operand
// fails, those before it have already been written, so the words are not usable after a result
// other than -1.
int COperandList::Encode(const plcdef::CCoilDetect& entry, std::span<const std::uint16_t> buildValues,
                         std::span<std::uint16_t> words, ImageWriter& writer)
{
    ImageLookups& lookups = writer.lookups;
    const LadderContext ctx = Context();
    switch (entry.ArgumentType) {
    case plcdef::COIL_ARGUMENT_TC: {
        // The kind tested is the build kind, so the checks that call SetBuild must have run first;
        // the number itself is taken from Value. Here 0 is the index of the failed operand, not
        // success.
        const COperand* op = inUse_ > 0 ? Operand(0) : nullptr;
        if (!op || op->BuildKind() != kWordConstant)
            return 0;
        // The set value goes into the header table and not into the instruction words. With no
        // table to write to, the result is still -1.
        if (CHeaderValues* header = HeaderOf(ctx); header && entry.nArgumentStatus >= 0) {
            const std::uint32_t n = InstructionFields::DeviceNumber(entry, buildValues, buildValues.size());
            // A device beyond the set-value table is never written outside it.
            writer.SetWord(header, static_cast<std::size_t>(entry.nArgumentStatus), n, op->Value());
        }
        return -1;
    }
    case plcdef::COIL_ARGUMENT_SSR: {
        const COperand* op = inUse_ > 0 ? Operand(0) : nullptr;
        // A step above its four bits (an editor program file may hold one)
        // would spill into the bits beside them.
        if (!op || op->BuildKind() != kByteConstant || op->Value() > COperand::kMaxStep || words.size() < 2)
            return 0;
        words[1] = static_cast<std::uint16_t>(words[1] | op->Value());
        return -1;
    }
    case plcdef::COIL_ARGUMENT_FUNC: {
        const plcdef::CFunctionDef* def = lookups.Function(buildValues.empty() ? 0 : buildValues[0], kBuildTarget);
        const std::size_t base = entry.waryBaseOpecode.size();
        if (!def || base < 2)
            return 0;
        // Since base is at least 2, the bound on base + i below also guarantees that words[1]
        // exists.
        for (std::uint32_t i = 0; i < inUse_; ++i) {
            const COperand* op = Operand(i);
            const plcdef::CFunctionArg* arg = def->Argument(i);
            if (!op || !arg || base + i >= words.size())
                return static_cast<int>(i);
            const std::uint32_t kind = op->BuildKind();
            // An operand takes exactly one word.
            std::uint16_t opWord = 0;
            const std::span<std::uint16_t> opWords(&opWord, 1);
            // A copy, because the shift by 4 below must not change the operand's stored build
            // words.
            CodeWords values = op->BuildWords();
            // Starts the operand word from the descriptor's fixed bits, into which Insert then
            // puts the fields. A descriptor with no base word or several cannot describe a
            // one-word operand and is refused.
            const auto base1 = [&opWord](const plcdef::COperandDescriptor& d) {
                if (d.waryBaseOpecode.size() != 1)
                    return false;
                opWord = d.waryBaseOpecode[0];
                return true;
            };
            if (kind <= kByteIndirect) {
                const plcdef::CValueArgument* d = lookups.Value(op->BuildCode(), kBuildTarget);
                if (!d || !base1(*d))
                    return static_cast<int>(i);
                if (d->LocationAppend == plcdef::VALUE_ARG_LOCATION_EX_TC && !values.Empty()) {
                    // Takes back the 4 that Decode adds. A smaller number has no image form and
                    // would wrap: 3 - 4 gives 65535.
                    if (values[0] < 4)
                        return static_cast<int>(i);
                    values.Set(0, static_cast<std::uint16_t>(values[0] - 4));
                }
                if (!InstructionFields::Insert(*d, values.View(), opWords))
                    return static_cast<int>(i);
                // The byte mark sits just after the descriptor's own fields: with one field,
                // values {n, 2} set bit 0, while a mark of 0 or 1 leaves it clear.
                const std::size_t fields = InstructionFields::FieldCount(*d);
                if (d->LocationAppend != plcdef::VALUE_ARG_LOCATION_STRAIGHT && values.Size() > fields &&
                    values[fields] == 2)
                    opWord |= 1;
            } else if (kind == kBitDevice) {
                const plcdef::CBitArgument* d = lookups.Bit(op->BuildCode(), kBuildTarget);
                if (!d || !base1(*d))
                    return static_cast<int>(i);
                if (d->LocationAppend == plcdef::BIT_ARG_LOCATION_EX_TC && !values.Empty()) {
                    // The same limit as for value devices, since numbers below 4 would wrap.
                    if (values[0] < 4)
                        return static_cast<int>(i);
                    values.Set(0, static_cast<std::uint16_t>(values[0] - 4));
                }
                if (!InstructionFields::Insert(*d, values.View(), opWords))
                    return static_cast<int>(i);
            } else if (kind == kPort) {
                const plcdef::CPortArgument* d = lookups.Port(op->BuildCode(), kBuildTarget);
                if (!d || !base1(*d))
                    return static_cast<int>(i);
                if (!InstructionFields::Insert(*d, values.View(), opWords))
                    return static_cast<int>(i);
            } else if (kind == kWordConstant) {
                opWord = op->Value();
            } else if (kind == kByteConstant) {
                // Decode refuses a byte constant with anything in the high byte, so 0x100 must not
                // be written as one.
                if (op->Value() > 0xFF)
                    return static_cast<int>(i);
                opWord = op->Value();
            } else {
                return static_cast<int>(i);
            }
            // Constants are not held to the argument's kinds.
            if (kind != kWordConstant && kind != kByteConstant && !(arg->bKindMask & (1u << kind)))
                return static_cast<int>(i);
            // Both writes wait until every check on this operand has passed, so its word and its
            // type bits always go in together.
            words[base + i] = opWord;
            // Operand 1 as a bit device adds 6 << 4 = 0x60, which Decode reads back as type 6.
            // Operands 0 to 2 fill bits 0-11, just below the count.
            words[1] = static_cast<std::uint16_t>(words[1] | (kind << (4 * i)));
        }
        return -1;
    }
    default:
        // Other argument types have no operands to write, which counts as success.
        return -1;
    }
}

// Needed when the data behind IO device texts has changed after decoding. Only the display texts
// are replaced; names, value texts and code words stay.
void COperandList::RefreshText()
{
    const LadderContext ctx = Context();
    for (std::uint32_t i = 0; i < inUse_; ++i) {
        COperand* op = Operand(i);
        if (!op || op->EnteredAsText())
            continue;
        std::string text;
        if (OperandText(*op, ctx, selector_, text)) {
            op->SetDisplayText(0, text);
            op->SetDisplayText(1, text);
        }
    }
}

} // namespace korveld::ladder
