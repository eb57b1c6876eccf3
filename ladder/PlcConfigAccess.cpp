#include "ladder/PlcConfigAccess.h"

#include "plcdef/CMemoryAreaTable.h"

namespace korveld::ladder {

const std::vector<HeaderFieldLayout>& HeaderFieldLayouts()
{
    // The header layout is the same for every controller model.
    static const std::vector<HeaderFieldLayout> layouts = [] {
        std::vector<HeaderFieldLayout> v;
        plcdef::CMemoryAreaTable table;
        for (std::int32_t i = 0; const plcdef::CMemoryArea* a = table.GetAt(i); ++i)
            v.push_back({a->size, a->flag, a->kind});
        return v;
    }();
    return layouts;
}

// TODO(config list): until the configuration list answers FindCoilKind, the
// two full-form boxes the model makes itself are formed here.
bool FullFormCoil(std::uint32_t coilCode, std::uint32_t /*selector*/, CoilBoxForm& out)
{
    if (coilCode == 20) {
        out = {"", "", 3};
        return true;
    }
    if (coilCode == 21) {
        out = {"END", "", 3};
        return true;
    }
    return false;
}

DeviceTextCodes ClassifyDeviceText(const std::string& /*text*/) { return {}; }

bool ContactValuesFit(std::uint32_t, const CodeWords&) { return true; }
bool CoilValuesFit(std::uint32_t, const CodeWords&) { return true; }
bool OperandValuesFit(std::uint32_t, std::uint32_t, const CodeWords&) { return true; }

} // namespace korveld::ladder
