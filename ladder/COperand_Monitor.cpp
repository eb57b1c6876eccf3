// The monitor addresses of an instruction operand.
#include "ladder/COperand.h"

#include "ladder/MonitorAddress.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

namespace korveld::ladder {

void COperand::ClearMonitorAddresses()
{
    if (!MonitorAddresses().empty())
        MutableMonitorAddresses().clear();
    if (MonitorBit(0) != -1)
        SetMonitorPair(0, MonitorAddress(0), -1);
}

// Rebuilds the operand's own addresses and adds them to the list, which can gather those of
// several operands. Clearing comes first, so every early return leaves the operand without stale
// addresses. Constants and ports match neither branch and get none.
void COperand::CollectMonitorAddresses(std::vector<std::uint16_t>& list)
{
    ClearMonitorAddresses();
    if (EnteredAsText())
        return;
    const plcdef::CPlcConfigList& config = plcdef::PlcConfigList();
    const auto code = static_cast<std::int32_t>(descriptorCode_);
    if (kind_ <= 3) {
        const plcdef::CValueArgument* d = config.FindValueArgument(code, plcdef::kSelectDefault);
        if (d == nullptr || !d->fMonitor)
            return;
        std::vector<std::uint16_t> bytes;
        monitor::WordDeviceBytes(*d, words_, bytes);
        std::vector<std::uint16_t>& own = MutableMonitorAddresses();
        for (std::uint16_t b : bytes) {
            // The shared list takes an address once, while the operand's own list records each
            // byte, even one that another operand has already added.
            monitor::AppendUnique(list, b);
            own.push_back(b);
        }
    } else if (kind_ == 6) {
        const plcdef::CBitArgument* d = config.FindBitArgument(code, plcdef::kSelectDefault);
        if (d == nullptr || !d->fMonitor)
            return;
        std::uint16_t address = 0;
        std::int32_t bit = -1;
        if (!monitor::BitDeviceAddress(*d, words_, address, bit))
            return;
        monitor::AppendUnique(list, address);
        MutableMonitorAddresses().push_back(address);
        // A bit device also needs its bit number within the address. ClearMonitorAddresses() puts
        // the bit back to -1, which stands for none.
        SetMonitorPair(0, address, bit);
    }
}

} // namespace korveld::ladder
