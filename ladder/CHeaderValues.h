#pragma once
// One value slot per header-field descriptor of the program image: raw bytes
// for word and byte fields, a text for text fields.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korveld::ladder {

class CHeaderValues {
public:
    enum Flag : std::int32_t { kWords = 0, kBytes = 1, kText = 2 };

    struct Slot {
        std::int32_t size = 0;
        std::int32_t flag = 0;
        std::int32_t kind = 0;
        std::vector<std::uint8_t> bytes; // flags 0 and 1: exactly `size` bytes
        std::string text;                // flag 2
        [[nodiscard]] bool IsRaw() const { return flag == kWords || flag == kBytes; }
    };

    // One slot per header-field descriptor of the configuration list, in order.
    void Create();
    // All slots (flag) or only those of kinds 3, 4 and 5: kind 3 raw slots take
    // 0xFF bytes, other raw slots 0x00, text slots "".
    void Init(bool all);
    void Delete() { slots_.clear(); }

    [[nodiscard]] std::size_t Count() const { return slots_.size(); }
    [[nodiscard]] Slot& At(std::size_t i) { return slots_[i]; }
    [[nodiscard]] const Slot& At(std::size_t i) const { return slots_[i]; }
    // Sum of the descriptor sizes (the header block's length).
    [[nodiscard]] std::size_t HeaderSize() const;

    // The raw bytes of field i; empty for a text field or an index past the end.
    [[nodiscard]] std::span<std::uint8_t> Raw(std::size_t i);
    [[nodiscard]] std::span<const std::uint8_t> Raw(std::size_t i) const;
    // Little-endian words of a raw field. Indexes come from program operands,
    // so both refuse (false / 0) anything outside the field.
    bool SetWord(std::size_t field, std::size_t wordIndex, std::uint16_t value);
    [[nodiscard]] std::uint16_t GetWord(std::size_t field, std::size_t wordIndex) const;
    bool SetByte(std::size_t field, std::size_t byteIndex, std::uint8_t value);
    [[nodiscard]] std::uint8_t GetByte(std::size_t field, std::size_t byteIndex) const;

    // Raw slots take the source's whole content, text slots its text; the
    // layout (same descriptors) is kept.
    void CopyFrom(const CHeaderValues& source);
    friend bool operator==(const CHeaderValues& a, const CHeaderValues& b);

private:
    std::vector<Slot> slots_;
};

} // namespace korveld::ladder
