// The output instruction of a box, with its operands, in the program image.

#include "ladder/COutputBox.h"

#include "ladder/CHeaderValues.h"
#include "ladder/CUsageCounterTable.h"
#include "ladder/ImageConfig.h"
#include "ladder/ImageReader.h"
#include "ladder/ImageWriter.h"
#include "ladder/InstructionFields.h"
#include "ladder/InstructionText.h"
#include "plcdef/OperandKind.h"

#include <algorithm>
#include <array>

namespace korveld::ladder {

namespace {
// Both flags sit in the first instruction word. Without 0x4000 Decode does not take the words as
// an output instruction, and 0x8000 turns its plain result 0 into 3.
constexpr std::uint16_t kLastFlag = 0x8000;
constexpr std::uint16_t kOutputFlag = 0x4000;
// Encode looks coils up under this fixed target, while Decode uses the box's own selector_.
constexpr std::uint32_t kBuildTarget = 2;
// Instruction words plus at most three one-word operands.
constexpr std::size_t kMaxWords = 8;

// Header fields the encoder writes code offsets into, and the functions that
// write them. Fields 3, 4 and 6 are otherwise kept as read.
constexpr std::size_t kTaskField = 3;
constexpr std::size_t kSubroutineField = 4;
constexpr std::size_t kInterruptField = 6;
// Functions whose first operand value Encode passes to StoreOffset, together with the header field
// that goes with each.
constexpr std::uint16_t kFunctionSbr = 49;
constexpr std::uint16_t kFunctionTno = 75;
constexpr std::uint16_t kFunctionTen = 80;
constexpr std::uint16_t kFunctionInt = 82;
// Timers among the T/C coils; every other T/C coil is a counter.
constexpr std::int32_t kTimerCode = plcdef::COIL_CODE_T;
constexpr std::int32_t kExTimerCode = plcdef::COIL_CODE_EX_T;

CHeaderValues* HeaderOf(const LadderContext& c) { return c.refs ? c.refs->headerValues : nullptr; }
CUsageCounterTable* CountersOf(const LadderContext& c) { return c.refs ? c.refs->counters : nullptr; }

// Device number from the location values without the last one. An empty span passes a count of 0,
// because size() - 1 would wrap around.
std::uint32_t AllButLast(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> v)
{
    return InstructionFields::DeviceNumber(d, v, v.empty() ? 0 : v.size() - 1);
}

// The location values of an output instruction, by its LocationAppend.
bool DecodeValues(const plcdef::CCoilDetect& d, std::span<const std::uint16_t> words, const COutputBox& box,
                  ImageLookups& lookups, CodeWords& values)
{
    switch (d.LocationAppend) {
    case plcdef::COIL_LOCATION_SD: {
        // The SD part carries the device of its SS part: the first box
        // below with the SS code, passing over SPACE boxes. (While an image
        // is read the boxes below are not linked yet; the SS part hands its
        // device up when it is linked.)
        for (const COutputBox* b = box.Below(); b; b = b->Below()) {
            if (b->CoilCode() == COutputBox::kCoilSpace)
                continue;
            if (b->CoilCode() == COutputBox::kCoilSs)
                values = b->Words();
            // The first box that is not SPACE ends the search. If it is not an SS part, values
            // stays as it was and the result is still true.
            break;
        }
        return true;
    }
    case plcdef::COIL_LOCATION_FUNCTION: {
        if (!InstructionFields::Extract(d, words, values) || words.size() < 2 || values.Empty())
            return false;
        // An unknown function does not fail here; its hard flag becomes 0. The hard flag comes
        // from the definition and not from bit 15 of the word. The two flags follow the extracted
        // function number, and Encode expects them in that order in build[1] and build[2].
        const plcdef::CFunctionDef* def = lookups.Function(values[0], box.Selector());
        return values.PushBack((words[1] & 0x4000) ? 1 : 0) &&
               values.PushBack(def && def->SoftHard == plcdef::COIL_HARD ? 1 : 0);
    }
    default:
        if (!InstructionFields::Extract(d, words, values) || InstructionFields::IsReservedWord(d, values.View()))
            return false;
        // The image field is four lower than the value kept in the box, so a field of 1 becomes 5.
        // Encode takes the 4 off again.
        if (d.LocationAppend == plcdef::COIL_LOCATION_EX_TC && !values.Empty())
            values.Set(0, static_cast<std::uint16_t>(values[0] + 4));
        return true;
    }
}
} // namespace

// Decodes the instruction at the reader's position. It returns 0, 3 with the last flag set, or 1
// for PEND whatever the flag says. Failures are 4 for a missing output flag, 8 when the words run
// out and 6 for words that cannot be decoded. The reader advances only at the end, so a failure
// leaves its position where it was.
int COutputBox::Decode(ImageReader& reader)
{
    if (reader.Remaining() < 1)
        return 8;
    const std::span<const std::uint16_t> words = reader.Rest();
    const std::uint16_t first = words[0];
    if (!(first & kOutputFlag))
        return 4;
    int status = (first & kLastFlag) ? 3 : 0;
    const plcdef::CCoilDetect* d = image_config::DetectCoilKind(words, selector_);
    if (!d || d->waryBaseOpecode.empty())
        return 6;
    if (d->Code == static_cast<std::int32_t>(kCoilPend))
        status = 1;
    const std::size_t base = d->waryBaseOpecode.size();
    // words.first(base) below is valid only when that many words are left.
    if (base > words.size())
        return 8;
    CodeWords values;
    if (!DecodeValues(*d, words.first(base), *this, reader.lookups, values))
        return 6;
    // Besides the opcode and the location fields the words carry the flags
    // of the first word, a function's operand word (modifiers, operand count
    // and the types of the operands it counts) and the step number of SSR.
    std::array<std::uint16_t, 2> other{kOutputFlag | kLastFlag, 0};
    if (base >= 2 && d->LocationAppend == plcdef::COIL_LOCATION_FUNCTION) {
        const unsigned count = (words[1] >> 12) & 3u;
        // Keeps the top four bits and one four-bit type for each counted operand: a count of 2
        // gives 0xF0FF, a count of 0 gives 0xF000. Types beyond the count stay outside the mask.
        other[1] = static_cast<std::uint16_t>(0xF000u | ((1u << (4 * count)) - 1u));
    } else if (base >= 2 && d->ArgumentType == plcdef::COIL_ARGUMENT_SSR) {
        other[1] = COperand::kMaxStep;
    }
    if (!InstructionFields::HoldsOnlyItsFields(*d, words.first(base), other))
        return 6;
    // Gets all the remaining words, since operands can follow the base words. The result is the
    // number of extra words used, which is added to base when the reader advances.
    const int operandWords = operands_.Decode(words, *d, values.View(), reader.lookups);
    if (operandWords == -8)
        return 8;
    if (operandWords < 0)
        return 6;

    const LadderContext ctx = Context();
    mnemonic_ = InstructionText::Output(*d, values.View(), HeaderOf(ctx), CountersOf(ctx));
    if (d->Code == static_cast<std::int32_t>(kCoilFunction)) {
        const plcdef::CFunctionDef* def = reader.lookups.Function(values.Empty() ? 0 : values[0], selector_);
        innerText_ = def ? def->strMnemonic : std::string();
    } else {
        innerText_ = d->strInner;
    }
    // State -1 marks an empty box, and RefreshText tests for it.
    if (d->HeaderDetect == plcdef::COIL_HEADER_SPACE) {
        symbolKind_ = kSymbolEmpty;
        state_ = -1;
    } else {
        symbolKind_ = kSymbolInstruction;
        state_ = 0;
    }
    pair_ = static_cast<std::uint8_t>(d->PairCoilStatus);
    coilCode_ = static_cast<std::uint8_t>(d->Code);
    words_ = values;
    enteredAsText_ = 0;
    if (d->HeaderDetect == plcdef::COIL_HEADER_IO) {
        reader.lookups.ioSeen = true;
        reader.lookups.Count(CountersOf(ctx), static_cast<int>(AllButLast(*d, words_.View())), 1);
    }
    reader.Advance(base + static_cast<std::size_t>(operandWords));
    return status;
}

// Appends the finished instruction to writer.words and returns its word count, or returns -1
// before appending it. On failure failIndex is 0 when the instruction itself cannot be built and k
// + 1 when operand k fails, so 2 means the second operand.
int COutputBox::Encode(ImageWriter& writer, int& failIndex)
{
    failIndex = 0;
    const plcdef::CCoilDetect* d = writer.lookups.Coil(BuildCode(), kBuildTarget);
    if (!d || d->waryBaseOpecode.empty())
        return -1;
    const std::span<const std::uint16_t> build = BuildWords().View();
    const std::uint32_t inUse = operands_.OperandsInUse();
    std::size_t count = d->waryBaseOpecode.size();
    // Functions take one more word per operand in use: a two-word base with three operands makes 5
    // words.
    if (d->OpecodeSizeAppend == plcdef::COIL_OPECODE_SIZE_FUNC)
        count += inUse;
    // buf has a fixed size, so the count must be checked before the span is laid over it.
    if (count > kMaxWords)
        return -1;
    std::array<std::uint16_t, kMaxWords> buf{};
    const std::span<std::uint16_t> words(buf.data(), count);
    std::copy(d->waryBaseOpecode.begin(), d->waryBaseOpecode.end(), words.begin());

    // A separate copy, because the EX T/C adjustment must reach only the inserted fields. The
    // operands and header writes below still need the unadjusted values in build.
    CodeWords values = BuildWords();
    if (d->LocationAppend == plcdef::COIL_LOCATION_EX_TC && !values.Empty()) {
        // Values below 4 have no field value, and the subtraction would wrap around in 16 bits.
        if (values[0] < 4)
            return -1;
        values.Set(0, static_cast<std::uint16_t>(values[0] - 4));
    }
    if (!InstructionFields::Insert(*d, values.View(), words))
        return -1;
    if (d->LocationAppend == plcdef::COIL_LOCATION_FUNCTION) {
        // The operand word: count in bits 12-13, E modifier bit 14, hard bit 15.
        if (words.size() < 2 || inUse > 3)
            return -1;
        // Two operands set 0x2000. A count above 3 would spill into the E bit, which the test
        // above rules out.
        words[1] = static_cast<std::uint16_t>(words[1] | (inUse << 12));
        if (build.size() > 1 && build[1] == 1)
            words[1] |= 0x4000;
        if (build.size() > 2 && build[2] == 1)
            words[1] |= 0x8000;
    }
    // Only the output flag is set here; this method does not mark the instruction as the last one.
    words[0] |= kOutputFlag;
    const int failed = operands_.Encode(*d, build, words, writer);
    if (failed >= 0) {
        failIndex = failed + 1;
        return -1;
    }

    CHeaderValues* header = HeaderOf(Context());
    // A negative nHeaderStatus means that the entry has no header field to update.
    if (header && d->nHeaderStatus >= 0) {
        const auto field = static_cast<std::size_t>(d->nHeaderStatus);
        if (d->HeaderDetect == plcdef::COIL_HEADER_XY) {
            const std::int32_t letter = writer.lookups.CoilIndex(BuildText(), kBuildTarget);
            // Coil indexes 0 to 2 select 1; every other result, a negative one included, selects
            // 3.
            const std::int32_t index = (letter >= 0 && letter <= 2) ? 1 : 3;
            writer.SetXyIndex(header, field, static_cast<std::int32_t>(AllButLast(*d, build)), index);
        } else if (d->HeaderDetect == plcdef::COIL_HEADER_TC) {
            const bool timer = d->Code == kTimerCode || d->Code == kExTimerCode;
            writer.SetIoIndex(header, field, static_cast<std::int32_t>(AllButLast(*d, build)),
                              build.empty() ? 0 : build.back(), timer ? 0 : 1);
        }
    }

    const bool isFunction = d->LocationAppend == plcdef::COIL_LOCATION_FUNCTION && !build.empty();
    const std::uint16_t number = isFunction ? build[0] : 0;
    const COperand* op0 = operands_.OperandsInUse() > 0 ? operands_.Operand(0) : nullptr;
    const std::size_t k = op0 ? op0->Value() : 0;
    // TEN stores its offset before its own words are appended, while SBR, TNO and INT store theirs
    // afterwards. The writer's length differs between the two calls, so the order around the
    // append loop matters.
    if (isFunction && op0 && number == kFunctionTen)
        writer.StoreOffset(header, kTaskField, k, 2, 1);
    for (const std::uint16_t w : words)
        writer.words.push_back(w);
    if (isFunction && op0) {
        if (number == kFunctionSbr)
            writer.StoreOffset(header, kSubroutineField, k, 1, 0);
        else if (number == kFunctionTno)
            writer.StoreOffset(header, kTaskField, k, 2, 0);
        else if (number == kFunctionInt)
            writer.StoreOffset(header, kInterruptField, k, 1, 0);
    }
    return static_cast<int>(words.size());
}

void COutputBox::RefreshText()
{
    if (state_ == -1)
        return; // an empty box has no device and no operands
    // ReplaceInstructionAsText clears words_, so the mnemonic of such a box cannot be rebuilt and
    // has to stay as entered.
    if (!enteredAsText_) {
        const plcdef::CCoilDetect* d = image_config::FindCoilKind(coilCode_, selector_);
        if (!d || d->HeaderDetect != plcdef::COIL_HEADER_IO)
            return;
        const LadderContext ctx = Context();
        mnemonic_ = InstructionText::Output(*d, words_.View(), HeaderOf(ctx), CountersOf(ctx));
    }
    operands_.RefreshText();
}

} // namespace korveld::ladder
