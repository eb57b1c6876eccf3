#pragma once
// Controller byte addresses of the devices that contacts, coils and operands
// show while the ladder monitors a running controller. The register image is
// 0x7000 bytes; a bit-device word's bits 0-7 lie in its odd (low) byte.

#include "ladder/CodeWords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korveld::plcdef {
struct COperandDescriptor;
}

namespace korveld::ladder::monitor {

// Appends the address unless the list holds it already.
void AppendUnique(std::vector<std::uint16_t>& list, std::uint16_t address);

// Whether the connected controller's configuration exists. Until the
// controller is identified it does not, and nothing is monitored.
[[nodiscard]] bool ConnectedConfigReady();

// A bit device: all values but the last form the device number (the first
// lowered by 4 for the extension timers), the last is the bit 0-15. False
// when there are no values.
bool BitDeviceAddress(const plcdef::COperandDescriptor& d, const CodeWords& words, std::uint16_t& byteAddress,
                      std::int32_t& bit);

// A value register: the word address and the bytes the operand reads (one
// for a byte view, two for a word).
void WordDeviceBytes(const plcdef::COperandDescriptor& d, const CodeWords& words, std::vector<std::uint16_t>& bytes);

// The byte at an address of read data; 0 past its end.
[[nodiscard]] inline std::uint8_t ByteAt(std::span<const std::uint8_t> data, std::uint32_t address)
{
    return address < data.size() ? data[address] : 0;
}

} // namespace korveld::ladder::monitor
