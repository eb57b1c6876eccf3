#pragma once
// The Intel-hex form of a program image file, from which a ROM for the
// controller is programmed: the header with its check values filled in, the
// header and the code as 32-byte data records, each line ended by CR LF
// whatever the platform (ROM programmers read the DOS form).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korveld::editor {

inline constexpr std::size_t kProgramImageHeaderSize = 5376; // 0x1500
// The largest code part a ROM image takes (0xF400 bytes).
inline constexpr std::size_t kIntelHexMaxCode = 62464;
// Above this the code no longer fits a 32k-word controller.
inline constexpr std::size_t kIntelHexWarnCode = 32766;

enum IntelHexRomSize : int { kRom1Mbit = 0, kRom4Mbit = 1 };

// CRC-16 with the polynomial 0x1021 processed bit-reversed (0x8408), initial
// value 0xFFFF, no final inversion; the length is a 16-bit count.
[[nodiscard]] std::uint16_t RomImageCrc16(std::span<const std::uint8_t> bytes);

// One record line: ':' count address type data checksum CR LF. The data are
// written in (count + 1) / 2 pairs; with swap the second byte of each pair
// comes first. The checksum covers the bytes in memory order.
[[nodiscard]] std::string WriteIntelHexRecord(std::uint32_t address, std::span<const std::uint8_t> data,
                                              std::size_t count, bool swap, std::uint8_t type);

// The whole text of a program image file; none when the file is shorter than
// its header (it is no program image, and its header fields do not exist).
[[nodiscard]] std::optional<std::string> MakeIntelHexText(std::span<const std::uint8_t> file, int romSize);

} // namespace korveld::editor
