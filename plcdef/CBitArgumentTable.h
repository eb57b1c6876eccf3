/*
 * Gives the shared descriptor table its bit operand form, leaving both lookups to the base class.
 */
#pragma once
// [BIT_ARGUMENT]: bit operands of function instructions.

#include "plcdef/COperandTable.h"

namespace korveld::plcdef {

class CBitArgumentTable final : public CDescriptorTable<CBitArgument> {
public:
    CBitArgumentTable();
    [[nodiscard]] bool TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                            bool refuseA) const
    {
        return TextToMonitorAddressBase(text, address, bit, refuseA);
    }
    [[nodiscard]] const CBitArgument* DetectByOpcode(std::span<const std::uint16_t> words) const
    {
        // The downcast holds only while each descriptor in this table is a CBitArgument; a null
        // result stays null.
        return static_cast<const CBitArgument*>(DetectByOpcodeBase(words, -1));
    }
};

} // namespace korveld::plcdef
