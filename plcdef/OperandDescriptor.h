#pragma once
// The operand descriptors of the five tables of a model configuration
// (contact, coil, value argument, bit argument, port argument): header
// letters, location digits and their places in the code words, the patterns
// that identify the kind in code words, and the monitor address.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korveld::plcdef {

// One location digit: largest value (negative: the digit does not exist),
// width in bits in the code words (negative: not encoded) and the position of
// its most significant bit counted from the top bit of the first word across
// the words (position / 16 is the word, position % 16 the bit from its top).
struct LocationRecord {
    std::int32_t maxValue = -1;
    std::int32_t width = -1;
    std::int32_t position = 0;
    constexpr bool operator==(const LocationRecord&) const = default;
};

inline constexpr std::size_t kLocationCount = 3;
using LocationRecords = std::array<LocationRecord, kLocationCount>;

// The kind is present in code words when (words[wordIndex] & mask) == value.
struct COpecodeDetect {
    std::uint32_t wordIndex = 0;
    std::uint16_t mask = 0;
    std::uint16_t value = 0;
    constexpr bool operator==(const COpecodeDetect&) const = default;
};

// Location values of an operand text, one per location record (the value
// table's word/byte forms put the suffix value 0 W, 1 H, 2 L last).
using LocationValues = std::vector<std::uint16_t>;
using OpcodeWords = std::vector<std::uint16_t>;

// The core every table shares.
struct COperandDescriptor {
    virtual ~COperandDescriptor() = default;

    std::int32_t Code = 0;
    std::string strHeader;
    std::int32_t HeaderDetect = 0;
    std::int32_t nHeaderStatus = -1; // memory-area field that records the header letter used, -1 none
    LocationRecords Location{};
    std::int32_t LocationAppend = 0;
    bool fMonitor = false;
    std::uint16_t wBaseMonitorAddress = 0;
    std::vector<std::uint16_t> waryBaseOpecode;
    std::vector<COpecodeDetect> ptraryOpecodeDetect;

    // True when every detect record holds for the words (a word the span does
    // not have never matches); a descriptor without records matches any words.
    [[nodiscard]] bool MatchesOpcode(std::span<const std::uint16_t> words) const;
};

// ---- contact table ([CONTACT]) ----
enum ContactCode : std::int32_t {
    CONTACT_CODE_XY = 0,
    CONTACT_CODE_R = 1,
    CONTACT_CODE_TC = 2,
    CONTACT_CODE_L = 3,
    CONTACT_CODE_S = 4,
    CONTACT_CODE_A = 5,
    CONTACT_CODE_G = 6,
    CONTACT_CODE_H = 7,
    CONTACT_CODE_EX_TC = 8,
    CONTACT_CODE_E = 9,
    CONTACT_CODE_IO = 10,
    CONTACT_CODE_J = 11,
    CONTACT_CODE_K = 12,
    CONTACT_CODE_SPACE1 = 13,
    CONTACT_CODE_SPACE2 = 14,
    CONTACT_CODE_COUNT = 15,
};
// The misspelt name is the one the table's callers have always used.
enum ContactHeaderDetect : std::int32_t {
    HEADER_STARIGHT = 0,
    CONTACT_HEADER_SPACE = 1,
    CONTACT_HEADER_XY = 2,
    CONTACT_HEADER_TC = 3,
    CONTACT_HEADER_IO = 4,
};
enum ContactLocationAppend : std::int32_t {
    CONTACT_LOCATION_STRAIGHT = 0,
    CONTACT_LOCATION_EX_TC = 1,
    CONTACT_LOCATION_NON = 2,
};

// ---- value argument table ([VALUE_ARGUMENT]); odd codes are the indirect forms ----
enum ValueArgCode : std::int32_t {
    VALUE_ARG_CODE_D = 0, VALUE_ARG_CODE_d = 1,
    VALUE_ARG_CODE_P = 2, VALUE_ARG_CODE_p = 3,
    VALUE_ARG_CODE_V = 4, VALUE_ARG_CODE_v = 5,
    VALUE_ARG_CODE_B = 6, VALUE_ARG_CODE_b = 7,
    VALUE_ARG_CODE_M = 8, VALUE_ARG_CODE_m = 9,
    VALUE_ARG_CODE_Q = 10, VALUE_ARG_CODE_q = 11,
    VALUE_ARG_CODE_U = 12, VALUE_ARG_CODE_u = 13,
    VALUE_ARG_CODE_XY = 14, VALUE_ARG_CODE_xy = 15,
    VALUE_ARG_CODE_R = 16, VALUE_ARG_CODE_r = 17,
    VALUE_ARG_CODE_TC = 18, VALUE_ARG_CODE_tc = 19,
    VALUE_ARG_CODE_L = 20, VALUE_ARG_CODE_l = 21,
    VALUE_ARG_CODE_S = 22, VALUE_ARG_CODE_s = 23,
    VALUE_ARG_CODE_A = 24, VALUE_ARG_CODE_a = 25,
    VALUE_ARG_CODE_G = 26, VALUE_ARG_CODE_g = 27,
    VALUE_ARG_CODE_H = 28, VALUE_ARG_CODE_h = 29,
    VALUE_ARG_CODE_EX_TC = 30, VALUE_ARG_CODE_EX_tc = 31,
    VALUE_ARG_CODE_E = 32, VALUE_ARG_CODE_e = 33,
    VALUE_ARG_CODE_IO = 34, VALUE_ARG_CODE_io = 35,
    VALUE_ARG_CODE_J = 36, VALUE_ARG_CODE_j = 37,
    VALUE_ARG_CODE_K = 38, VALUE_ARG_CODE_k = 39,
    VALUE_ARG_CODE_COUNT = 40,
};
enum ValueArgAccess : std::int32_t { VALUE_ARG_DIRECT = 0, VALUE_ARG_INDIRECT = 1 };
enum ValueArgHeaderDetect : std::int32_t {
    VALUE_ARG_HEADER_STRAIGHT = 0,
    VALUE_ARG_HEADER_XY = 1,
    VALUE_ARG_HEADER_TC = 2,
    VALUE_ARG_HEADER_IO = 3,
};
enum ValueArgLocationAppend : std::int32_t {
    VALUE_ARG_LOCATION_STRAIGHT = 0,
    VALUE_ARG_LOCATION_RELAY = 1,
    VALUE_ARG_LOCATION_EX_TC = 2,
};

// ---- bit argument table ([BIT_ARGUMENT]) ----
enum BitArgCode : std::int32_t {
    BIT_ARG_CODE_XY = 0,
    BIT_ARG_CODE_R = 1,
    BIT_ARG_CODE_TC = 2,
    BIT_ARG_CODE_L = 3,
    BIT_ARG_CODE_S = 4,
    BIT_ARG_CODE_A = 5,
    BIT_ARG_CODE_G = 6,
    BIT_ARG_CODE_H = 7,
    BIT_ARG_CODE_EX_TC = 8,
    BIT_ARG_CODE_E = 9,
    BIT_ARG_CODE_IO = 10,
    BIT_ARG_CODE_J = 11,
    BIT_ARG_CODE_K = 12,
    BIT_ARG_CODE_COUNT = 13,
};
enum BitArgHeaderDetect : std::int32_t {
    BIT_ARG_HEADER_STRAIGHT = 0,
    BIT_ARG_HEADER_XY = 1,
    BIT_ARG_HEADER_TC = 2,
    BIT_ARG_HEADER_IO = 3,
};
enum BitArgLocationAppend : std::int32_t { BIT_ARG_LOCATION_STRAIGHT = 0, BIT_ARG_LOCATION_EX_TC = 1 };

// ---- port argument table ([PORT_ARGUMENT]) ----
enum PortArgCode : std::int32_t { PORT_ARG_CODE_N = 0, PORT_ARG_CODE_COUNT = 1 };
enum PortArgHeaderDetect : std::int32_t { PORT_ARG_HEADER_STRAIGHT = 0 };
enum PortArgLocationAppend : std::int32_t { PORT_ARG_LOCATION_STRAIGHT = 0 };

// ---- coil table ([COIL]) ----
enum CoilCode : std::int32_t {
    COIL_CODE_XY = 0,
    COIL_CODE_R = 1,
    COIL_CODE_T = 2,
    COIL_CODE_C = 3,
    COIL_CODE_CR = 4,
    COIL_CODE_L = 5,
    COIL_CODE_LR = 6,
    COIL_CODE_SD = 7,
    COIL_CODE_SS = 8,
    COIL_CODE_SR = 9,
    COIL_CODE_A = 10,
    COIL_CODE_G = 11,
    COIL_CODE_H = 12,
    COIL_CODE_EX_T = 13,
    COIL_CODE_EX_C = 14,
    COIL_CODE_EX_CR = 15,
    COIL_CODE_E = 16,
    COIL_CODE_IO = 17,
    COIL_CODE_J = 18,
    COIL_CODE_K = 19,
    COIL_CODE_SPACE = 20,
    COIL_CODE_PEND = 21, // program end; "END" in files and texts
    COIL_CODE_MS = 22,
    COIL_CODE_MR = 23,
    COIL_CODE_FUNCTION = 24,
    COIL_CODE_COUNT = 25,
};
enum CoilHeaderDetect : std::int32_t {
    COIL_HEADER_STRAIGHT = 0,
    COIL_HEADER_SPACE = 1,
    COIL_HEADER_XY = 2,
    COIL_HEADER_TC = 3,
    COIL_HEADER_IO = 4,
    COIL_HEADER_FUNCTION = 5,
    COIL_HEADER_SYSTEM = 6,
};
enum CoilLocationAppend : std::int32_t {
    COIL_LOCATION_STRAIGHT = 0,
    COIL_LOCATION_EX_TC = 1,
    COIL_LOCATION_SD = 2,
    COIL_LOCATION_FUNCTION = 3,
    COIL_LOCATION_NON = 4,
};
enum PairCoilStatusValue : std::int32_t {
    PAIR_COIL_STATUS_TOP = 0,
    PAIR_COIL_STATUS_MIDDLE = 1,
    PAIR_COIL_STATUS_BOTTOM = 2,
    PAIR_COIL_STATUS_NON = 3,
};
enum CoilOpecodeSize : std::int32_t { COIL_OPECODE_SIZE_FUNC = 0, COIL_OPECODE_SIZE_FIXED = 1 };
enum CoilArgument : std::int32_t {
    COIL_ARGUMENT_TC = 0,
    COIL_ARGUMENT_SD = 1,
    COIL_ARGUMENT_SSR = 2,
    COIL_ARGUMENT_FUNC = 3,
    COIL_ARGUMENT_NON = 4,
};

struct CContactDetect final : COperandDescriptor {};
struct CBitArgument final : COperandDescriptor {};
struct CPortArgument final : COperandDescriptor {};

struct CValueArgument final : COperandDescriptor {
    std::int32_t AccessMethod = VALUE_ARG_DIRECT;
    std::int32_t nTwinCode = -1;
};

struct CCoilDetect final : COperandDescriptor {
    std::string strInner; // drawn inside the coil symbol: "R", "D", "S" or empty
    std::int32_t PairCoilStatus = PAIR_COIL_STATUS_NON;
    std::vector<std::uint16_t> PairCoil; // codes of the other members of the group
    std::int32_t OpecodeSizeAppend = COIL_OPECODE_SIZE_FIXED;
    std::int32_t ArgumentType = COIL_ARGUMENT_NON;
    std::int32_t nArgumentStatus = -1;
};

} // namespace korveld::plcdef
