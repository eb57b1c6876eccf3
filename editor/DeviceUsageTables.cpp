/*
 * Sizes three tables of usage bytes from the configuration and has the ladder program mark its
 * devices in them. Build frees the old tables, lays the areas of each table end to end, allocates
 * zeroed bytes for their total and only then calls the program's mark methods, which get both the
 * bytes and the index. Skipped areas keep a pair in the index too, so an area's number is its
 * position there. Readers such as DeviceListFill get a pair through Area and read Usage from that
 * offset.
 */
#include "editor/DeviceUsageTables.h"

#include "ladder/CLadderProgram.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>

namespace korveld::editor {

namespace {

using namespace plcdef;

// The words the controller's memory holds for each area of the bit and byte
// tables, in their order (XY, R, TC, L, S, A, G, H, EX_TC, E, IO, J, K). The
// timers and counters of both T/C areas count in EX_TC; A takes its whole
// block with the reserved word at its end.
constexpr std::uint32_t kBitAreaWords[] = {128, 64, 0, 8, 8, 16, 128, 128, 64, 64, 128, 128, 128};
// Runs parallel to kBitAreaWords, as does kByteAreaValueCodes: a code moved or added in one list
// needs the same place in the others.
constexpr std::int32_t kBitAreaContactCodes[] = {CONTACT_CODE_XY, CONTACT_CODE_R,     CONTACT_CODE_TC,
                                                 CONTACT_CODE_L,  CONTACT_CODE_S,     CONTACT_CODE_A,
                                                 CONTACT_CODE_G,  CONTACT_CODE_H,     CONTACT_CODE_EX_TC,
                                                 CONTACT_CODE_E,  CONTACT_CODE_IO,    CONTACT_CODE_J,
                                                 CONTACT_CODE_K};
// ByteArea in DeviceListFill numbers the byte areas by this order.
constexpr std::int32_t kByteAreaValueCodes[] = {VALUE_ARG_CODE_XY, VALUE_ARG_CODE_R,     VALUE_ARG_CODE_TC,
                                                VALUE_ARG_CODE_L,  VALUE_ARG_CODE_S,     VALUE_ARG_CODE_A,
                                                VALUE_ARG_CODE_G,  VALUE_ARG_CODE_H,     VALUE_ARG_CODE_EX_TC,
                                                VALUE_ARG_CODE_E,  VALUE_ARG_CODE_IO,    VALUE_ARG_CODE_J,
                                                VALUE_ARG_CODE_K};
// Word table: D, P, V, B, M, Q, U, then the bit devices' words as above.
constexpr std::uint32_t kRegisterWords[] = {2048, 1024, 1024, 2048, 2048, 2048, 2048};

} // namespace

std::uint32_t DeviceUsageTables::EntryCount(int table, const COperandDescriptor& d, std::uint32_t roomWords)
{
    std::uint64_t v = 0;
    // Folds the digits into the highest address: widths 3 and 4 with maxima 7 and 15 give (7 << 4)
    // + 15 = 127.
    for (const LocationRecord& digit : d.Location) {
        if (digit.maxValue < 0 || digit.width < 0)
            continue;
        // A wide digit would only overflow; the cap below holds anyway.
        v = (digit.width >= 32 ? 0 : v << digit.width) + static_cast<std::uint64_t>(digit.maxValue);
        // With v below 2^24, the next shift of at most 31 bits stays within 64 bits.
        v = std::min<std::uint64_t>(v, 0xFFFFFFull);
    }
    std::uint64_t entries = 0;
    std::uint64_t room = 0;
    // The address counts bits in the bit table and words in the other two. For v = 127 and 64
    // words of room, bits give min(128, 1024) = 128, bytes min(256, 128) = 128 and words min(128,
    // 64) = 64.
    switch (table) {
    case kBit:
        entries = v + 1;
        room = std::uint64_t{roomWords} * 16;
        break;
    case kByte:
        entries = 2 * v + 2;
        room = std::uint64_t{roomWords} * 2;
        break;
    default:
        entries = v + 1;
        room = roomWords;
        break;
    }
    return static_cast<std::uint32_t>(std::min(entries, room));
}

void DeviceUsageTables::Free()
{
    for (int t = kBit; t <= kWord; ++t) {
        // clear alone would keep the capacity; shrink_to_fit asks for the memory to be given back.
        usage_[t].clear();
        usage_[t].shrink_to_fit();
        areas_[t].clear();
    }
    built_ = false;
}

void DeviceUsageTables::Build(const ladder::CLadderProgram& program, int selector)
{
    // The indexes are only appended to below, so old pairs left in place would shift the area
    // numbers.
    Free();
    const CPlcConfigList& config = PlcConfigList();
    auto lay = [](std::vector<std::uint16_t>& index, std::uint32_t& offset, std::uint32_t count, bool skipped) {
        // A skipped area takes its pair but no room: offset stays, and the areas behind it keep
        // their numbers.
        if (skipped || count == 0) {
            index.push_back(kSkipped);
            index.push_back(kSkipped);
            return;
        }
        // The rooms add up to 15872 bits, 1984 bytes or 13280 words, so offsets and counts fit 16
        // bits and cannot reach kSkipped.
        index.push_back(static_cast<std::uint16_t>(offset));
        index.push_back(static_cast<std::uint16_t>(count));
        offset += count;
    };

    std::uint32_t offset = 0;
    for (std::size_t a = 0; a < std::size(kBitAreaContactCodes); ++a) {
        const CContactDetect* d = config.FindContactKind(kBitAreaContactCodes[a], selector);
        const bool skipped = kBitAreaContactCodes[a] == CONTACT_CODE_TC || d == nullptr;
        // Testing skipped first also keeps a null d from being dereferenced.
        lay(areas_[kBit], offset, skipped ? 0 : EntryCount(kBit, *d, kBitAreaWords[a]), skipped);
    }
    usage_[kBit].assign(offset, 0);

    offset = 0;
    for (std::size_t a = 0; a < std::size(kByteAreaValueCodes); ++a) {
        const CValueArgument* d = config.FindValueArgument(kByteAreaValueCodes[a], selector);
        const bool skipped = kByteAreaValueCodes[a] == VALUE_ARG_CODE_TC || d == nullptr;
        lay(areas_[kByte], offset, skipped ? 0 : EntryCount(kByte, *d, kBitAreaWords[a]), skipped);
    }
    usage_[kByte].assign(offset, 0);

    offset = 0;
    for (std::int32_t code = VALUE_ARG_CODE_D; code < VALUE_ARG_CODE_COUNT; code += 2) {
        const std::size_t area = static_cast<std::size_t>(code / 2);
        // Behind the seven register areas the value codes must follow the order of kBitAreaWords:
        // area 9 takes entry 2, the TC room of 0.
        const std::uint32_t room = area < std::size(kRegisterWords) ? kRegisterWords[area]
                                                                    : kBitAreaWords[area - std::size(kRegisterWords)];
        const CValueArgument* d = config.FindValueArgument(code, selector);
        const bool skipped = code == VALUE_ARG_CODE_TC || d == nullptr;
        lay(areas_[kWord], offset, skipped ? 0 : EntryCount(kWord, *d, room), skipped);
    }
    usage_[kWord].assign(offset, 0);

    program.MarkUsedDevices(usage_[kBit], areas_[kBit]);
    program.MarkFunctionDevicesA(usage_[kByte], areas_[kByte]);
    program.MarkFunctionDevicesB(usage_[kWord], areas_[kWord]);
    built_ = true;
}

bool DeviceUsageTables::Area(int table, int area, std::uint16_t& offset, std::uint16_t& count) const
{
    const auto& index = areas_[Checked(table)];
    const std::size_t pair = static_cast<std::size_t>(area) * 2;
    // When the answer is false, offset and count keep the caller's values.
    if (area < 0 || pair + 1 >= index.size() || index[pair] == kSkipped)
        return false;
    offset = index[pair];
    count = index[pair + 1];
    return true;
}

} // namespace korveld::editor
