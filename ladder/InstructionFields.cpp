/*
 * Moves operand values between code words and the bit fields that a descriptor's Location records
 * describe. Extract and Insert are mirror images, both relying on Place to turn a record into a
 * word, shift and mask. HoldsOnlyItsFields runs one after the other to test whether a word pattern
 * survives being decoded and encoded again.
 */
#include "ladder/InstructionFields.h"

#include <algorithm>
#include <array>

namespace korveld::ladder {

namespace {
struct FieldPlace {
    std::size_t word;
    int shift;
    std::uint32_t mask;
};

// Fields never cross a word boundary; a record that would is treated as lying
// outside the code words.
bool Place(const plcdef::LocationRecord& r, FieldPlace& place)
{
    if (r.width < 0 || r.width > 16 || r.position < 0) {
        return false;
    }
    // Positions count from the most significant bit of word 0. Position 20 with width 4 is word 1,
    // bit 4, so the shift is 16 - 4 - 4 = 8 and the mask 0xF. Position 14 with width 4 gives -2
    // and is refused.
    const int bit = r.position % 16;
    const int shift = 16 - bit - r.width;
    if (shift < 0) {
        return false;
    }
    place.word = static_cast<std::size_t>(r.position / 16);
    place.shift = shift;
    place.mask = (1u << r.width) - 1u;
    return true;
}
} // namespace

// Values are appended without clearing the list, and those taken before a failure stay in it.
bool InstructionFields::Extract(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> words,
                                CodeWords& values)
{
    for (const auto& r : d.Location) {
        if (r.width < 0) {
            continue;
        }
        FieldPlace p{};
        if (!Place(r, p) || p.word >= words.size()) {
            return false;
        }
        if (!values.PushBack(static_cast<std::uint16_t>((words[p.word] >> p.shift) & p.mask)))
            return false;
    }
    return true;
}

bool InstructionFields::IsReservedWord(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> values)
{
    return (d.strHeader == "A" || d.strHeader == "a") && values.size() >= 2 && values[0] == 1 && values[1] == 7;
}

// Fields are only ORed in, so they must be zero in the words beforehand. After a failure the
// fields already written remain, so the words should not be used.
bool InstructionFields::Insert(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> values,
                               std::span<std::uint16_t> words)
{
    std::size_t k = 0;
    for (const auto& r : d.Location) {
        if (r.width < 0) {
            continue;
        }
        FieldPlace p{};
        if (!Place(r, p) || p.word >= words.size() || k >= values.size()) {
            return false;
        }
        const std::uint32_t v = values[k++];
        if (v > p.mask) {
            return false;
        }
        words[p.word] = static_cast<std::uint16_t>(words[p.word] | (v << p.shift));
    }
    return true;
}

bool InstructionFields::HoldsOnlyItsFields(const plcdef::COperandDescriptor& d, std::span<const std::uint16_t> words,
                                           std::span<const std::uint16_t> otherBits)
{
    // The limit is tested before the base words are copied, since they go into a fixed array of
    // this size.
    constexpr std::size_t kMaxWords = 8;
    const std::size_t n = d.waryBaseOpecode.size();
    if (words.size() != n || n > kMaxWords)
        return false;
    CodeWords values;
    if (!Extract(d, words, values))
        return false;
    std::array<std::uint16_t, kMaxWords> expected{};
    std::copy(d.waryBaseOpecode.begin(), d.waryBaseOpecode.end(), expected.begin());
    if (!Insert(d, values.View(), std::span<std::uint16_t>(expected.data(), n)))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t keep = static_cast<std::uint16_t>(i < otherBits.size() ? ~otherBits[i] : 0xFFFF);
        // With base 0x1000 and one field in the low four bits, 0x1035 yields value 5 and is
        // rebuilt as 0x1005; the lost 0x0030 makes the result false unless otherBits covers it.
        if ((words[i] & keep) != (expected[i] & keep))
            return false;
    }
    return true;
}

std::size_t InstructionFields::FieldCount(const plcdef::COperandDescriptor& d)
{
    std::size_t n = 0;
    for (const auto& r : d.Location) {
        if (r.width >= 0) {
            ++n;
        }
    }
    return n;
}

std::uint32_t InstructionFields::DeviceNumber(const plcdef::COperandDescriptor& d,
                                              std::span<const std::uint16_t> values, std::size_t count)
{
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < count && i < values.size(); ++i) {
        const int w = i < d.Location.size() ? d.Location[i].width : -1;
        const std::uint32_t factor = (w < 1 || w > 16) ? 0u : (1u << w);
        // Widths 3 and 4 with values 5 and 10 give 5 x 16 + 10 = 90. A factor of 0 discards what
        // was gathered before it.
        number = number * factor + values[i];
    }
    return number;
}

} // namespace korveld::ladder
