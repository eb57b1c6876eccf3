/*
 * Holds constant tables that describe how the operands of contacts, coils, values, bits and ports
 * are coded in one or two 16-bit words. A row joins a kind's code, name and header with its digit
 * fields, its base opcode, the mask patterns that recognise it and its monitor base. Small
 * constexpr helpers keep the rows short, and the value table is expanded from pairs at compile
 * time. The functions at the end hand the tables out as read-only views. The order of the contact
 * and coil rows is part of the data, because some words fit more than one pattern.
 */
#include "plcdef/BuiltInOperandRows.h"

#include <array>

namespace korveld::plcdef {

namespace {

// Positions count bits from the top of the first word: 0 is bit 0x8000, and the second word starts
// at 16. A digit is shifted left by 16 - position - width, or by 32 - position - width in the
// second word. In Loc(7, 3, 9) the shift is 4, so the digit 5 becomes 0x0050. A digit field must
// stay clear of the bits the row's pattern tests.
constexpr LocationRecord Loc(std::int32_t maxValue, std::int32_t width, std::int32_t position)
{
    return {maxValue, width, position};
}
// Maximum and width are both -1, which tells a missing digit from one that is there but takes no
// bits, such as Loc(0, 0, 9), whose only value is 0.
constexpr LocationRecord None{-1, -1, 0}; // no digit

// The last number counts the words that belong to the list. The 0 beside a is filler, so
// Op(0x0000) is one word of zero, while Op(0x0ff9, 0x0000) is two words whose second is zero.
constexpr OpcodeList Op(std::uint16_t a) { return {{a, 0}, 1}; }
constexpr OpcodeList Op(std::uint16_t a, std::uint16_t b) { return {{a, b}, 2}; }
// A pattern fits when the word at this index (0 or 1), taken under the mask, equals the value, so
// the value may have no bit outside the mask. With W(0, 0x0e00, 0x0c00) the word 0x0d23 gives
// 0x0c00 and fits, while 0x0e23 gives 0x0e00 and does not.
constexpr COpecodeDetect W(std::uint32_t word, std::uint16_t mask, std::uint16_t value) { return {word, mask, value}; }
constexpr DetectList Det(COpecodeDetect a) { return {{a, {}}, 1}; }
// Two-word kinds need both patterns: the first finds the shared prefix 0x0ff9, the second tells
// the kinds apart by the upper bits of the operand word.
constexpr DetectList Det(COpecodeDetect a, COpecodeDetect b) { return {{a, b}, 2}; }

// Digit layouts the rows share.
constexpr LocationRecords kNoLocation{None, None, None};
// Positions 21 to 31 are the low 11 bits of the second word, below the bits that the patterns of
// these kinds test (0x3800 for contacts, 0xf800 for coils). Digits 1, 2 and 3 give 0x0080 + 0x0020
// + 0x0003 = 0x00a3.
constexpr LocationRecords kTwoWordHex{Loc(15, 4, 21), Loc(7, 3, 25), Loc(15, 4, 28)};  // G H IO J K
// The first digit stops at 7 and takes one bit less, which frees bit 0x0400 for the pattern: the
// contact row tests 0x3c00.
constexpr LocationRecords kTwoWordOct{Loc(7, 3, 22), Loc(7, 3, 25), Loc(15, 4, 28)};   // E
// The first digit may go up to 7, but its field has two bits, which hold 0 to 3. The rows with
// this layout all set their table's EX_TC location kind, so the two belong together.
constexpr LocationRecords kTwoWordExTc{Loc(7, 2, 23), Loc(7, 3, 25), Loc(15, 4, 28)};  // extension T/C
// The first digit can only be 0 and takes no bits, so the other two fill the low seven bits, 0x00
// to 0x7f. That is why L contacts end at 0x0e7f and S can start at 0x0e80.
constexpr LocationRecords kSmallRelay{Loc(0, 0, 9), Loc(7, 3, 9), Loc(15, 4, 12)};     // L S
// One bit for the first digit gives digits up to 1, 7 and 15, which fill the low eight bits. With
// the opcode 0x0f00 the highest A word is 0x0fff, the very word of SPACE2 in the contact rows.
constexpr LocationRecords kA{Loc(1, 1, 8), Loc(7, 3, 9), Loc(15, 4, 12)};
constexpr LocationRecords kTc{Loc(3, 2, 7), Loc(7, 3, 9), Loc(15, 4, 12)};
// Three bits for the first digit reach up to the mask 0x0c00. Digits 5, 2 and 10 give 0x0280 +
// 0x0020 + 0x000a = 0x02aa, and with the R opcode 0x0800 the contact word is 0x0aaa.
constexpr LocationRecords kR{Loc(7, 3, 6), Loc(7, 3, 9), Loc(15, 4, 12)};
// The widest one-word layout takes 11 bits, so in a 12-bit contact word only bit 0x0800 is left to
// tell XY, where it is clear, from the other one-word kinds, where it is set.
constexpr LocationRecords kXy{Loc(15, 4, 5), Loc(7, 3, 9), Loc(15, 4, 12)};

// Contact code words carry the contact's own flags in their top four bits, so
// the one-word patterns look at the low 12 bits; the two-word kinds have the
// prefix word 0x0FF9 and the operand in the second word. The space rows come
// first: their words also fit the A pattern.
constexpr OperandRow kContactRows[] = {
    {.code = CONTACT_CODE_SPACE1, .name = "SPACE1", .header = "", .headerDetect = CONTACT_HEADER_SPACE,
     .location = kNoLocation, .locationAppend = CONTACT_LOCATION_NON, .monitor = false, .base = 0x0000,
     .opcode = Op(0x0ffe), .detect = Det(W(0, 0x0fff, 0x0ffe))},
    {.code = CONTACT_CODE_SPACE2, .name = "SPACE2", .header = "", .headerDetect = CONTACT_HEADER_SPACE,
     .location = kNoLocation, .locationAppend = CONTACT_LOCATION_NON, .monitor = false, .base = 0x0000,
     .opcode = Op(0x0fff), .detect = Det(W(0, 0x0fff, 0x0fff))},
    {.code = CONTACT_CODE_EX_TC, .name = "EX_TC", .header = "TC$", .headerDetect = CONTACT_HEADER_TC,
     .headerStatus = 5, .location = kTwoWordExTc, .locationAppend = CONTACT_LOCATION_EX_TC, .monitor = true,
     .base = 0x3400, .opcode = Op(0x0ff9, 0x1000), .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3e00, 0x1000))},
    {.code = CONTACT_CODE_E, .name = "E", .header = "E", .headerDetect = HEADER_STARIGHT, .location = kTwoWordOct,
     .monitor = true, .base = 0x3480, .opcode = Op(0x0ff9, 0x1400),
     .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3c00, 0x1400))},
    {.code = CONTACT_CODE_G, .name = "G", .header = "G", .headerDetect = HEADER_STARIGHT, .location = kTwoWordHex,
     .monitor = true, .base = 0x3200, .opcode = Op(0x0ff9, 0x0000),
     .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3800, 0x0000))},
    {.code = CONTACT_CODE_H, .name = "H", .header = "H", .headerDetect = HEADER_STARIGHT, .location = kTwoWordHex,
     .monitor = true, .base = 0x3300, .opcode = Op(0x0ff9, 0x0800),
     .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3800, 0x0800))},
    {.code = CONTACT_CODE_IO, .name = "IO", .header = "IO", .headerDetect = CONTACT_HEADER_IO,
     .location = kTwoWordHex, .monitor = true, .base = 0x3600, .opcode = Op(0x0ff9, 0x2000),
     .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3800, 0x2000))},
    {.code = CONTACT_CODE_J, .name = "J", .header = "J", .headerDetect = HEADER_STARIGHT, .location = kTwoWordHex,
     .monitor = true, .base = 0x3700, .opcode = Op(0x0ff9, 0x2800),
     .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3800, 0x2800))},
    {.code = CONTACT_CODE_K, .name = "K", .header = "K", .headerDetect = HEADER_STARIGHT, .location = kTwoWordHex,
     .monitor = true, .base = 0x3800, .opcode = Op(0x0ff9, 0x3000),
     .detect = Det(W(0, 0x0fff, 0x0ff9), W(1, 0x3800, 0x3000))},
    {.code = CONTACT_CODE_L, .name = "L", .header = "L", .headerDetect = HEADER_STARIGHT, .location = kSmallRelay,
     .monitor = true, .base = 0x31c0, .opcode = Op(0x0e00), .detect = Det(W(0, 0x0f80, 0x0e00))},
    {.code = CONTACT_CODE_S, .name = "S", .header = "S", .headerDetect = HEADER_STARIGHT, .location = kSmallRelay,
     .monitor = true, .base = 0x31d0, .opcode = Op(0x0e80), .detect = Det(W(0, 0x0f80, 0x0e80))},
    {.code = CONTACT_CODE_A, .name = "A", .header = "A", .headerDetect = HEADER_STARIGHT, .location = kA,
     .monitor = true, .base = 0x31e0, .opcode = Op(0x0f00), .detect = Det(W(0, 0x0f00, 0x0f00))},
    {.code = CONTACT_CODE_TC, .name = "TC", .header = "TC$", .headerDetect = CONTACT_HEADER_TC, .headerStatus = 5,
     .location = kTc, .monitor = true, .base = 0x3180, .opcode = Op(0x0c00), .detect = Det(W(0, 0x0e00, 0x0c00))},
    {.code = CONTACT_CODE_R, .name = "R", .header = "R", .headerDetect = HEADER_STARIGHT, .location = kR,
     .monitor = true, .base = 0x3100, .opcode = Op(0x0800), .detect = Det(W(0, 0x0c00, 0x0800))},
    {.code = CONTACT_CODE_XY, .name = "XY", .header = "XYZn", .headerDetect = CONTACT_HEADER_XY, .headerStatus = 15,
     .location = kXy, .monitor = true, .base = 0x3000, .opcode = Op(0x0000), .detect = Det(W(0, 0x0800, 0x0000))},
};

// A bit operand fits one word, and the masks test its top four bits too. L, S, A, TC, R and XY
// keep the opcode of their contact row; the kinds that need two words there take the contact's
// second word plus 0x1000, so G is 0x1000, H is 0x1800 and EX_TC is 0x2000. The patterns do not
// overlap, so a word fits at most one row, whatever the order.
constexpr OperandRow kBitRows[] = {
    {.code = BIT_ARG_CODE_L, .name = "L", .header = "L", .location = kSmallRelay, .monitor = true, .base = 0x31c0,
     .opcode = Op(0x0e00), .detect = Det(W(0, 0xff80, 0x0e00))},
    {.code = BIT_ARG_CODE_S, .name = "S", .header = "S", .location = kSmallRelay, .monitor = true, .base = 0x31d0,
     .opcode = Op(0x0e80), .detect = Det(W(0, 0xff80, 0x0e80))},
    {.code = BIT_ARG_CODE_A, .name = "A", .header = "A", .location = kA, .monitor = true, .base = 0x31e0,
     .opcode = Op(0x0f00), .detect = Det(W(0, 0xff00, 0x0f00))},
    {.code = BIT_ARG_CODE_TC, .name = "TC", .header = "TC$", .headerDetect = BIT_ARG_HEADER_TC, .headerStatus = 5,
     .location = kTc, .monitor = true, .base = 0x3180, .opcode = Op(0x0c00), .detect = Det(W(0, 0xfe00, 0x0c00))},
    {.code = BIT_ARG_CODE_EX_TC, .name = "EX_TC", .header = "TC$", .headerDetect = BIT_ARG_HEADER_TC,
     .headerStatus = 5, .location = {Loc(7, 2, 7), Loc(7, 3, 9), Loc(15, 4, 12)},
     .locationAppend = BIT_ARG_LOCATION_EX_TC, .monitor = true, .base = 0x3400, .opcode = Op(0x2000),
     .detect = Det(W(0, 0xfe00, 0x2000))},
    {.code = BIT_ARG_CODE_R, .name = "R", .header = "R", .location = kR, .monitor = true, .base = 0x3100,
     .opcode = Op(0x0800), .detect = Det(W(0, 0xfc00, 0x0800))},
    {.code = BIT_ARG_CODE_E, .name = "E", .header = "E", .location = {Loc(7, 3, 6), Loc(7, 3, 9), Loc(15, 4, 12)},
     .monitor = true, .base = 0x3480, .opcode = Op(0x2400), .detect = Det(W(0, 0xfc00, 0x2400))},
    {.code = BIT_ARG_CODE_XY, .name = "XY", .header = "XYZn", .headerDetect = BIT_ARG_HEADER_XY, .headerStatus = 15,
     .location = kXy, .monitor = true, .base = 0x3000, .opcode = Op(0x0000), .detect = Det(W(0, 0xf800, 0x0000))},
    {.code = BIT_ARG_CODE_G, .name = "G", .header = "G", .location = kXy, .monitor = true, .base = 0x3200,
     .opcode = Op(0x1000), .detect = Det(W(0, 0xf800, 0x1000))},
    {.code = BIT_ARG_CODE_H, .name = "H", .header = "H", .location = kXy, .monitor = true, .base = 0x3300,
     .opcode = Op(0x1800), .detect = Det(W(0, 0xf800, 0x1800))},
    {.code = BIT_ARG_CODE_IO, .name = "IO", .header = "IO", .headerDetect = BIT_ARG_HEADER_IO, .location = kXy,
     .monitor = true, .base = 0x3600, .opcode = Op(0x3000), .detect = Det(W(0, 0xf800, 0x3000))},
    {.code = BIT_ARG_CODE_J, .name = "J", .header = "J", .location = kXy, .monitor = true, .base = 0x3700,
     .opcode = Op(0x3800), .detect = Det(W(0, 0xf800, 0x3800))},
    {.code = BIT_ARG_CODE_K, .name = "K", .header = "K", .location = kXy, .monitor = true, .base = 0x3800,
     .opcode = Op(0x4000), .detect = Det(W(0, 0xf800, 0x4000))},
};

// N has the same digits, opcode and pattern as XY in the bit rows, so the word alone cannot tell
// the two apart; the table it is looked up in does. Words from 0x0800 up fit no row here.
constexpr OperandRow kPortRows[] = {
    {.code = PORT_ARG_CODE_N, .name = "N", .header = "N", .location = kXy, .monitor = false, .base = 0x0000,
     .opcode = Op(0x0000), .detect = Det(W(0, 0xf800, 0x0000))},
};

// The value rows come in pairs that agree in every column but code, name,
// header and access method: a direct form and, right after it, its indirect
// twin with the lower-case header. In these rows the base opcode equals the
// monitor base, so the code word of a value operand is its monitor address.
struct ValuePair {
    std::int32_t code; // direct; the indirect twin is code + 1
    std::string_view name{}, header{}, twinName{}, twinHeader{};
    std::int32_t headerDetect = VALUE_ARG_HEADER_STRAIGHT;
    std::int32_t headerStatus = -1;
    LocationRecords location{};
    std::int32_t locationAppend = VALUE_ARG_LOCATION_STRAIGHT;
    // Becomes both the opcode and the monitor base of the two rows. It equals the detect value in
    // every pair, so the two have to be changed together.
    std::uint16_t base = 0;
    // One pattern serves both rows of a pair, so it shows the kind but not whether the access is
    // direct or indirect.
    COpecodeDetect detect{};
};

// The value layouts end at position 14, so the lowest bit of the word belongs to no digit and a
// step of the last digit moves the word by 2. Digits 5 and 3 give 0x0050 + 0x0006, which with the
// G base 0x3200 is 0x3256.
constexpr LocationRecords kValueHex{Loc(15, 4, 8), Loc(7, 3, 12), None};
constexpr LocationRecords kValueOct{Loc(7, 3, 9), Loc(7, 3, 12), None};
// With no bits for the first digit, the second alone moves the word: 7 gives 0x000e. L therefore
// stays within 0x31c0 to 0x31cf, and S follows at 0x31d0.
constexpr LocationRecords kValueSmall{Loc(0, 0, 12), Loc(7, 3, 12), None};
// Registers have three digits. For P the digits 1, 2 and 3 give 0x0100 + 0x0040 + 0x0006, which
// with the base 0x1000 is 0x1146. The first digit stops at 7, so P stays below 0x1800, where V
// starts.
constexpr LocationRecords kRegSmall{Loc(7, 3, 5), Loc(7, 3, 8), Loc(15, 4, 11)};
// A fourth bit lets the first digit reach 15, so a kind with this layout fills a block of 0x1000
// code words and its mask is the top four bits, 0xf000.
constexpr LocationRecords kRegLarge{Loc(15, 4, 4), Loc(7, 3, 8), Loc(15, 4, 11)};

// The patterns of different pairs do not overlap, so a word fits one pair at most and the order
// here does not decide its kind; it only fixes the places in the finished table. A new pair needs
// code + 1 free as well, since its twin takes that number.
constexpr ValuePair kValuePairs[] = {
    {.code = VALUE_ARG_CODE_L, .name = "L", .header = "L", .twinName = "l", .twinHeader = "l",
     .location = kValueSmall, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x31c0,
     .detect = W(0, 0xfff0, 0x31c0)},
    {.code = VALUE_ARG_CODE_S, .name = "S", .header = "S", .twinName = "s", .twinHeader = "s",
     .location = kValueSmall, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x31d0,
     .detect = W(0, 0xfff0, 0x31d0)},
    {.code = VALUE_ARG_CODE_A, .name = "A", .header = "A", .twinName = "a", .twinHeader = "a",
     .location = {Loc(1, 1, 11), Loc(7, 3, 12), None}, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x31e0,
     .detect = W(0, 0xffe0, 0x31e0)},
    {.code = VALUE_ARG_CODE_TC, .name = "TC", .header = "TC$", .twinName = "tc", .twinHeader = "tc\\",
     .headerDetect = VALUE_ARG_HEADER_TC, .headerStatus = 5, .location = {Loc(3, 2, 10), Loc(7, 3, 12), None},
     .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3180, .detect = W(0, 0xffc0, 0x3180)},
    {.code = VALUE_ARG_CODE_EX_TC, .name = "EX_TC", .header = "TC$", .twinName = "EX_tc", .twinHeader = "tc\\",
     .headerDetect = VALUE_ARG_HEADER_TC, .headerStatus = 5, .location = {Loc(7, 2, 10), Loc(7, 3, 12), None},
     .locationAppend = VALUE_ARG_LOCATION_EX_TC, .base = 0x3400, .detect = W(0, 0xffc0, 0x3400)},
    {.code = VALUE_ARG_CODE_R, .name = "R", .header = "R", .twinName = "r", .twinHeader = "r",
     .location = kValueOct, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3100,
     .detect = W(0, 0xff80, 0x3100)},
    {.code = VALUE_ARG_CODE_E, .name = "E", .header = "E", .twinName = "e", .twinHeader = "e",
     .location = kValueOct, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3480,
     .detect = W(0, 0xff80, 0x3480)},
    {.code = VALUE_ARG_CODE_XY, .name = "XY", .header = "XYZn", .twinName = "xy", .twinHeader = "xyz",
     .headerDetect = VALUE_ARG_HEADER_XY, .headerStatus = 15, .location = kValueHex,
     .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3000, .detect = W(0, 0xff00, 0x3000)},
    {.code = VALUE_ARG_CODE_G, .name = "G", .header = "G", .twinName = "g", .twinHeader = "g",
     .location = kValueHex, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3200,
     .detect = W(0, 0xff00, 0x3200)},
    {.code = VALUE_ARG_CODE_H, .name = "H", .header = "H", .twinName = "h", .twinHeader = "h",
     .location = kValueHex, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3300,
     .detect = W(0, 0xff00, 0x3300)},
    {.code = VALUE_ARG_CODE_IO, .name = "IO", .header = "IO", .twinName = "io", .twinHeader = "io",
     .headerDetect = VALUE_ARG_HEADER_IO, .location = kValueHex, .locationAppend = VALUE_ARG_LOCATION_RELAY,
     .base = 0x3600, .detect = W(0, 0xff00, 0x3600)},
    {.code = VALUE_ARG_CODE_J, .name = "J", .header = "J", .twinName = "j", .twinHeader = "j",
     .location = kValueHex, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3700,
     .detect = W(0, 0xff00, 0x3700)},
    {.code = VALUE_ARG_CODE_K, .name = "K", .header = "K", .twinName = "k", .twinHeader = "k",
     .location = kValueHex, .locationAppend = VALUE_ARG_LOCATION_RELAY, .base = 0x3800,
     .detect = W(0, 0xff00, 0x3800)},
    {.code = VALUE_ARG_CODE_P, .name = "P", .header = "P", .twinName = "p", .twinHeader = "p", .location = kRegSmall,
     .base = 0x1000, .detect = W(0, 0xf800, 0x1000)},
    {.code = VALUE_ARG_CODE_V, .name = "V", .header = "V", .twinName = "v", .twinHeader = "v", .location = kRegSmall,
     .base = 0x1800, .detect = W(0, 0xf800, 0x1800)},
    {.code = VALUE_ARG_CODE_D, .name = "D", .header = "D", .twinName = "d", .twinHeader = "d", .location = kRegLarge,
     .base = 0x0000, .detect = W(0, 0xf000, 0x0000)},
    {.code = VALUE_ARG_CODE_B, .name = "B", .header = "B", .twinName = "b", .twinHeader = "b", .location = kRegLarge,
     .base = 0x2000, .detect = W(0, 0xf000, 0x2000)},
    {.code = VALUE_ARG_CODE_M, .name = "M", .header = "M", .twinName = "m", .twinHeader = "m", .location = kRegLarge,
     .base = 0x4000, .detect = W(0, 0xf000, 0x4000)},
    {.code = VALUE_ARG_CODE_Q, .name = "Q", .header = "Q", .twinName = "q", .twinHeader = "q", .location = kRegLarge,
     .base = 0x5000, .detect = W(0, 0xf000, 0x5000)},
    {.code = VALUE_ARG_CODE_U, .name = "U", .header = "U", .twinName = "u", .twinHeader = "u", .location = kRegLarge,
     .base = 0x6000, .detect = W(0, 0xf000, 0x6000)},
};

constexpr OperandRow ValueRow(const ValuePair& p, bool indirect)
{
    // code and twinCode cross over: for a pair with code n the direct row holds n and points to n
    // + 1, while the indirect row holds n + 1 and points back to n.
    return {.code = p.code + (indirect ? 1 : 0),
            .name = indirect ? p.twinName : p.name,
            .header = indirect ? p.twinHeader : p.header,
            .headerDetect = p.headerDetect,
            .headerStatus = p.headerStatus,
            .location = p.location,
            .locationAppend = p.locationAppend,
            .monitor = true,
            .base = p.base,
            .opcode = Op(p.base),
            .detect = Det(p.detect),
            .accessMethod = indirect ? VALUE_ARG_INDIRECT : VALUE_ARG_DIRECT,
            .twinCode = p.code + (indirect ? 0 : 1)};
}

constexpr auto MakeValueRows()
{
    std::array<OperandRow, std::size(kValuePairs) * 2> rows{};
    for (std::size_t i = 0; i < std::size(kValuePairs); ++i) {
        // Pair i lands at 2i and 2i + 1, direct form first, so no row is left empty: L takes rows
        // 0 and 1, P as pair 13 takes 26 and 27, and U as the last takes 38 and 39.
        rows[2 * i] = ValueRow(kValuePairs[i], false);
        rows[2 * i + 1] = ValueRow(kValuePairs[i], true);
    }
    return rows;
}

// Being constexpr, the table is complete before any code runs, so it can be read even while other
// static objects are being set up.
constexpr auto kValueRows = MakeValueRows();

// Coil code words carry flags of their own in the two top bits of the first
// word, so the masks look at the low 14 bits. Row order matters: a T coil
// word also fits the XY pattern, the two-word prefix 0x0FF9 the A pattern.
constexpr OperandRow kCoilRows[] = {
    {.code = COIL_CODE_PEND, .name = "END", .header = "END", .headerDetect = COIL_HEADER_SYSTEM,
     .location = kNoLocation, .locationAppend = COIL_LOCATION_NON, .opcode = Op(0x3fff),
     .detect = Det(W(0, 0x3fff, 0x3fff))},
    {.code = COIL_CODE_SPACE, .name = "SPACE", .header = "", .headerDetect = COIL_HEADER_SPACE,
     .location = kNoLocation, .locationAppend = COIL_LOCATION_NON, .opcode = Op(0x0fff),
     .detect = Det(W(0, 0x3fff, 0x0fff))},
    {.code = COIL_CODE_G, .name = "G", .header = "G", .location = kTwoWordHex, .monitor = true, .base = 0x3200,
     .opcode = Op(0x0ff9, 0x0000), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf800, 0x0000))},
    {.code = COIL_CODE_H, .name = "H", .header = "H", .location = kTwoWordHex, .monitor = true, .base = 0x3300,
     .opcode = Op(0x0ff9, 0x0800), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf800, 0x0800))},
    {.code = COIL_CODE_IO, .name = "IO", .header = "IO", .headerDetect = COIL_HEADER_IO, .location = kTwoWordHex,
     .monitor = true, .base = 0x3600, .opcode = Op(0x0ff9, 0x2000),
     .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf800, 0x2000))},
    {.code = COIL_CODE_J, .name = "J", .header = "J", .location = kTwoWordHex, .monitor = true, .base = 0x3700,
     .opcode = Op(0x0ff9, 0x2800), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf800, 0x2800))},
    {.code = COIL_CODE_K, .name = "K", .header = "K", .location = kTwoWordHex, .monitor = true, .base = 0x3800,
     .opcode = Op(0x0ff9, 0x3000), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf800, 0x3000))},
    {.code = COIL_CODE_EX_T, .name = "EX_T", .header = "T", .headerDetect = COIL_HEADER_TC, .headerStatus = 5,
     .location = kTwoWordExTc, .locationAppend = COIL_LOCATION_EX_TC, .monitor = true, .base = 0x3400,
     .opcode = Op(0x0ff9, 0x9000), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf000, 0x9000)),
     .argumentType = COIL_ARGUMENT_TC, .argumentStatus = 0},
    {.code = COIL_CODE_EX_C, .name = "EX_C", .header = "C", .headerDetect = COIL_HEADER_TC, .headerStatus = 5,
     .location = kTwoWordExTc, .locationAppend = COIL_LOCATION_EX_TC, .monitor = true, .base = 0x3400,
     .opcode = Op(0x0ff9, 0xb000), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf000, 0xb000)),
     .pairStatus = PAIR_COIL_STATUS_TOP, .pair = Op(COIL_CODE_EX_CR), .argumentType = COIL_ARGUMENT_TC,
     .argumentStatus = 0},
    {.code = COIL_CODE_EX_CR, .name = "EX_CR", .header = "C", .headerDetect = COIL_HEADER_TC, .headerStatus = 5,
     .location = kTwoWordExTc, .locationAppend = COIL_LOCATION_EX_TC, .monitor = true, .base = 0x3400,
     .opcode = Op(0x0ff9, 0xd000), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf000, 0xd000)), .inner = "R",
     .pairStatus = PAIR_COIL_STATUS_BOTTOM, .pair = Op(COIL_CODE_EX_C), .argumentType = COIL_ARGUMENT_TC,
     .argumentStatus = 0},
    {.code = COIL_CODE_E, .name = "E", .header = "E", .location = kTwoWordOct, .monitor = true, .base = 0x3480,
     .opcode = Op(0x0ff9, 0xf400), .detect = Det(W(0, 0x3fff, 0x0ff9), W(1, 0xf000, 0xf000))},
    {.code = COIL_CODE_SD, .name = "SD", .header = "S", .location = {Loc(0, -1, 0), Loc(7, -1, 0), Loc(15, -1, 0)},
     .locationAppend = COIL_LOCATION_SD, .monitor = true, .base = 0x31d0, .opcode = Op(0x0ff8),
     .detect = Det(W(0, 0x3fff, 0x0ff8)), .inner = "D", .pairStatus = PAIR_COIL_STATUS_TOP,
     .pair = Op(COIL_CODE_SS, COIL_CODE_SR), .argumentType = COIL_ARGUMENT_SD},
    {.code = COIL_CODE_SR, .name = "SR", .header = "S", .location = kSmallRelay, .monitor = true, .base = 0x31d0,
     .opcode = Op(0x3680, 0x0000), .detect = Det(W(0, 0x3f80, 0x3680)), .inner = "R",
     .pairStatus = PAIR_COIL_STATUS_BOTTOM, .pair = Op(COIL_CODE_SD, COIL_CODE_SS),
     .argumentType = COIL_ARGUMENT_SSR},
    {.code = COIL_CODE_L, .name = "L", .header = "L", .location = kSmallRelay, .monitor = true, .base = 0x31c0,
     .opcode = Op(0x1e00), .detect = Det(W(0, 0x3f80, 0x1e00)), .pairStatus = PAIR_COIL_STATUS_TOP,
     .pair = Op(COIL_CODE_LR)},
    {.code = COIL_CODE_LR, .name = "LR", .header = "L", .location = kSmallRelay, .monitor = true, .base = 0x31c0,
     .opcode = Op(0x2e00), .detect = Det(W(0, 0x3f80, 0x2e00)), .inner = "R", .pairStatus = PAIR_COIL_STATUS_BOTTOM,
     .pair = Op(COIL_CODE_L)},
    {.code = COIL_CODE_MS, .name = "MS", .header = "MS", .headerDetect = COIL_HEADER_SYSTEM, .location = kNoLocation,
     .locationAppend = COIL_LOCATION_NON, .opcode = Op(0x3800), .detect = Det(W(0, 0x3f00, 0x3800))},
    {.code = COIL_CODE_MR, .name = "MR", .header = "MR", .headerDetect = COIL_HEADER_SYSTEM, .location = kNoLocation,
     .locationAppend = COIL_LOCATION_NON, .opcode = Op(0x3900), .detect = Det(W(0, 0x3f00, 0x3900))},
    {.code = COIL_CODE_SS, .name = "SS", .header = "S", .location = kSmallRelay, .monitor = true, .base = 0x31d0,
     .opcode = Op(0x3e00, 0x0000), .detect = Det(W(0, 0x3f00, 0x3e00)), .inner = "S",
     .pairStatus = PAIR_COIL_STATUS_MIDDLE, .pair = Op(COIL_CODE_SD, COIL_CODE_SR),
     .argumentType = COIL_ARGUMENT_SSR},
    {.code = COIL_CODE_FUNCTION, .name = "FUNCTION", .header = "F", .headerDetect = COIL_HEADER_FUNCTION,
     .location = {Loc(127, 7, 9), None, None}, .locationAppend = COIL_LOCATION_FUNCTION,
     .opcode = Op(0x3f00, 0x0000), .detect = Det(W(0, 0x3f00, 0x3f00)), .sizeAppend = COIL_OPECODE_SIZE_FUNC,
     .argumentType = COIL_ARGUMENT_FUNC},
    {.code = COIL_CODE_T, .name = "T", .header = "T", .headerDetect = COIL_HEADER_TC, .headerStatus = 5,
     .location = kTc, .monitor = true, .base = 0x3180, .opcode = Op(0x3000), .detect = Det(W(0, 0x3e00, 0x3000)),
     .argumentType = COIL_ARGUMENT_TC, .argumentStatus = 0},
    {.code = COIL_CODE_C, .name = "C", .header = "C", .headerDetect = COIL_HEADER_TC, .headerStatus = 5,
     .location = kTc, .monitor = true, .base = 0x3180, .opcode = Op(0x3c00), .detect = Det(W(0, 0x3e00, 0x3c00)),
     .pairStatus = PAIR_COIL_STATUS_TOP, .pair = Op(COIL_CODE_CR), .argumentType = COIL_ARGUMENT_TC,
     .argumentStatus = 0},
    {.code = COIL_CODE_CR, .name = "CR", .header = "C", .headerDetect = COIL_HEADER_TC, .headerStatus = 5,
     .location = kTc, .monitor = true, .base = 0x3180, .opcode = Op(0x3400), .detect = Det(W(0, 0x3e00, 0x3400)),
     .inner = "R", .pairStatus = PAIR_COIL_STATUS_BOTTOM, .pair = Op(COIL_CODE_C), .argumentType = COIL_ARGUMENT_TC,
     .argumentStatus = 0},
    {.code = COIL_CODE_A, .name = "A", .header = "A", .location = kA, .monitor = true, .base = 0x31e0,
     .opcode = Op(0x0f00), .detect = Det(W(0, 0x0f00, 0x0f00))},
    {.code = COIL_CODE_R, .name = "R", .header = "R", .location = kR, .monitor = true, .base = 0x3100,
     .opcode = Op(0x0800), .detect = Det(W(0, 0x0c00, 0x0800))},
    {.code = COIL_CODE_XY, .name = "XY", .header = "XYZn", .headerDetect = COIL_HEADER_XY, .headerStatus = 15,
     .location = kXy, .monitor = true, .base = 0x3000, .opcode = Op(0x0000), .detect = Det(W(0, 0x0800, 0x0000))},
};

} // namespace

// The view points into a table with static storage, so it stays valid for the whole run and
// nothing is copied. Rows have to be tried in order: the words 0x0ff9, 0x0800 are an H contact,
// though the first word alone also fits A further down.
std::span<const OperandRow> BuiltInContactRows() { return kContactRows; }
// Order counts here too: the word 0x3005 fits T (0x3000 under the mask 0x3e00) and also XY (0
// under 0x0800), and it is found as T because that row stands first.
std::span<const OperandRow> BuiltInCoilRows() { return kCoilRows; }
// An even index is a direct form and the next one its indirect twin. Both fit the same words, so a
// scan from the front meets the direct row first, and twinCode leads to the other.
std::span<const OperandRow> BuiltInValueRows() { return kValueRows; }
// Not every word has a row: 0x5000, for example, fits none of these patterns, so a lookup by word
// can end without a match.
std::span<const OperandRow> BuiltInBitRows() { return kBitRows; }
std::span<const OperandRow> BuiltInPortRows() { return kPortRows; }

} // namespace korveld::plcdef
