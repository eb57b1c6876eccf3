#pragma once
// The device list's three usage tables of a ladder program: one byte per bit
// address (contacts and coils), two per word of the bit devices (byte
// operands, L then H) and one per word (word operands), each with its index
// of (offset, count) per area. An area's size comes from the location digits
// of the configuration, held to the room the controller's memory has for it.

#include <cstdint>
#include <span>
#include <vector>

namespace korveld::ladder {
class CLadderProgram;
}
namespace korveld::plcdef {
struct COperandDescriptor;
}

namespace korveld::editor {

class DeviceUsageTables {
public:
    enum Table : int { kBit = 0, kByte = 1, kWord = 2 };
    static constexpr std::uint16_t kSkipped = 0xFFFF;
    // Usage bits.
    static constexpr std::uint8_t kRead = 1;    // contact, or read by a function
    static constexpr std::uint8_t kWritten = 2; // coil, or written by a function
    static constexpr std::uint8_t kCounter = 4; // counter coil
    static constexpr std::uint8_t kAgain = 8;   // set or written a second time

    // Sizes, zero fill and the program's marks, bit table first.
    void Build(const ladder::CLadderProgram& program, int selector);
    void Free();
    [[nodiscard]] bool Built() const { return built_; }

    [[nodiscard]] std::span<const std::uint8_t> Usage(int table) const { return usage_[Checked(table)]; }
    // (offset, count) pairs, one per area in table order.
    [[nodiscard]] std::span<const std::uint16_t> Areas(int table) const { return areas_[Checked(table)]; }
    // The area's pair; false for a skipped or unknown area.
    [[nodiscard]] bool Area(int table, int area, std::uint16_t& offset, std::uint16_t& count) const;

    // Entries of an area from the descriptor's digits, capped to the memory
    // map's room (counted in words) for the table.
    [[nodiscard]] static std::uint32_t EntryCount(int table, const plcdef::COperandDescriptor& d,
                                                  std::uint32_t roomWords);

private:
    [[nodiscard]] static std::size_t Checked(int table) { return table >= kBit && table <= kWord ? table : kBit; }

    bool built_ = false;
    std::vector<std::uint8_t> usage_[3];
    std::vector<std::uint16_t> areas_[3];
};

} // namespace korveld::editor
