/*
 * Converts between coil codes, operand kinds and module kinds through constant tables, and holds
 * the two module type tables the whole program shares. It also reads and updates the arrays that
 * remember which letter a multi-letter header was written with. Range checks come before the
 * indexing, so a bad rack, word or unit gives a fallback value on reading and changes nothing on
 * writing.
 */
#include "plcdef/OperandKind.h"

namespace korveld::plcdef {

namespace {

// Operand kind of each [COIL] code 0-24.
constexpr std::int32_t kCoilKinds[25] = {
    15, // XY
    17, // R
    21, // T
    22, // C
    23, // CR
    24, // L
    26, // LR
    29, // SD
    30, // SS
    31, // SR
    32, // A
    34, // G
    36, // H
    40, // EX_T
    41, // EX_C
    42, // EX_CR
    43, // E
    45, // IO
    47, // J
    49, // K
    0,  // SPACE
    54, // END
    52, // MS
    53, // MR
    55, // FUNCTION
};

// Module kind of each module code 0-64.
constexpr std::int32_t kCompositionKinds[65] = {
    0,  1,  2,  3,  0,  5,  6,  11, 4,  10, 9,  0,  12, 8,  7,  0,  // 0-15
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, // 16-31
    29, 30, 31, 32, 33, 34, 35, 36, 44, 44, 44, 44, 44, 44, 44, 44, // 32-47
    37, 38, 39, 40, 42, 43, 41, 44, 44, 44, 44, 44, 44, 44, 44, 44, // 48-63
    44,                                                             // 64
};

// Rack 2, slot 3 gives 2 * 8 + 3 = 19; the last valid pair, 15 and 7, gives 127, the end of a
// ModuleTable.
bool SlotIndex(std::int32_t rack, std::int32_t slot, std::size_t& index)
{
    if (rack < 0 || rack >= 16 || slot < 0 || slot >= 8)
        return false;
    index = static_cast<std::size_t>(rack * 8 + slot);
    return true;
}

// Row 1, unit 5 gives byte 1 * 4 + 5 / 4 = 5 and shift 6 - 2 * 1 = 4, so bits 5-4. The sum is
// formed in 64 bits so that a large row cannot overflow before the size check.
bool IoField(std::span<const std::uint8_t> io, std::int32_t row, std::int32_t unit, std::size_t& byte, int& shift)
{
    if (row < 0 || unit < 0)
        return false;
    const std::int64_t b = static_cast<std::int64_t>(row) * 4 + unit / 4;
    if (b >= static_cast<std::int64_t>(io.size()))
        return false;
    byte = static_cast<std::size_t>(b);
    shift = 6 - 2 * (unit % 4);
    return true;
}

} // namespace

std::int32_t CoilCodeToOperandKind(std::int32_t coilCode)
{
    if (coilCode < 0 || coilCode >= 25)
        return kOperandKindUnknown;
    return kCoilKinds[coilCode];
}

// Searches the forward table, whose entries are all different, so this is its exact inverse. Kind
// 0 therefore gives the SPACE code 20, not "none"; a kind no coil has, such as 16, gives
// kCoilCodeNone.
std::int32_t OperandKindToCoilCode(std::int32_t kind)
{
    for (std::int32_t code = 0; code < 25; ++code)
        if (kCoilKinds[code] == kind)
            return code;
    return kCoilCodeNone;
}

// One zero-filled instance, created on the first call and returned by reference, so a write
// through it is seen by every later reader.
ModuleTable& XyModuleTypeTable()
{
    static ModuleTable t{};
    return t;
}
ModuleTable& IoModuleTypeTable()
{
    static ModuleTable t{};
    return t;
}

std::int32_t CompositionKindOfCode(std::uint8_t code)
{
    return code > 64 ? -1 : kCompositionKinds[code];
}

std::uint8_t GetXyModuleType(std::int32_t rack, std::int32_t slot)
{
    std::size_t i = 0;
    return SlotIndex(rack, slot, i) ? XyModuleTypeTable()[i] : 0;
}

std::uint8_t GetIoModuleType(std::int32_t rack, std::int32_t slot)
{
    std::size_t i = 0;
    return SlotIndex(rack, slot, i) ? IoModuleTypeTable()[i] : 0;
}

std::int32_t GetXyHeaderIndex(std::span<const std::uint8_t> xy, std::int32_t word)
{
    if (word < 0 || static_cast<std::size_t>(word) >= xy.size())
        return 2;
    switch (xy[static_cast<std::size_t>(word)]) {
    case 0: return 0;
    case 4: return 1;
    case 16: return 3;
    default: return 2;
    }
}

void SetXyHeaderIndex(std::span<std::uint8_t> xy, std::int32_t word, std::int32_t index)
{
    if (word < 0 || static_cast<std::size_t>(word) >= xy.size())
        return;
    std::uint8_t& b = xy[static_cast<std::size_t>(word)];
    // A Y, once set, stays; an n replaces an X or an unknown; an X only fills an unknown.
    switch (index) {
    case 1: b = 4; break;
    case 3:
        if (b == 0 || b == 255)
            b = 16;
        break;
    case 0:
        if (b == 255)
            b = 0;
        break;
    default: break;
    }
}

std::int32_t GetIoHeaderIndex(std::span<const std::uint8_t> io, std::int32_t row, std::int32_t unit)
{
    std::size_t byte = 0;
    int shift = 0;
    if (!IoField(io, row, unit, byte, shift))
        return 2;
    // Fields 0 and 2 both read as the unknown letter, so a zero-filled array starts out with every
    // unit unknown.
    switch ((io[byte] >> shift) & 3) {
    case 1: return 0;
    case 3: return 1;
    default: return 2;
    }
}

void SetIoHeaderIndex(std::span<std::uint8_t> io, std::int32_t row, std::int32_t unit, std::int32_t index)
{
    std::size_t byte = 0;
    int shift = 0;
    // Index 2 is refused too, so a unit once set cannot be returned to unknown here.
    if ((index != 0 && index != 1) || !IoField(io, row, unit, byte, shift))
        return;
    const std::uint8_t field = index == 0 ? 1 : 3;
    // The old field is cleared first because ORing 1 over 3 would leave 3. Unlike the XY array,
    // the latest letter wins.
    io[byte] = static_cast<std::uint8_t>((io[byte] & ~(3u << shift)) | (field << shift));
}

} // namespace korveld::plcdef
