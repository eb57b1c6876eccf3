#pragma once
// The texts a decoded instruction shows: the device text of a contact or
// operand, the mnemonic and inner text of an output instruction. Letter-set
// headers (XY, TC, IO) take the letter the program recorded for the device:
// in a header field (XY and TC) or in the usage counters (IO).

#include "plcdef/OperandDescriptor.h"

#include <cstdint>
#include <span>
#include <string>

namespace korveld::ladder {

class CHeaderValues;
class CUsageCounterTable;

class InstructionText {
public:
    // How the header letters of a descriptor are chosen.
    enum class Letters { Whole, Xy, Tc, Io };

    // Each table numbers its letter-set kinds differently.
    [[nodiscard]] static Letters ContactLetters(const plcdef::COperandDescriptor& d);
    [[nodiscard]] static Letters CoilLetters(const plcdef::COperandDescriptor& d);
    [[nodiscard]] static Letters ArgumentLetters(const plcdef::COperandDescriptor& d);

    // The header: one letter of strHeader, or strHeader as a whole. `number`
    // is the device number (all location values but the last), `unit` the
    // last value (used by the TC marks).
    [[nodiscard]] static std::string Header(const plcdef::COperandDescriptor& d, Letters letters,
                                            std::uint32_t number, std::uint32_t unit,
                                            const CHeaderValues* header, const CUsageCounterTable* counters);

    // Header followed by every value as "%X".
    [[nodiscard]] static std::string Contact(const plcdef::CContactDetect& d, std::span<const std::uint16_t> values,
                                             const CHeaderValues* header, const CUsageCounterTable* counters);
    // The mnemonic: header (function: "F" and the modifier), then the
    // function number as "%03d" or every value as "%X".
    [[nodiscard]] static std::string Output(const plcdef::CCoilDetect& d, std::span<const std::uint16_t> values,
                                            const CHeaderValues* header, const CUsageCounterTable* counters);
    // Value register operand: the location values as "%X", then W/H/L for
    // the word and byte views; bit device: the same without suffix; port:
    // strHeader and its values.
    [[nodiscard]] static std::string ValueOperand(const plcdef::CValueArgument& d,
                                                  std::span<const std::uint16_t> values,
                                                  const CHeaderValues* header, const CUsageCounterTable* counters);
    [[nodiscard]] static std::string BitOperand(const plcdef::CBitArgument& d, std::span<const std::uint16_t> values,
                                                const CHeaderValues* header, const CUsageCounterTable* counters);
    [[nodiscard]] static std::string PortOperand(const plcdef::CPortArgument& d,
                                                 std::span<const std::uint16_t> values);

    // Constant texts: " %05u" or "% 06d" (signed), and "%04X" followed by "H".
    [[nodiscard]] static std::string Decimal(std::uint16_t value, bool isSigned);
    [[nodiscard]] static std::string Hex(std::uint16_t value);
};

} // namespace korveld::ladder
