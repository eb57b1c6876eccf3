#pragma once
// [COIL]: the output instructions of a ladder row's output box. SPACE, END,
// MS, MR and FUNCTION are always present. The partner coils of a group (SS,
// SR, CR, EX_CR, LR) are never matched by text, only by code or code words.

#include "plcdef/COperandTable.h"

#include <string>

namespace korveld::plcdef {

struct CoilKindName {
    std::int32_t code = 0;
    std::string name;
};

class CCoilDetectTable final : public CDescriptorTable<CCoilDetect> {
public:
    CCoilDetectTable();
    [[nodiscard]] bool TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                            bool refuseA) const
    {
        return TextToMonitorAddressBase(text, address, bit, refuseA);
    }
    [[nodiscard]] const CCoilDetect* DetectByOpcode(std::span<const std::uint16_t> words) const
    {
        return static_cast<const CCoilDetect*>(DetectByOpcodeBase(words, -1));
    }

    // The function number of a function-instruction text (FL12, fe7), or -1.
    [[nodiscard]] std::int32_t FunctionTextToNumber(std::string_view text) const;
    // Appends (code, display name) for T, C, L, SD and FUNCTION where present.
    void GetKindNames(std::vector<CoilKindName>& out) const;
    // 1 a coil with one operand, -1 a function instruction, 0 neither.
    [[nodiscard]] std::int32_t GetArgumentTypeOfText(std::string_view text) const;
    [[nodiscard]] std::int32_t GetArgumentType(std::int32_t code) const;
    // "L" for 0, "E" for 1, empty otherwise.
    [[nodiscard]] static std::string GetModifierText(std::int32_t modifier);
    // Letter index (0 X, 1 Y, 2 Z, 3 n) of an XY coil text, or -1.
    [[nodiscard]] std::int32_t FindIndexByText(std::string_view text) const;

protected:
    void AfterLineInserted(const COperandDescriptor& d) override;
};

} // namespace korveld::plcdef
