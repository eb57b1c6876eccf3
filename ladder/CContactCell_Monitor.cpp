// The monitor address of a contact.
#include "ladder/CContactCell.h"

#include "ladder/MonitorAddress.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

namespace korveld::ladder {

void CContactCell::CollectMonitorAddress(std::vector<std::uint16_t>& list)
{
    // Most cells are never monitored; they keep no monitor record at all.
    if (MonitorBit() != -1)
        SetMonitor(MonitorAddress(), -1);
    if (EnteredAsText() || !monitor::ConnectedConfigReady())
        return;
    const plcdef::CContactDetect* d =
        plcdef::PlcConfigList().FindContactKind(static_cast<std::int32_t>(contactCode_), plcdef::kSelectConnected);
    if (d == nullptr || !d->fMonitor)
        return;
    std::uint16_t address = 0;
    std::int32_t bit = -1;
    if (!monitor::BitDeviceAddress(*d, words_, address, bit))
        return;
    monitor::AppendUnique(list, address);
    SetMonitor(address, bit);
}

} // namespace korveld::ladder
