// The contact instruction of a cell in the program image.

#include "ladder/CContactCell.h"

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
// Bits 12-15 of the first word are flags and the low 12 bits hold the device. kClosedOrLine has
// two readings, settled by those low bits: a closed contact when they are below kNoDeviceLow, a
// line otherwise. So 0x2FFE is a line, while 0x0FFE with no flag is an empty cell.
constexpr std::uint16_t kTopOfColumn = 0x8000;
constexpr std::uint16_t kOutputFlag = 0x4000;
constexpr std::uint16_t kClosedOrLine = 0x2000;
constexpr std::uint16_t kLinkUpFlag = 0x1000;
// Low 12 bits of a cell without a device (a line or an empty cell).
constexpr std::uint16_t kNoDeviceLow = 0x0FFE;
constexpr std::uint32_t kBuildTarget = 2;
// A contact instruction is one or two words.
constexpr std::size_t kMaxWords = 4;

// Null both when the context has no refs and when the refs carry no header values, so a caller
// that dereferences the result must test it first, as Encode does.
CHeaderValues* HeaderOf(const LadderContext& c) { return c.refs ? c.refs->headerValues : nullptr; }
CUsageCounterTable* CountersOf(const LadderContext& c) { return c.refs ? c.refs->counters : nullptr; }

// Location values as the cell keeps them: the extension form's first digit
// is held as written (4-7).
bool DecodeValues(const plcdef::CContactDetect& d, std::span<const std::uint16_t> words, CodeWords& out)
{
    if (!InstructionFields::Extract(d, words, out) || InstructionFields::IsReservedWord(d, out.View()))
        return false;
    // The field stores the digit less 4: a stored 1 becomes 5 here, and Encode takes the 4 off
    // again. Both sides must change together.
    if (d.LocationAppend == plcdef::CONTACT_LOCATION_EX_TC && !out.Empty())
        out.Set(0, static_cast<std::uint16_t>(out[0] + 4));
    return true;
}
} // namespace

// Returns 0, or 2 when the word carries the top-of-column flag, once the cell is taken. Failures
// are 5 for an output word, 6 for a word no contact kind fits, and 8 when too few words remain.
// All checks come before the first assignment, so a failure leaves the cell, the lookups and the
// reader's position as they were.
int CContactCell::Decode(ImageReader& reader)
{
    if (reader.Remaining() < 1)
        return 8;
    const std::span<const std::uint16_t> words = reader.Rest();
    const std::uint16_t first = words[0];
    if (first & kOutputFlag)
        return 5;
    const int status = (first & kTopOfColumn) ? 2 : 0;
    const plcdef::CContactDetect* d = image_config::DetectContactKind(words, selector_);
    if (!d)
        return 6;
    // The calls of words.first below need at least this many words; a longer count would be
    // undefined behaviour.
    if (d->waryBaseOpecode.size() > words.size())
        return 8;
    CodeWords values;
    if (!DecodeValues(*d, words.first(d->waryBaseOpecode.size()), values))
        return 6;
    // Bits 12-15 of the first word are the cell's flags; every other bit
    // belongs to the opcode or a location field.
    constexpr std::array<std::uint16_t, 1> kFlags{kTopOfColumn | kOutputFlag | kClosedOrLine | kLinkUpFlag};
    if (!InstructionFields::HoldsOnlyItsFields(*d, words.first(d->waryBaseOpecode.size()), kFlags))
        return 6;

    const LadderContext ctx = Context();
    words_ = values;
    contactCode_ = static_cast<std::uint16_t>(d->Code);
    // The text is made from words_, so the new values must already be stored.
    operandText_.Set(InstructionText::Contact(*d, words_.View(), HeaderOf(ctx), CountersOf(ctx)));
    if ((first & 0x0FFF) < kNoDeviceLow) {
        kind_ = (first & kClosedOrLine) ? kClosedContact : kOpenContact;
        horizontal_ = 0;
    } else if (first & kClosedOrLine) {
        kind_ = kLine;
        horizontal_ = 0;
    } else {
        kind_ = kEmpty;
        horizontal_ = -1;
    }
    // The word has a flag for the upward link only, so the downward link starts as none (-1).
    SetLinkUp((first & kLinkUpFlag) ? 0 : -1);
    linkDown_ = -1;
    enteredAsText_ = 0;
    if (d->HeaderDetect == plcdef::CONTACT_HEADER_IO) {
        reader.lookups.ioSeen = true;
        // The last value is used as the device number's position. The test for 0 keeps n - 1 from
        // wrapping round when there are no values.
        const auto n = words_.Size();
        reader.lookups.Count(CountersOf(ctx),
                             static_cast<int>(InstructionFields::DeviceNumber(*d, words_.View(), n ? n - 1 : 0)), 0);
    }
    reader.Advance(d->waryBaseOpecode.size());
    return status;
}

// Returns the number of words appended, or -1 with nothing appended. The opcode's fixed bits are
// laid down first, the location values are inserted into them, and the flags are added last.
int CContactCell::Encode(ImageWriter& writer)
{
    const plcdef::CContactDetect* d = writer.lookups.Contact(BuildCode(), kBuildTarget);
    // The size limit protects buf, since the words span below is as long as the opcode.
    if (!d || d->waryBaseOpecode.empty() || d->waryBaseOpecode.size() > kMaxWords)
        return -1;
    std::array<std::uint16_t, kMaxWords> buf{};
    const std::span<std::uint16_t> words(buf.data(), d->waryBaseOpecode.size());
    std::copy(d->waryBaseOpecode.begin(), d->waryBaseOpecode.end(), words.begin());
    CodeWords values = BuildWords();
    // Reverses the shift made in DecodeValues. Without the test, a digit of 3 would wrap to
    // 0xFFFF.
    if (d->LocationAppend == plcdef::CONTACT_LOCATION_EX_TC && !values.Empty()) {
        // An extension digit below 4 has no place in the field.
        if (values[0] < 4)
            return -1;
        values.Set(0, static_cast<std::uint16_t>(values[0] - 4));
    }
    if (!InstructionFields::Insert(*d, values.View(), words))
        return -1;
    if (kind_ == kClosedContact || kind_ == kLine)
        words[0] |= kClosedOrLine;
    if (linkUp_ >= 0)
        words[0] |= kLinkUpFlag;
    // The status is used as an unsigned field index, so a negative one must be stopped here.
    if (d->HeaderDetect == plcdef::CONTACT_HEADER_XY && d->nHeaderStatus >= 0) {
        if (CHeaderValues* header = HeaderOf(Context())) {
            // The words are built again because values may have had 4 taken off its first entry.
            const auto& bw = BuildWords();
            const auto n = bw.Size();
            writer.SetXyIndex(header, static_cast<std::size_t>(d->nHeaderStatus),
                              static_cast<std::int32_t>(InstructionFields::DeviceNumber(*d, bw.View(), n ? n - 1 : 0)), 0);
        }
    }
    for (const std::uint16_t w : words)
        writer.words.push_back(w);
    return static_cast<int>(words.size());
}

// The text of an IO contact is made with the header values and usage counters, and Decode makes it
// before counting the contact's own device. This rebuilds it from the stored words without
// counting again.
void CContactCell::RefreshText()
{
    // Lines and empty cells have no device, so no IO letter.
    if (enteredAsText_ || !IsContact())
        return;
    const plcdef::CContactDetect* d = image_config::FindContactKind(contactCode_, selector_);
    if (!d || d->HeaderDetect != plcdef::CONTACT_HEADER_IO)
        return;
    const LadderContext ctx = Context();
    operandText_.Set(InstructionText::Contact(*d, words_.View(), HeaderOf(ctx), CountersOf(ctx)));
}

} // namespace korveld::ladder
