#pragma once
// One entry of a link table line: a PLC number and a device address on that
// controller. An entry is used when its PLC number text is not empty; that
// test alone decides emptiness everywhere.

#include <cstdint>
#include <string>

namespace korveld::tables {

class CLinkTableEntry final {
public:
    explicit CLinkTableEntry(std::int32_t selector = 0) : selector_(selector) {}

    // 0 done; 1 PLC number text empty, 2 address text empty, 3 a character
    // other than 0-9 A-F, 4 a number above the largest PLC number, 5 no valid
    // address. failingHalf is 0 for the PLC number, 1 for the address.
    int SetFromTexts(const std::string& plcText, const std::string& addressText, int& failingHalf);
    // 0, or 4 when the value is out of range (nothing changes then).
    int SetPlcNumber(std::int32_t value);
    // 0, or 5 when the text is no valid address (nothing changes then).
    int SetAddress(const std::string& addressText);

    // Two words; 0 when taken, 1 a PLC number above the largest, 2 an address
    // word without a device, 3 fewer than 2 words left.
    int ReadWordImage(const std::uint16_t*& words, std::size_t& remaining);
    // The two words of a used entry at `out`.
    void WriteWordImage(std::uint16_t* out) const;

    [[nodiscard]] bool IsUsed() const { return !plcText_.empty(); }
    // True when either text was not empty.
    bool Clear();

    [[nodiscard]] std::int32_t PlcNumber() const { return plc_; }
    [[nodiscard]] const std::string& PlcText() const { return plcText_; }
    [[nodiscard]] const std::string& AddressText() const { return addressText_; }
    [[nodiscard]] std::uint16_t AddressWord() const { return addressWord_; }

private:
    std::int32_t selector_;
    std::int32_t plc_ = -1;
    std::string plcText_;
    std::string addressText_;
    std::uint16_t addressWord_ = 0xFFFF;
};

} // namespace korveld::tables
