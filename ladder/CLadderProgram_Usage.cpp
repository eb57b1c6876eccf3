// Device usage marks for the device list: contacts and outputs into the bit
// areas, byte and word operands of function instructions into their areas.
#include "ladder/CLadderProgram.h"

#include "ladder/InstructionFields.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <cctype>

namespace korveld::ladder {

namespace {
using namespace plcdef;

// Negative on purpose: Mark drops a negative area, so a code without an area needs no special
// handling where the marks are set.
constexpr int kNoArea = -1;
// The marks are separate bits collected in one byte per device. A device that is read and written
// holds 1 | 2 = 3, and one written twice holds 2 | 8 = 10.
constexpr std::uint8_t kMarkRead = 1;
constexpr std::uint8_t kMarkWritten = 2;
constexpr std::uint8_t kMarkCounter = 4;
constexpr std::uint8_t kMarkAgain = 8;

int ContactBitArea(std::uint32_t code)
{
    // TC contacts are counted with EX_TC.
    if (code == CONTACT_CODE_TC)
        return CONTACT_CODE_EX_TC;
    // Up to the K code the contact code is itself the area number. Contacts, coils and operands
    // must agree on these numbers, because they index the same kind of area table.
    return code <= CONTACT_CODE_K ? static_cast<int>(code) : kNoArea;
}

// Coil codes are not in area order, so each is mapped by hand. Timers and counters share area 8,
// and no coil leads to area 2. An instruction without a bit device gives kNoArea.
int CoilBitArea(std::uint32_t code)
{
    switch (code) {
    case COIL_CODE_XY: return 0;
    case COIL_CODE_R: return 1;
    case COIL_CODE_L: return 3;
    case COIL_CODE_SD: return 4;
    case COIL_CODE_A: return 5;
    case COIL_CODE_G: return 6;
    case COIL_CODE_H: return 7;
    case COIL_CODE_T:
    case COIL_CODE_C:
    case COIL_CODE_EX_T:
    case COIL_CODE_EX_C: return 8;
    case COIL_CODE_E: return 9;
    case COIL_CODE_IO: return 10;
    case COIL_CODE_J: return 11;
    case COIL_CODE_K: return 12;
    default: return kNoArea;
    }
}

// Area numbers for operands counted in bytes. TC has no case of its own, because
// MarkFunctionOperands has changed it to EX_TC before the call.
int ByteArea(std::int32_t code)
{
    switch (code) {
    case VALUE_ARG_CODE_XY: return 0;
    case VALUE_ARG_CODE_R: return 1;
    case VALUE_ARG_CODE_L: return 3;
    case VALUE_ARG_CODE_S: return 4;
    case VALUE_ARG_CODE_A: return 5;
    case VALUE_ARG_CODE_G: return 6;
    case VALUE_ARG_CODE_H: return 7;
    case VALUE_ARG_CODE_EX_TC: return 8;
    case VALUE_ARG_CODE_E: return 9;
    case VALUE_ARG_CODE_IO: return 10;
    case VALUE_ARG_CODE_J: return 11;
    case VALUE_ARG_CODE_K: return 12;
    default: return kNoArea;
    }
}

int WordArea(std::int32_t code)
{
    // Even codes are halved, so code 6 gives area 3; odd codes and codes out of range have no word
    // area.
    return code >= 0 && code < VALUE_ARG_CODE_COUNT && code % 2 == 0 ? code / 2 : kNoArea;
}

// ORs `bit` into the unit, or the again-mark when `bit` is already there
// and `again` is asked for. Out of the area or the array: nothing.
void Mark(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areas, int area, std::uint32_t number,
          std::uint8_t bit, bool again)
{
    if (area < 0)
        return;
    // The table holds two entries per area, the offset and then the size. Area 3 reads entries 6
    // and 7, and a table too short for the pair marks nothing.
    const auto pair = static_cast<std::size_t>(area) * 2;
    if (pair + 1 >= areas.size())
        return;
    const std::uint16_t offset = areas[pair];
    const std::uint16_t size = areas[pair + 1];
    // An offset of 0xFFFF stands for an area that is not there. The number is checked against the
    // area's own size, so a device too high does not spill into the next area.
    if (offset == 0xFFFF || number >= size)
        return;
    const std::size_t unit = static_cast<std::size_t>(offset) + number;
    if (unit >= marks.size())
        return;
    std::uint8_t& m = marks[unit];
    // With again set and the written bit 2, the byte goes from 0 to 2, then to 10, and stays at 10
    // after that. Without again a repeated mark changes nothing.
    m |= again && (m & bit) != 0 ? kMarkAgain : bit;
}

// The word number of a function operand: the location values combined by
// their widths, the byte suffix (width -1) passed over.
std::uint32_t OperandWordNumber(const COperandDescriptor& d, const CodeWords& words)
{
    std::uint32_t number = 0;
    // Stops at the shorter of the two lists, so surplus code words or locations are ignored.
    for (std::size_t i = 0; i < words.Size() && i < d.Location.size(); ++i) {
        const int w = d.Location[i].width;
        if (w < 0)
            continue;
        // Each value shifts the number so far by its own width: values 2 and 3 with widths of 4
        // give 2 * 16 + 3 = 35. A shift by 32 or more is undefined in C++, so the earlier part is
        // set to 0 instead.
        number = (w >= 32 ? 0u : number << w) + words[i];
    }
    return number;
}

template <class F>
void ForEachRow(const CLadderProgram& p, F&& f)
{
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        const CLadderCircuit* circuit = p.GetCircuit(c);
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r)
            f(*circuit->GetRow(r));
    }
}

// pass 1: byte operands (kinds 1 and 3); pass 2: word operands (0 and 2).
void MarkFunctionOperands(const CLadderProgram& p, std::span<std::uint8_t> marks, std::span<const std::uint16_t> areas,
                          int pass)
{
    // The two passes differ in the operand kinds they accept and in the unit they count, bytes or
    // words. Their areas are numbered alike but sized differently, so each pass needs the marks
    // and table that belong to it.
    const CPlcConfigList& config = PlcConfigList();
    ForEachRow(p, [&](const CLadderRow& row) {
        const COutputBox* box = row.Box();
        if (!box || box->CoilCode() != COIL_CODE_FUNCTION || box->EnteredAsText() || box->Words().Empty())
            return;
        const COperandList& list = box->Operands();
        const CFunctionDef& def =
            config.FindFunction(box->Words()[0], static_cast<std::int32_t>(list.Selector()));
        for (std::uint32_t i = 0; i < list.OperandsInUse(); ++i) {
            const COperand* op = list.Operand(i);
            const CFunctionArg* arg = def.Argument(i);
            // Constants name no device, and an operand entered as text has no code words from
            // which a number could be built.
            if (!op || !arg || op->EnteredAsText() || arg->nUse == kUseConstant)
                continue;
            const std::uint32_t kind = op->Kind();
            const bool byteKind = kind == 1 || kind == 3;
            const bool wordKind = kind == 0 || kind == 2;
            if ((pass == 1 && !byteKind) || (pass == 2 && !wordKind))
                continue;
            const std::string& text = op->DisplayText(0);
            if (text.empty())
                continue;
            // The header letter upper-cased: an indirect operand counts as its
            // direct register.
            const std::string header(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
            const CValueArgument* d =
                config.FindValueArgumentByText(header, static_cast<std::int32_t>(op->Selector()));
            if (!d)
                continue;
            // Both forms are counted in one place, as MarkUsedDevices does for contacts.
            const std::int32_t code = d->Code == VALUE_ARG_CODE_TC ? VALUE_ARG_CODE_EX_TC : d->Code;
            std::uint32_t unit = OperandWordNumber(*d, op->Words());
            // A word has two byte units, and a third code word of 1 selects the second. Word 5
            // gives unit 10, or 11 with that suffix.
            if (pass == 1)
                unit = 2 * unit + (op->Words().Size() > 2 && op->Words()[2] == 1 ? 1 : 0);
            const int area = pass == 1 ? ByteArea(code) : WordArea(code);
            // How the function uses the argument decides the mark. Only a second write sets the
            // again-mark; repeated reads are normal and leave the byte as it is.
            if (arg->nUse == kUseWritten)
                Mark(marks, areas, area, unit, kMarkWritten, true);
            else if (arg->nUse == kUseRead)
                Mark(marks, areas, area, unit, kMarkRead, false);
        }
    });
}
} // namespace

// Adds to the marks that are already in the span and does not clear them, so the caller supplies a
// zeroed array for a fresh count. Contacts give read marks, output boxes give written or counter
// marks.
void CLadderProgram::MarkUsedDevices(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const
{
    const CPlcConfigList& config = PlcConfigList();
    ForEachRow(*this, [&](const CLadderRow& row) {
        for (std::size_t i = 0; i < row.GetCellCount(); ++i) {
            const CContactCell* cell = row.GetCell(i);
            if (cell->OperandText().empty() || cell->EnteredAsText())
                continue;
            const int area = ContactBitArea(cell->ContactCode());
            const CContactDetect* d = config.FindContactKind(static_cast<std::int32_t>(cell->ContactCode()),
                                                             static_cast<std::int32_t>(cell->Selector()));
            // Both are needed: the area says where to mark, the descriptor how the code words form
            // the device number.
            if (area == kNoArea || !d)
                continue;
            const auto values = cell->Words().View();
            Mark(marks, areaTable, area, InstructionFields::DeviceNumber(*d, values, values.size()), kMarkRead, false);
        }
        const COutputBox* box = row.Box();
        // A box that spans several rows is counted at its top part alone. Counting the middle and
        // bottom parts as well would set the again-mark for a device used once.
        if (!box || box->EnteredAsText() || box->PairPosition() == COutputBox::kPairMiddle ||
            box->PairPosition() == COutputBox::kPairBottom)
            return;
        const std::uint32_t code = box->CoilCode();
        // Codes in this range are left out before any lookup; they set no bit device mark.
        if (code >= COIL_CODE_SPACE && code <= 25)
            return;
        const int area = CoilBitArea(code);
        const CCoilDetect* d =
            config.FindCoilKind(static_cast<std::int32_t>(code), static_cast<std::int32_t>(box->Selector()));
        if (area == kNoArea || !d)
            return;
        const auto values = box->Words().View();
        const std::uint32_t number = InstructionFields::DeviceNumber(*d, values, values.size());
        // Counters get a bit of their own because they share area 8 with the timers. A timer and a
        // counter with the same number give 2 | 4 = 6, without the again-mark.
        const bool counter = code == COIL_CODE_C || code == COIL_CODE_EX_C;
        Mark(marks, areaTable, area, number, counter ? kMarkCounter : kMarkWritten, true);
    });
}

// Counts operands of kinds 1 and 3 in bytes; the table must give its offsets and sizes in byte
// units.
void CLadderProgram::MarkFunctionDevicesA(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const
{
    MarkFunctionOperands(*this, marks, areaTable, 1);
}

// Counts operands of kinds 0 and 2 in words, with a table in word units.
void CLadderProgram::MarkFunctionDevicesB(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const
{
    MarkFunctionOperands(*this, marks, areaTable, 2);
}

} // namespace korveld::ladder
