#pragma once
// [VALUE_ARGUMENT]: word operands of function instructions: registers, and
// word or byte views of the bit devices, each direct (upper-case header) and
// indirect (lower-case header).

#include "plcdef/COperandTable.h"

namespace korveld::plcdef {

class CValueArgumentTable final : public CDescriptorTable<CValueArgument> {
public:
    CValueArgumentTable();
    // bit: -1 the whole word, -2 its high byte, -3 its low byte (the address
    // is then the odd byte).
    [[nodiscard]] bool TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                            bool refuseA) const
    {
        return TextToMonitorAddressBase(text, address, bit, refuseA);
    }
    [[nodiscard]] const CValueArgument* DetectByOpcode(std::span<const std::uint16_t> words,
                                                       std::int32_t accessMethod) const
    {
        return static_cast<const CValueArgument*>(DetectByOpcodeBase(words, accessMethod));
    }
    // The operand text of a monitor byte address ("Z", "$", "?" stand for the
    // letter-set headers), or empty.
    [[nodiscard]] std::string MonitorAddressToText(std::uint32_t address) const;
    [[nodiscard]] std::string NormalizeTextUpper(std::string_view text) const;
};

} // namespace korveld::plcdef
