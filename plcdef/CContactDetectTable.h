#pragma once
// [CONTACT]: the device of a contact cell. SPACE1 and SPACE2 are always present.

#include "plcdef/COperandTable.h"

namespace korveld::plcdef {

class CContactDetectTable final : public CDescriptorTable<CContactDetect> {
public:
    CContactDetectTable();
    // Monitor byte address and bit of a contact text; FALSE when no descriptor
    // takes it, or with refuseA for the A kind.
    [[nodiscard]] bool TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                            bool refuseA) const
    {
        return TextToMonitorAddressBase(text, address, bit, refuseA);
    }
    [[nodiscard]] const CContactDetect* DetectByOpcode(std::span<const std::uint16_t> words) const
    {
        return static_cast<const CContactDetect*>(DetectByOpcodeBase(words, -1));
    }
};

} // namespace korveld::plcdef
