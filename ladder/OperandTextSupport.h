#pragma once
// The configuration look-ups behind operand texts and the build resolution,
// in one place: text to descriptor with the location values checked against
// the width of their code fields, and the kind rules of device operands.

#include "ladder/CodeWords.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::plcdef {
struct CCoilDetect;
struct CFunctionDef;
} // namespace korveld::plcdef

namespace korveld::ladder::operandtext {

[[nodiscard]] std::string TrimBlanks(std::string_view text);
[[nodiscard]] std::string UpperCase(std::string_view text);

// The setting EnableIndirectInput (default on).
[[nodiscard]] bool IndirectInputEnabled();

struct ContactLookup {
    std::uint32_t code = 0;
    CodeWords words;
    std::string normalized;
};
// [CONTACT] look-up of a device text; false when no entry takes it or a
// location value does not fit its field.
bool LookUpContactText(const std::string& text, int selector, ContactLookup& out);

struct CoilLookup {
    const plcdef::CCoilDetect* entry = nullptr;
    CodeWords words;
};
bool LookUpCoilText(const std::string& text, int selector, CoilLookup& out);

struct OperandLookup {
    std::uint32_t kind = 8;
    std::uint32_t code = 0;
    CodeWords words;
    std::string text; // the text that was found (upper-cased by the retry)
};
// [VALUE_ARGUMENT], then [BIT_ARGUMENT], then [PORT_ARGUMENT]. With
// `indirectKinds` an indirect value descriptor gives kind 2 or 3; with
// `upperRetry` a value text is looked up once more in upper case and that
// form replaces the first (the kind found first stays).
bool LookUpOperandText(const std::string& text, int selector, bool indirectKinds, bool upperRetry,
                       OperandLookup& out);
// Entry form: the indirect rules follow the setting.
inline bool LookUpOperandText(const std::string& text, int selector, bool indirectInput, OperandLookup& out)
{
    return LookUpOperandText(text, selector, indirectInput, !indirectInput, out);
}

[[nodiscard]] std::string NormalizeOperand(const std::string& text, int selector);
[[nodiscard]] std::string NormalizeCoil(const std::string& text, int selector);
[[nodiscard]] std::string CoilModifierText(int modifier);

[[nodiscard]] const plcdef::CCoilDetect* FindCoil(std::int32_t code, int selector);
// Null only when the configuration has no function list to ask.
[[nodiscard]] const plcdef::CFunctionDef* FindFunctionDef(std::int32_t number, int selector);
[[nodiscard]] const plcdef::CFunctionDef* FindFunctionOfClass(std::int32_t cls, int selector);

[[nodiscard]] std::int32_t OperandKindToCoil(std::int32_t operandKind);
[[nodiscard]] std::int32_t CoilToOperandKind(std::int32_t coilCode);

} // namespace korveld::ladder::operandtext
