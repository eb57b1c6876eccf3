#pragma once
// The configuration look-ups of one decode or encode of a program image, so
// a large program asks the configuration once per code, not once per
// instruction.

#include "plcdef/CFunctionDef.h"
#include "plcdef/OperandDescriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korveld::ladder {

class CUsageCounterTable;

class ImageLookups {
public:
    explicit ImageLookups(std::uint32_t selector) : selector_(selector) {}

    [[nodiscard]] std::uint32_t Selector() const { return selector_; }
    // As the configuration's FindContactKind ... FindFunction, FindCoilIndex
    // with this selector; another selector is passed straight through.
    [[nodiscard]] const plcdef::CContactDetect* Contact(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CCoilDetect* Coil(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CValueArgument* Value(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CBitArgument* Bit(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CPortArgument* Port(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CFunctionDef* Function(std::int32_t number, std::uint32_t sel);
    [[nodiscard]] std::int32_t CoilIndex(const std::string& text, std::uint32_t sel);

    // Set when an IO device was decoded: only then can a text depend on
    // usage counted after it was formed.
    bool ioSeen = false;
    // Where the decode counts IO device use: the program's table, or, when
    // circuits are decoded side by side, a list of this decode's own
    // (number, which) uses, counted once the circuits are taken.
    std::vector<std::pair<int, int>>* countInto = nullptr;
    // One use of IO device `number` (which: 0 contact, 1 output); nothing
    // without a program table.
    void Count(CUsageCounterTable* program, int number, int which);

private:
    template <class T, std::size_t N>
    struct Cache {
        std::array<const T*, N> item{};
        std::array<bool, N> known{};
    };

    std::uint32_t selector_;
    Cache<plcdef::CContactDetect, 32> contacts_;
    Cache<plcdef::CCoilDetect, 32> coils_;
    Cache<plcdef::CValueArgument, 64> values_;
    Cache<plcdef::CBitArgument, 32> bits_;
    Cache<plcdef::CPortArgument, 8> ports_;
    Cache<plcdef::CFunctionDef, 128> functions_;
    std::unordered_map<std::string, std::int32_t> coilIndex_;
};

} // namespace korveld::ladder
