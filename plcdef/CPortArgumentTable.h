/*
 * Narrows the shared table lookups to port operands, fixing the refuse-A and access-method
 * arguments that the value table leaves to its callers.
 */
#pragma once
// [PORT_ARGUMENT]: port operands of function instructions (no monitor address).

#include "plcdef/COperandTable.h"

namespace korveld::plcdef {

class CPortArgumentTable final : public CDescriptorTable<CPortArgument> {
public:
    CPortArgumentTable();
    [[nodiscard]] bool TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit) const
    {
        return TextToMonitorAddressBase(text, address, bit, false);
    }
    [[nodiscard]] const CPortArgument* DetectByOpcode(std::span<const std::uint16_t> words) const
    {
        // The downcast depends on the rows being CPortArgument objects.
        return static_cast<const CPortArgument*>(DetectByOpcodeBase(words, -1));
    }
};

} // namespace korveld::plcdef
