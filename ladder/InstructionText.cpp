/*
 * Forms the text of contacts, outputs and operands from a descriptor and the values taken from its
 * code words. Each form first picks how the descriptor's header string is used, then Header
 * returns either the whole string or one letter of it, and the values follow as digits. The letter
 * can depend on the program's header values or on the IO use counted so far, so the same values
 * may read differently from one program to another. Nothing is stored between calls.
 */
#include "ladder/InstructionText.h"

#include "ladder/CHeaderValues.h"
#include "ladder/CUsageCounterTable.h"
#include "ladder/DecimalText.h"
#include "ladder/ImageConfig.h"
#include "ladder/InstructionFields.h"
#include "plcdef/OperandKind.h"


namespace korveld::ladder {

namespace {
// Each value as "%X" (upper-case hexadecimal, no leading zeros).
std::string HexDigits(std::span<const std::uint16_t> values)
{
    std::string s;
    for (std::uint16_t v : values)
        AppendHex(s, v, 1);
    return s;
}

// For a bit device the last value is the unit and the values before it form the number. Values 1,
// 2 and 5 with four-bit fields are unit 5 of number 18, and show as "125".
std::uint32_t UnitOf(std::span<const std::uint16_t> values) { return values.empty() ? 0u : values.back(); }

std::uint32_t NumberOf(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> values)
{
    return InstructionFields::DeviceNumber(d, values, values.empty() ? 0 : values.size() - 1);
}
} // namespace

// The detect code is compared with the contact constants, so the descriptor must be a contact's;
// outputs and arguments have their own mapping.
InstructionText::Letters InstructionText::ContactLetters(const plcdef::COperandDescriptor& d)
{
    switch (d.HeaderDetect) {
    case plcdef::CONTACT_HEADER_XY: return Letters::Xy;
    case plcdef::CONTACT_HEADER_TC: return Letters::Tc;
    case plcdef::CONTACT_HEADER_IO: return Letters::Io;
    default: return Letters::Whole;
    }
}

InstructionText::Letters InstructionText::CoilLetters(const plcdef::COperandDescriptor& d)
{
    // An output text takes its letter for XY and IO only; a timer or counter
    // shows its header as it stands.
    switch (d.HeaderDetect) {
    case plcdef::COIL_HEADER_XY: return Letters::Xy;
    case plcdef::COIL_HEADER_IO: return Letters::Io;
    default: return Letters::Whole;
    }
}

// Serves both value and bit operands, which are compared with the same constants.
InstructionText::Letters InstructionText::ArgumentLetters(const plcdef::COperandDescriptor& d)
{
    switch (d.HeaderDetect) {
    case plcdef::VALUE_ARG_HEADER_XY: return Letters::Xy;
    case plcdef::VALUE_ARG_HEADER_TC: return Letters::Tc;
    case plcdef::VALUE_ARG_HEADER_IO: return Letters::Io;
    default: return Letters::Whole;
    }
}

// In the letter modes, strHeader is a list of candidate letters and the index picks one. Missing
// header values leave the field empty, and missing counters count as not used by an output.
std::string InstructionText::Header(const plcdef::COperandDescriptor& d, Letters letters, std::uint32_t number,
                                    std::uint32_t unit, const CHeaderValues* header,
                                    const CUsageCounterTable* counters)
{
    std::int32_t index = 0;
    switch (letters) {
    case Letters::Whole: return d.strHeader;
    case Letters::Xy: {
        std::span<const std::uint8_t> field;
        if (header && d.nHeaderStatus >= 0)
            field = header->Raw(static_cast<std::size_t>(d.nHeaderStatus));
        index = plcdef::GetXyHeaderIndex(field, static_cast<std::int32_t>(number));
        break;
    }
    case Letters::Tc: {
        std::span<const std::uint8_t> field;
        if (header && d.nHeaderStatus >= 0)
            field = header->Raw(static_cast<std::size_t>(d.nHeaderStatus));
        // A device beyond the field has no recorded letter.
        if (static_cast<std::size_t>(number) * 4 + unit / 4 >= field.size())
            index = 2;
        else
            index = plcdef::GetIoHeaderIndex(field, static_cast<std::int32_t>(number), static_cast<std::int32_t>(unit));
        break;
    }
    case Letters::Io: {
        // Only the uses counted up to this moment are seen, so a text formed before a later output
        // of the same device may show the other letter.
        const int used = counters ? counters->IsUsedByOutput(static_cast<int>(number)) : -1;
        index = used == 1 ? 1 : 0;
        break;
    }
    }
    // An index the header string cannot satisfy falls back to its first letter, which keeps substr
    // in range.
    if (index < 0 || static_cast<std::size_t>(index) >= d.strHeader.size())
        index = 0;
    return d.strHeader.empty() ? std::string() : d.strHeader.substr(static_cast<std::size_t>(index), 1);
}

std::string InstructionText::Contact(const plcdef::CContactDetect& d, std::span<const std::uint16_t> values,
                                     const CHeaderValues* header, const CUsageCounterTable* counters)
{
    return Header(d, ContactLetters(d), NumberOf(d, values), UnitOf(values), header, counters) + HexDigits(values);
}

std::string InstructionText::Output(const plcdef::CCoilDetect& d, std::span<const std::uint16_t> values,
                                    const CHeaderValues* header, const CUsageCounterTable* counters)
{
    std::string text;
    if (d.HeaderDetect == plcdef::COIL_HEADER_FUNCTION) {
        // A function output keeps its modifier in the second value. When that is missing, -1
        // selects an empty modifier text.
        text = d.strHeader + image_config::GetCoilModifierText(values.size() > 1 ? values[1] : -1);
    } else {
        text = Header(d, CoilLetters(d), NumberOf(d, values), UnitOf(values), header, counters);
    }
    if (d.LocationAppend == plcdef::COIL_LOCATION_FUNCTION) {
        // Only the first value is the function number; appending all values as below would show
        // the modifier as a digit.
        AppendDecimal(text, values.empty() ? 0u : values[0], 3);
    } else {
        text += HexDigits(values);
    }
    return text;
}

std::string InstructionText::ValueOperand(const plcdef::CValueArgument& d, std::span<const std::uint16_t> values,
                                          const CHeaderValues* header, const CUsageCounterTable* counters)
{
    const bool view = d.LocationAppend == plcdef::VALUE_ARG_LOCATION_RELAY ||
                      d.LocationAppend == plcdef::VALUE_ARG_LOCATION_EX_TC;
    std::span<const std::uint16_t> digits = values;
    std::uint16_t extra = 0;
    // A view carries its H, L or W choice as the last value, which must be removed before the
    // digits and the device number are formed. Values 3, 10 and 1 give the digits "3A" and the
    // suffix "H".
    if (view && !values.empty()) {
        extra = values.back();
        digits = values.first(values.size() - 1);
    }
    // A word or byte view names a whole word: its device number is made of
    // all its location values.
    const std::uint32_t number = view ? InstructionFields::DeviceNumber(d, digits, digits.size()) : NumberOf(d, digits);
    const std::uint32_t unit = view ? 0u : UnitOf(digits);
    std::string text = Header(d, ArgumentLetters(d), number, unit, header, counters) + HexDigits(digits);
    // Other values, including the 0 left when there are no values, show as "W".
    if (view)
        text += extra == 1 ? "H" : extra == 2 ? "L" : "W";
    return text;
}

std::string InstructionText::BitOperand(const plcdef::CBitArgument& d, std::span<const std::uint16_t> values,
                                        const CHeaderValues* header, const CUsageCounterTable* counters)
{
    return Header(d, ArgumentLetters(d), NumberOf(d, values), UnitOf(values), header, counters) + HexDigits(values);
}

std::string InstructionText::PortOperand(const plcdef::CPortArgument& d, std::span<const std::uint16_t> values)
{
    return d.strHeader + HexDigits(values);
}

std::string InstructionText::Decimal(std::uint16_t value, bool isSigned)
{
    // " %05u", or "% 06d": a blank or a minus sign, then five digits.
    std::string s(6, '0');
    std::uint32_t v = value;
    s[0] = ' ';
    if (isSigned && (value & 0x8000)) {
        s[0] = '-';
        // Two's complement magnitude: 0xFFFF becomes 1 and shows as "-00001", and 0x8000 becomes
        // 32768, which still fits five digits.
        v = 0x10000u - value;
    }
    // Digits are filled from the right; stopping at 0 leaves the preset zeros as padding, so 123
    // gives " 00123".
    for (int i = 5; i >= 1 && v != 0; --i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return s;
}

std::string InstructionText::Hex(std::uint16_t value)
{
    // "%04X" followed by "H".
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The string starts as five H characters and the loop replaces the first four, leaving the
    // last as the suffix: 0x1A gives "001AH".
    std::string s(5, 'H');
    for (int i = 3; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
    return s;
}

} // namespace korveld::ladder
