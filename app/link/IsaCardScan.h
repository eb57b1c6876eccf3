#pragma once
// The start-up scan for the ISA interface cards: each card answers with the
// signature "KZRM" at offset 0x7F8 of its 4 KB memory window. The four card
// connections are scanned one after the other, ISA1 from 0xC8000, each from
// where the one before stopped.

#include <array>
#include <cstdint>

namespace korveld::app {

inline constexpr std::uint32_t kIsaScanStart = 0xC8000;
inline constexpr std::uint32_t kIsaScanEnd = 0xE0000;

// What the scan needs of one card connection (the connection's card layer).
class IIsaCardProbe {
public:
    virtual ~IIsaCardProbe() = default;
    virtual void SetCardAddress(std::uint32_t address) = 0;
    // Opens the connection at the address set; false when it cannot.
    virtual bool Open() = 0;
    // Reads 4 bytes at the offset of the open window.
    virtual std::array<std::uint8_t, 4> Read4(std::uint32_t offset) = 0;
    virtual void Close() = 0;
};

// Scans one card from first; returns where the next card's scan starts. The
// card's address is set to where it answered, or 0 when none did.
std::uint32_t FindIsaCardWindow(IIsaCardProbe& card, std::uint32_t first);

// Scans ISA1 to ISA4 in order.
void DetectIsaCards(const std::array<IIsaCardProbe*, 4>& cards);

} // namespace korveld::app
