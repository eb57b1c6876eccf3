#pragma once
// The built-in rows of the five descriptor tables: the controller's operand
// encoding. The default configuration holds all of them; a configuration file
// picks from them by code name and may narrow their digit limits. The order
// of each list is the order of its table.

#include "plcdef/OperandDescriptor.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace korveld::plcdef {

struct OpcodeList {
    std::array<std::uint16_t, 2> w{};
    std::uint8_t n = 0;
};
struct DetectList {
    std::array<COpecodeDetect, 2> d{};
    std::uint8_t n = 0;
};

struct OperandRow {
    std::int32_t code = 0;
    std::string_view name{}; // the code name of configuration files
    std::string_view header{}; // strHeader
    std::int32_t headerDetect = 0;
    std::int32_t headerStatus = -1;
    LocationRecords location{};
    std::int32_t locationAppend = 0;
    bool monitor = false;
    std::uint16_t base = 0; // wBaseMonitorAddress
    OpcodeList opcode{};
    DetectList detect{};
    // value table
    std::int32_t accessMethod = VALUE_ARG_DIRECT;
    std::int32_t twinCode = -1;
    // coil table
    std::string_view inner{};
    std::int32_t pairStatus = PAIR_COIL_STATUS_NON;
    OpcodeList pair{};
    std::int32_t sizeAppend = COIL_OPECODE_SIZE_FIXED;
    std::int32_t argumentType = COIL_ARGUMENT_NON;
    std::int32_t argumentStatus = -1;
};

[[nodiscard]] std::span<const OperandRow> BuiltInContactRows();
[[nodiscard]] std::span<const OperandRow> BuiltInCoilRows();
[[nodiscard]] std::span<const OperandRow> BuiltInValueRows();
[[nodiscard]] std::span<const OperandRow> BuiltInBitRows();
[[nodiscard]] std::span<const OperandRow> BuiltInPortRows();

} // namespace korveld::plcdef
