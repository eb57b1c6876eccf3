// The monitor addresses of an output instruction's operands.
#include "ladder/COperandList.h"

#include "ladder/MonitorAddress.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>

namespace korveld::ladder {

void COperandList::ClearMonitorAddresses()
{
    for (std::size_t i = 0; i < inUse_ && i < SlotCount(); ++i)
        Operand(i)->ClearMonitorAddresses();
}

// Addresses are only appended to the list, which is not cleared here. An argument that is neither
// a timer/counter value nor a function's adds none, and the operands just lose their old ones.
void COperandList::CollectMonitorAddresses(std::vector<std::uint16_t>& list, const plcdef::CCoilDetect& entry,
                                           const CodeWords& values)
{
    switch (entry.ArgumentType) {
    case plcdef::COIL_ARGUMENT_TC: CollectSetValueAddresses(list, entry, values); break;
    case plcdef::COIL_ARGUMENT_FUNC:
        for (std::size_t i = 0; i < inUse_ && i < SlotCount(); ++i)
            Operand(i)->CollectMonitorAddresses(list);
        break;
    default: ClearMonitorAddresses(); break;
    }
}

// Works on operand 0 alone, which EnsureMinimumSlots() must provide before it is dereferenced. Its
// old addresses go first, so a return before the lookups leaves none behind.
void COperandList::CollectSetValueAddresses(std::vector<std::uint16_t>& list, const plcdef::CCoilDetect& entry,
                                            const CodeWords& values)
{
    EnsureMinimumSlots();
    COperand& op = *Operand(0);
    op.MutableMonitorAddresses().clear();
    op.SetMonitorPair(0, op.MonitorAddress(0), -1);
    std::uint16_t number = 0;
    // Each word shifts the earlier ones up by its own field width: words 1 and 2, with width 8 for
    // the second, give 1 * 256 + 2 = 258. Words past the location table shift by 0, and the sum is
    // kept to 16 bits.
    for (std::size_t i = 0; i < values.Size(); ++i) {
        const std::int32_t width = i < plcdef::kLocationCount ? entry.Location[i].width : 0;
        number = static_cast<std::uint16_t>((static_cast<std::uint32_t>(number) << std::clamp(width, 0, 16)) +
                                            values[i]);
    }
    if (!monitor::ConnectedConfigReady())
        return;
    // The timer's current value lives in the V registers, its set value in
    // the P registers, at the same device number.
    for (std::int32_t code : {plcdef::VALUE_ARG_CODE_V, plcdef::VALUE_ARG_CODE_P}) {
        const plcdef::CValueArgument* d = plcdef::PlcConfigList().FindValueArgument(code, plcdef::kSelectConnected);
        if (d == nullptr)
            return;
        // A device takes two consecutive addresses: number 5 gives base + 10 and base + 11.
        const auto word = static_cast<std::uint16_t>(d->wBaseMonitorAddress + 2 * number);
        for (std::uint16_t b : {word, static_cast<std::uint16_t>(word + 1)}) {
            monitor::AppendUnique(list, b);
            op.MutableMonitorAddresses().push_back(b);
        }
    }
}

} // namespace korveld::ladder
