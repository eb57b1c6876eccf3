// The monitor passes: collecting the byte addresses of the lines on screen,
// applying the bytes read from the controller, power flow through the rows,
// the PASS status of task labels and labels, and the hold monitor's trace.
#include "ladder/CLadderProgram.h"

#include "ladder/MonitorAddress.h"
#include "plcdef/CFunctionDef.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>
#include <utility>

namespace korveld::ladder {

namespace {

using AddressList = std::vector<std::uint16_t>;
using plcdef::kSelectConnected;

const std::string kOn = "  ON  ";
const std::string kOff = "      ";
const std::string kPass = "PASS";
// Status bytes of the task labels (one byte per task) and labels (one bit each).
constexpr std::uint16_t kTaskStatusBase = 10392; // 0x2898
constexpr std::uint16_t kLabelStatusBase = 0x9100;
// Operand monitor pairs.
constexpr int kPairBit = 0;
// Pairs A and B carry the PASS status of task labels and labels. They are separate from pair 0 so
// that an operand's own bit and its PASS bits do not overwrite one another. (32)
constexpr int kPairA = 1;
constexpr int kPairB = 2;

// Gives null while the connected configuration is not ready as well as when the coil is not found,
// so callers must test the result.
const plcdef::CCoilDetect* ConnectedCoil(const COutputBox& box)
{
    if (!monitor::ConnectedConfigReady())
        return nullptr;
    return plcdef::PlcConfigList().FindCoilKind(static_cast<std::int32_t>(box.CoilCode()), kSelectConnected);
}

// The first word of the box is the function number. An entry with a negative nNo counts as not
// found, so one null test covers a missing configuration, an empty box and an unknown number.
const plcdef::CFunctionDef* ConnectedFunction(const COutputBox& box)
{
    if (!monitor::ConnectedConfigReady() || box.Words().Empty())
        return nullptr;
    const plcdef::CFunctionDef& def = plcdef::PlcConfigList().FindFunction(box.Words()[0], kSelectConnected);
    return def.nNo < 0 ? nullptr : &def;
}

// The range test comes before the shift, so the -1 that marks an unmonitored item reads as false.
// With a byte of 0x28, bit 3 gives 0x28 >> 3 = 5, whose lowest bit is 1, so the result is true.
bool Bit(std::span<const std::uint8_t> data, std::uint32_t address, std::int32_t bit)
{
    return bit >= 0 && bit < 8 && ((monitor::ByteAt(data, address) >> bit) & 1) != 0;
}

void SetValueTexts(COperand& op, const std::string& text0, const std::string& text1)
{
    op.SetValueText(0, text0);
    op.SetValueText(1, text1);
}

void SetNumberTexts(COperand& op, std::uint16_t value, bool signedForm)
{
    SetValueTexts(op, signedForm ? COperand::FormatSigned(value) : COperand::FormatUnsigned(value),
                  COperand::FormatHex(value));
}

// ---- power flow

enum class Entry { Left, Below, Above };

// Power enters a cell from the left, or through a vertical link at its right
// edge from below or above. Every state only ever goes from 0 to 1, so the
// walk ends; an explicit stack keeps tall circuits off the call stack.
void FlowFrom(CContactCell* start)
{
    std::vector<std::pair<CContactCell*, Entry>> todo{{start, Entry::Left}};
    while (!todo.empty()) {
        auto [cell, entry] = todo.back();
        todo.pop_back();
        bool right = false;
        bool up = false;
        bool down = false;
        switch (entry) {
        case Entry::Left: {
            bool passes = false;
            // A monitored contact already carries its open or closed state from the data, so the
            // walk reads it and leaves it alone. Other cells need a state of 0, which is raised to
            // 1; a cell already at 1 has been walked, and -1 stops the power.
            if (cell->IsContact() && cell->MonitorBit() != -1) {
                passes = cell->HorizontalState() == 1; // closed; passes every time it is reached
            } else if (cell->HorizontalState() == 0) {
                cell->SetHorizontalState(1);
                passes = true;
            }
            if (passes) {
                // A link state of 0 is an unpowered link, 1 a powered one and -1 no link. The
                // neighbour is queued just on the change from 0 to 1, which keeps two linked cells
                // from sending power back and forth forever.
                if (cell->LinkUp() == 0) {
                    cell->SetLinkUp(1);
                    up = true;
                }
                right = true;
                if (cell->LinkDown() == 0) {
                    cell->SetLinkDown(1);
                    down = true;
                }
            }
            break;
        }
        case Entry::Below:
            // Power from below arrives at the right edge through this cell's lower link, so it
            // goes on to the right and up, but the horizontal state stays as it was because
            // nothing flowed through the cell.
            if (cell->LinkDown() != -1) {
                cell->SetLinkDown(1);
                right = true;
                if (cell->LinkUp() == 0) {
                    cell->SetLinkUp(1);
                    up = true;
                }
            }
            break;
        case Entry::Above:
            if (cell->LinkUp() != -1) {
                cell->SetLinkUp(1);
                right = true;
                if (cell->LinkDown() == 0) {
                    cell->SetLinkDown(1);
                    down = true;
                }
            }
            break;
        }
        // Pushed in reverse: up first, then right, then down.
        if (down && cell->Below() != nullptr)
            todo.emplace_back(cell->Below(), Entry::Above);
        if (right && cell->Right() != nullptr)
            todo.emplace_back(cell->Right(), Entry::Left);
        if (up && cell->Above() != nullptr)
            todo.emplace_back(cell->Above(), Entry::Below);
    }
}

// Puts powered states back to 0 and leaves -1 alone. It has to run before PowerCircuit: FlowFrom
// just raises states, so a plain cell left at 1 by the last pass would stop the flow.
void ResetPoweredCells(CLadderCircuit& circuit)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        CLadderRow& row = *circuit.GetRow(r);
        for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
            CContactCell& cell = *row.GetCell(k);
            if (cell.HorizontalState() == 1)
                cell.SetHorizontalState(0);
            if (cell.LinkUp() == 1)
                cell.SetLinkUp(0);
            if (cell.LinkDown() == 1)
                cell.SetLinkDown(0);
        }
    }
}

// Power flow through every row, then the boxes that show no device of their
// own take the power of their row's last cell.
void PowerCircuit(CLadderCircuit& circuit)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        CLadderRow& row = *circuit.GetRow(r);
        if (row.GetCellCount() > 0)
            FlowFrom(row.GetCell(0));
    }
    // The boxes wait for a second loop because a lower row can still send power up through a link
    // into a row walked earlier.
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        CLadderRow& row = *circuit.GetRow(r);
        COutputBox* box = row.Box();
        if (box == nullptr || box->MonitorBit() >= 0 || box->State() == -1)
            continue;
        const CContactCell* last = row.GetCellCount() > 0 ? row.GetCell(row.GetCellCount() - 1) : nullptr;
        // The links count too, because power that comes from above or below marks the last cell's
        // links and not its horizontal state.
        const bool powered = last != nullptr &&
                             (last->HorizontalState() == 1 || last->LinkUp() == 1 || last->LinkDown() == 1);
        box->SetState(powered ? 1 : 0);
    }
}

// ---- collecting

void CollectBox(COutputBox& box, AddressList& list)
{
    // The old bit goes first, so that an early return, or a device with no address, leaves the box
    // unmonitored instead of tied to a stale address.
    if (box.MonitorBit() != -1)
        box.SetMonitor(box.MonitorAddress(), -1);
    if (box.EnteredAsText())
        return;
    const plcdef::CCoilDetect* entry = ConnectedCoil(box);
    if (entry == nullptr)
        return;
    if (entry->fMonitor) {
        std::uint16_t address = 0;
        std::int32_t bit = -1;
        if (monitor::BitDeviceAddress(*entry, box.Words(), address, bit)) {
            monitor::AppendUnique(list, address);
            box.SetMonitor(address, bit);
        }
    }
    if (box.CoilCode() == COutputBox::kCoilFunction) {
        const plcdef::CFunctionDef* def = ConnectedFunction(box);
        if (def == nullptr)
            return;
        // Only data instructions show operand values; jumps, tasks and
        // subroutines do not.
        if (def->nClass == plcdef::kClassNonLevel || def->nClass >= plcdef::kClassNon)
            box.Operands().CollectMonitorAddresses(list, *entry, box.Words());
        else
            box.Operands().ClearMonitorAddresses();
        return;
    }
    box.Operands().CollectMonitorAddresses(list, *entry, box.Words());
}

// Besides filling the list, this pass stores address and bit in the boxes and cells. ApplyCircuit
// later reads through those, while the list tells the caller which bytes to fetch.
void CollectCircuit(CLadderCircuit& circuit, AddressList& list)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        CLadderRow& row = *circuit.GetRow(r);
        for (std::size_t k = 0; k < row.GetCellCount(); ++k)
            row.GetCell(k)->CollectMonitorAddress(list);
        if (row.Box() != nullptr)
            CollectBox(*row.Box(), list);
    }
}

// ---- applying read bytes

void ApplyOperands(COutputBox& box, std::span<const std::uint8_t> data)
{
    const plcdef::CCoilDetect* entry = ConnectedCoil(box);
    if (entry == nullptr)
        return;
    COperandList& list = box.Operands();
    // The four addresses are used by position: the first two form the current value and the last
    // two the set value, high byte first. Bytes 1 and 44 give 1 * 256 + 44 = 300. The current
    // value goes to the display texts, the set value to the value texts.
    if (entry->ArgumentType == plcdef::COIL_ARGUMENT_TC) {
        COperand* op = list.Operand(0);
        if (op == nullptr || op->MonitorAddresses().size() != 4)
            return;
        const auto& a = op->MonitorAddresses();
        const auto current = static_cast<std::uint16_t>(monitor::ByteAt(data, a[0]) * 256 + monitor::ByteAt(data, a[1]));
        const auto set = static_cast<std::uint16_t>(monitor::ByteAt(data, a[2]) * 256 + monitor::ByteAt(data, a[3]));
        op->SetDisplayText(0, COperand::FormatUnsigned(current));
        op->SetDisplayText(1, COperand::FormatHex(current));
        SetNumberTexts(*op, set, false);
        return;
    }
    const std::int32_t number = box.Words().Empty() ? -1 : box.Words()[0];
    const plcdef::CFunctionDef& def = plcdef::PlcConfigList().FindFunction(number, static_cast<std::int32_t>(list.Selector()));
    for (std::size_t i = 0; i < list.OperandsInUse(); ++i) {
        COperand* op = list.Operand(i);
        if (op == nullptr)
            break;
        const plcdef::CFunctionArg* arg = def.Argument(i);
        switch (op->Kind()) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // Bytes are joined in address order, high byte first: 0x01 and 0x2C become 0x012C, or
            // 300. A single address gives a byte value, and with no addresses the value stays 0.
            std::uint32_t value = 0;
            for (std::uint16_t a : op->MonitorAddresses())
                value = (value << 8) | monitor::ByteAt(data, a);
            SetNumberTexts(*op, static_cast<std::uint16_t>(value), arg != nullptr && arg->NumberKind == plcdef::SIGNED_NUM);
            break;
        }
        // ApplyPass fills the texts blanked here, so ApplyMonitorBits has to run before
        // ApplyPassStatusA and ApplyPassStatusB; run afterwards, it would wipe out their result.
        case 4:
        case 5:
            // A constant watched by a pass keeps its value line for "PASS".
            if (op->MonitorBit(kPairA) == -1 && op->MonitorBit(kPairB) == -1)
                SetValueTexts(*op, op->DisplayText(0), op->DisplayText(1));
            else
                SetValueTexts(*op, {}, {});
            break;
        case 6: {
            const bool on = !op->MonitorAddresses().empty() &&
                            Bit(data, op->MonitorAddresses().front(), op->MonitorBit(kPairBit));
            SetValueTexts(*op, on ? kOn : kOff, on ? kOn : kOff);
            break;
        }
        default: SetValueTexts(*op, {}, {}); break;
        }
    }
}

void ApplyCircuit(CLadderCircuit& circuit, std::span<const std::uint8_t> data)
{
    // The order matters: old power is cleared, then the contacts get their open or closed state,
    // and the flow runs last because links let it read contacts in other rows.
    ResetPoweredCells(circuit);
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        CLadderRow& row = *circuit.GetRow(r);
        for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
            CContactCell& cell = *row.GetCell(k);
            if (cell.MonitorBit() == -1)
                continue;
            const bool set = Bit(data, cell.MonitorAddress(), cell.MonitorBit());
            // A closed contact conducts while its device is off, so its bit is inverted: bit 0
            // gives state 1 and bit 1 gives state 0.
            const bool closed = cell.Kind() == CContactCell::kClosedContact ? !set : set;
            cell.SetHorizontalState(closed ? 1 : 0);
        }
        COutputBox* box = row.Box();
        if (box == nullptr)
            continue;
        // A bit read here settles the state of the box. PowerCircuit skips such a box and fills in
        // those without a bit.
        if (box->MonitorBit() != -1)
            box->SetState(Bit(data, box->MonitorAddress(), box->MonitorBit()) ? 1 : 0);
        ApplyOperands(*box, data);
    }
    PowerCircuit(circuit);
}

// ---- the PASS status

void CollectPass(CLadderCircuit& circuit, AddressList& list, int pair, std::int32_t wantedClass)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        COutputBox* box = circuit.GetRow(r)->Box();
        if (box == nullptr)
            continue;
        COperandList& ops = box->Operands();
        // Bits of this pair from an earlier pass are dropped before any test can skip the box, so
        // a box whose function has changed is not read through its old address.
        for (std::size_t i = 0; i < ops.OperandsInUse(); ++i)
            if (COperand* op = ops.Operand(i); op != nullptr && op->MonitorBit(pair) != -1)
                op->SetMonitorPair(pair, op->MonitorAddress(pair), -1);
        const plcdef::CCoilDetect* entry = ConnectedCoil(*box);
        if (entry == nullptr || entry->HeaderDetect != plcdef::COIL_HEADER_FUNCTION || ops.OperandsInUse() == 0)
            continue;
        const plcdef::CFunctionDef* def = ConnectedFunction(*box);
        if (def == nullptr || def->nClass != wantedClass)
            continue;
        COperand& op = *ops.Operand(0);
        std::uint16_t address = 0;
        std::int32_t bit = 0;
        // A task's status is bit 0 of its own byte, so task 5 is read at 10392 + 5 = 10397. Labels
        // are packed eight to a byte: label 13 lands at 0x9100 + 13 / 8 = 0x9101, bit 13 % 8 = 5.
        if (pair == kPairA) {
            address = static_cast<std::uint16_t>(kTaskStatusBase + op.Value());
        } else {
            address = static_cast<std::uint16_t>(kLabelStatusBase + op.Value() / 8);
            bit = op.Value() % 8;
        }
        monitor::AppendUnique(list, address);
        op.SetMonitorPair(pair, address, bit);
    }
}

void ApplyPass(CLadderCircuit& circuit, std::span<const std::uint8_t> data, int pair)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        COutputBox* box = circuit.GetRow(r)->Box();
        if (box == nullptr)
            continue;
        COperandList& ops = box->Operands();
        for (std::size_t i = 0; i < ops.OperandsInUse(); ++i) {
            COperand* op = ops.Operand(i);
            if (op == nullptr || op->MonitorBit(pair) == -1)
                continue;
            // A clear bit writes blanks, which removes a PASS left by an earlier read.
            const bool pass = Bit(data, op->MonitorAddress(pair), op->MonitorBit(pair));
            SetValueTexts(*op, pass ? kPass : kOff, pass ? kPass : kOff);
        }
    }
}

// ---- the hold monitor's trace: big-endian words, never read past the end

struct TraceReader {
    std::span<const std::uint8_t> data;
    // Refers to the caller's variable, so each read moves the caller's position and the next call
    // goes on from there.
    std::size_t& offset;

    std::uint16_t Next()
    {
        // Testing offset against the size first keeps the unsigned subtraction from wrapping. A
        // lone last byte is dropped: with 5 bytes and offset 4, offset becomes 5 and the result is
        // 0, as it is for later reads.
        if (offset >= data.size() || data.size() - offset < 2) {
            offset = data.size();
            return 0;
        }
        const auto w = static_cast<std::uint16_t>(data[offset] << 8 | data[offset + 1]);
        offset += 2;
        return w;
    }
};

// Words are matched to operands purely by order, rows from the top and operands from the first.
// Taking one word too many or too few for a kind would shift the values of everything after it.
void TraceOperands(CLadderCircuit& circuit, TraceReader& in)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
        COutputBox* box = circuit.GetRow(r)->Box();
        if (box == nullptr)
            continue;
        const plcdef::CCoilDetect* entry = ConnectedCoil(*box);
        if (entry == nullptr)
            continue;
        COperandList& ops = box->Operands();
        // Here the trace gives one word, shown in the value texts, where the read bytes give a
        // current and a set value. The slots are ensured first because operand 0 is then used
        // without a null test.
        if (entry->ArgumentType == plcdef::COIL_ARGUMENT_TC) {
            ops.EnsureMinimumSlots();
            SetNumberTexts(*ops.Operand(0), in.Next(), false);
            continue;
        }
        for (std::size_t i = 0; i < ops.OperandsInUse(); ++i) {
            COperand* op = ops.Operand(i);
            if (op == nullptr)
                break;
            switch (op->Kind()) {
            case 0:
            case 2: SetNumberTexts(*op, in.Next(), true); break;
            case 1:
            // A whole word is taken from the trace although just its low byte counts: 0x12FF
            // becomes 0x00FF.
            case 3: SetNumberTexts(*op, static_cast<std::uint16_t>(in.Next() & 0xFF), true); break;
            case 4:
            // Nothing is read for these kinds; the operand's own display text serves as its value.
            case 5: SetValueTexts(*op, op->DisplayText(0), op->DisplayText(1)); break;
            case 6: {
                const bool on = in.Next() != 0;
                SetValueTexts(*op, on ? kOn : kOff, on ? kOn : kOff);
                break;
            }
            default: SetValueTexts(*op, {}, {}); break;
            }
        }
    }
}

void TraceContactsAndBoxes(CLadderCircuit& circuit, TraceReader& in)
{
    // The power flow tests the monitor bits of cells and boxes, so a collecting pass sets them
    // first. The addresses themselves are not needed and go away with scratch.
    AddressList scratch;
    CollectCircuit(circuit, scratch);
    ResetPoweredCells(circuit);
    const std::size_t rows = circuit.GetRowCount();
    for (std::size_t col = 0;; ++col) {
        bool any = false;
        // Contact words come column by column from the bottom row up: with two rows, row 1 then
        // row 0 of column 0, then the same for column 1. The r-- > 0 form reaches row 0 without
        // wrapping the unsigned index.
        for (std::size_t r = rows; r-- > 0;) {
            CContactCell* cell = circuit.GetRow(r)->GetCell(col);
            if (cell == nullptr)
                continue;
            // Set before the contact test, since a column of plain cells must not end the walk. It
            // ends at the first column where no row has a cell.
            any = true;
            if (!cell->IsContact())
                continue;
            const bool nonZero = in.Next() != 0;
            const bool closed = cell->Kind() == CContactCell::kClosedContact ? !nonZero : nonZero;
            cell->SetHorizontalState(closed ? 1 : 0);
        }
        if (!any)
            break;
    }
    // The box words follow all contact words, from the top row down. Boxes whose coil entry lacks
    // fMonitor have no word and must not take one.
    for (std::size_t r = 0; r < rows; ++r) {
        COutputBox* box = circuit.GetRow(r)->Box();
        if (box == nullptr)
            continue;
        const plcdef::CCoilDetect* entry = ConnectedCoil(*box);
        if (entry != nullptr && entry->fMonitor)
            box->SetState(in.Next() != 0 ? 1 : 0);
    }
    PowerCircuit(circuit);
}

} // namespace

// Calls fn for whole circuits, even when a single line of one lies in the range. Both ends are
// clamped: with 10 lines, 8 to 20 becomes 8 to 9, and 12 to 20 becomes 9 to 9, so a range past the
// end still visits the last circuit.
template <typename Fn>
void CLadderProgram::ForCircuitsOfLines(std::int32_t firstLine, std::int32_t lastLine, Fn&& fn)
{
    const std::int32_t lines = GetLineCount();
    if (lines <= 0)
        return;
    firstLine = std::clamp(firstLine, 0, lines - 1);
    lastLine = std::clamp(lastLine, 0, lines - 1);
    if (firstLine > lastLine)
        return;
    const std::int32_t last = GetCircuitOfLine(lastLine);
    for (std::int32_t c = GetCircuitOfLine(firstLine); c >= 0 && c <= last; ++c)
        if (CLadderCircuit* circuit = GetCircuit(c))
            fn(*circuit);
}

// Addresses are added to what the list already holds. ApplyMonitorBits reads through the addresses
// and bits stored by this pass, so this one has to come first for the same lines.
void CLadderProgram::CollectMonitorBitAddresses(std::vector<std::uint16_t>& list, std::int32_t firstLine,
                                                std::int32_t lastLine)
{
    ForCircuitsOfLines(firstLine, lastLine, [&](CLadderCircuit& c) { CollectCircuit(c, list); });
}

// Works on the whole program, not on a range of lines. Power and box states go back to 0, while
// stored addresses, bits and texts stay.
void CLadderProgram::ClearMonitorState()
{
    // A state already at rest (0) or never monitored (-1) stays as it is, so
    // a circuit with nothing to clear is not written (nor made this
    // program's own when undo records share it).
    const auto active = [](std::int32_t v) { return v != -1 && v != 0; };
    const auto needsClearing = [&](const CLadderCircuit& circuit) {
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            const CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                const CContactCell& cell = *row.GetCell(k);
                if (active(cell.HorizontalState()) || active(cell.LinkUp()) || active(cell.LinkDown()))
                    return true;
            }
            if (const COutputBox* box = row.Box(); box != nullptr && active(box->State()))
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < circuits_.size(); ++i) {
        if (!needsClearing(*circuits_[i]))
            continue;
        // The writes go through the circuit that OwnCircuit returns, not through the one tested
        // above, so that a circuit shared with undo records is left unchanged there.
        CLadderCircuit& circuit = *OwnCircuit(i);
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                CContactCell& cell = *row.GetCell(k);
                if (cell.HorizontalState() != -1)
                    cell.SetHorizontalState(0);
                if (cell.LinkUp() != -1)
                    cell.SetLinkUp(0);
                if (cell.LinkDown() != -1)
                    cell.SetLinkDown(0);
            }
            if (COutputBox* box = row.Box(); box != nullptr && box->State() != -1)
                box->SetState(0);
        }
    }
}

void CLadderProgram::ApplyMonitorBits(std::span<const std::uint8_t> data, std::int32_t firstLine,
                                      std::int32_t lastLine)
{
    ForCircuitsOfLines(firstLine, lastLine, [&](CLadderCircuit& c) { ApplyCircuit(c, data); });
}

void CLadderProgram::CollectPassAddressesA(std::vector<std::uint16_t>& list, std::int32_t firstLine,
                                           std::int32_t lastLine)
{
    ForCircuitsOfLines(firstLine, lastLine,
                       [&](CLadderCircuit& c) { CollectPass(c, list, kPairA, plcdef::kClassTaskLabel); });
}

void CLadderProgram::ApplyPassStatusA(std::span<const std::uint8_t> data, std::int32_t firstLine,
                                      std::int32_t lastLine)
{
    ForCircuitsOfLines(firstLine, lastLine, [&](CLadderCircuit& c) { ApplyPass(c, data, kPairA); });
}

void CLadderProgram::CollectPassAddressesB(std::vector<std::uint16_t>& list, std::int32_t firstLine,
                                           std::int32_t lastLine)
{
    ForCircuitsOfLines(firstLine, lastLine,
                       [&](CLadderCircuit& c) { CollectPass(c, list, kPairB, plcdef::kClassLabel); });
}

void CLadderProgram::ApplyPassStatusB(std::span<const std::uint8_t> data, std::int32_t firstLine,
                                      std::int32_t lastLine)
{
    ForCircuitsOfLines(firstLine, lastLine, [&](CLadderCircuit& c) { ApplyPass(c, data, kPairB); });
}

void CLadderProgram::AppendMonitorState(std::string& out, std::int32_t firstLine, std::int32_t lastLine) const
{
    // Four bytes, high byte first: 300 is written as 0, 0, 1, 44.
    const auto put = [&out](std::int32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    const auto text = [&](const std::string& t) {
        put(static_cast<std::int32_t>(t.size()));
        out += t;
    };
    // The range is written as asked for, before clamping, so even an empty program adds these
    // eight bytes.
    put(firstLine);
    put(lastLine);
    const std::int32_t lines = GetLineCount();
    if (lines <= 0)
        return;
    firstLine = std::clamp(firstLine, 0, lines - 1);
    lastLine = std::clamp(lastLine, 0, lines - 1);
    if (firstLine > lastLine)
        return;
    const std::int32_t last = GetCircuitOfLine(lastLine);
    for (std::int32_t c = GetCircuitOfLine(firstLine); c >= 0 && c <= last; ++c) {
        const CLadderCircuit* circuit = GetCircuit(c);
        if (circuit == nullptr)
            continue;
        put(static_cast<std::int32_t>(circuit->GetRowCount()));
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r) {
            const CLadderRow& row = *circuit->GetRow(r);
            put(static_cast<std::int32_t>(row.GetCellCount()));
            for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                const CContactCell& cell = *row.GetCell(k);
                out.push_back(static_cast<char>(cell.HorizontalState()));
                out.push_back(static_cast<char>(cell.LinkUp()));
                out.push_back(static_cast<char>(cell.LinkDown()));
            }
            const COutputBox* box = row.Box();
            if (box == nullptr) {
                // Marks a missing box with a value distinct from the -1 that the state of an
                // existing box can have.
                put(-2);
                continue;
            }
            put(box->State());
            const COperandList& ops = box->Operands();
            put(static_cast<std::int32_t>(ops.OperandsInUse()));
            for (std::size_t i = 0; i < ops.OperandsInUse(); ++i) {
                const COperand* op = ops.Operand(i);
                if (op == nullptr)
                    break;
                // A timer's current value goes to its display texts.
                for (int mode = 0; mode < 2; ++mode) {
                    text(op->DisplayText(mode));
                    text(op->ValueText(mode));
                }
            }
        }
    }
}

// Returns 0 for a bit, 1 for the bytes of a number, 2 for an operand of the COIL_ARGUMENT_TC type
// and 3 for nothing; bit stays -1 except with 0. Apart from case 2, the answer comes from what an
// earlier collecting pass stored.
int CLadderProgram::GetMonitorAddressAt(std::int32_t col, std::int32_t line, std::vector<std::uint16_t>& list,
                                        std::int32_t& bit)
{
    constexpr int kNothing = 3;
    bit = -1;
    CLadderRow* row = GetRowAtLine(line);
    if (row == nullptr || col < 0)
        return kNothing;
    const auto cells = static_cast<std::int32_t>(row->GetCellCount());
    if (col < cells) {
        const CContactCell& cell = *row->GetCell(static_cast<std::size_t>(col));
        if (cell.MonitorBit() == -1)
            return kNothing;
        list.push_back(cell.MonitorAddress());
        bit = cell.MonitorBit();
        return 0;
    }
    COutputBox* box = row->Box();
    if (box == nullptr)
        return kNothing;
    if (col == cells) {
        if (box->MonitorBit() == -1)
            return kNothing;
        list.push_back(box->MonitorAddress());
        bit = box->MonitorBit();
        return 0;
    }
    // Columns run through the cells, then the box, then its operands. In a row of 10 cells, column
    // 10 is the box and column 12 is operand 12 - 10 - 1 = 1.
    const auto k = static_cast<std::size_t>(col - cells - 1);
    COperandList& ops = box->Operands();
    if (k >= ops.OperandsInUse() || ops.Operand(k) == nullptr)
        return kNothing;
    const plcdef::CCoilDetect* entry = ConnectedCoil(*box);
    if (entry != nullptr && entry->ArgumentType == plcdef::COIL_ARGUMENT_TC) {
        ops.CollectMonitorAddresses(list, *entry, box->Words());
        return 2;
    }
    const COperand& op = *ops.Operand(k);
    if (op.MonitorAddresses().empty())
        return kNothing;
    list.insert(list.end(), op.MonitorAddresses().begin(), op.MonitorAddresses().end());
    if (op.MonitorBit(kPairBit) == -1)
        return 1;
    bit = op.MonitorBit(kPairBit);
    return 0;
}

// Part 1 reads the operand words, any other value the contact and box words. The offset moves past
// what was read, so calls must follow the order of the trace; a missing circuit leaves it where it
// was.
void CLadderProgram::MonitorCircuit(std::int32_t circuitIndex, std::span<const std::uint8_t> data,
                                    std::size_t& offset, int part)
{
    CLadderCircuit* circuit = GetCircuit(circuitIndex);
    if (circuit == nullptr)
        return;
    TraceReader in{data, offset};
    if (part == 1)
        TraceOperands(*circuit, in);
    else
        TraceContactsAndBoxes(*circuit, in);
}

} // namespace korveld::ladder
