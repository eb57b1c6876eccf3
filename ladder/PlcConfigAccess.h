#pragma once
// The few questions the program model asks the controller configuration
// list, gathered in one place.

#include "ladder/CodeWords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::ladder {

struct HeaderFieldLayout {
    std::int32_t size = 0;
    std::int32_t flag = 0;
    std::int32_t kind = 0;
};

// The header-field descriptors in order (the configuration list's memory areas).
[[nodiscard]] const std::vector<HeaderFieldLayout>& HeaderFieldLayouts();

// What a full-form instruction box takes from its [COIL] entry.
struct CoilBoxForm {
    std::string mnemonic;
    std::string innerText;
    std::int32_t pairCoilStatus = 3;
};

// The [COIL] entry of a code with the selector, its texts formed from empty
// location values. False when the configuration has no such entry.
bool FullFormCoil(std::uint32_t coilCode, std::uint32_t selector, CoilBoxForm& out);

// Device comment classification: the codes and words that the first
// text-to-opcode look-up (port, value, contact, coil, bit; default
// configuration) that knows the text gives. Unknown codes stay as passed in.
struct DeviceTextCodes {
    std::uint32_t contactCode = 16;
    std::uint32_t coilCode = 26;
    std::uint32_t valueCode = 41;
    std::uint32_t bitCode = 14;
    std::uint32_t portCode = 2;
    std::vector<std::uint16_t> words;
    friend bool operator==(const DeviceTextCodes&, const DeviceTextCodes&) = default;
};
[[nodiscard]] DeviceTextCodes ClassifyDeviceText(const std::string& text);

// Code ranges of the configuration tables, for checking loaded files.
inline constexpr std::uint32_t kContactCodeCount = 15;
inline constexpr std::uint32_t kCoilCodeCount = 25;
inline constexpr std::uint32_t kValueCodeCount = 40;
inline constexpr std::uint32_t kBitCodeCount = 13;
inline constexpr std::uint32_t kPortCodeCount = 1;
// The [CONTACT] code a contact typed as text carries until the build
// converts it: one past the table's codes, which no entry has.
inline constexpr std::uint32_t kContactCodeAsText = kContactCodeCount;

// Whether location values fit the width of the entry's location records
// ([CONTACT] entry of the code / [COIL] entry / argument entry by operand
// kind). An entry the configuration lacks accepts any values.
[[nodiscard]] bool ContactValuesFit(std::uint32_t contactCode, const CodeWords& words);
[[nodiscard]] bool CoilValuesFit(std::uint32_t coilCode, const CodeWords& words);
[[nodiscard]] bool OperandValuesFit(std::uint32_t kind, std::uint32_t descriptorCode, const CodeWords& words);

} // namespace korveld::ladder
