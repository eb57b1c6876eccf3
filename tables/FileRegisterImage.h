#pragma once
// The file register image: the controller's 32,768 file-register words
// (memory area 4), 0x10000 bytes indexed by byte address, each word high byte
// first. Bank b holds the words 128 b to 128 b + 127. The run has one global
// image, the one the online file register window reads into; it is touched
// only on the UI thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korveld::tables {

inline constexpr std::size_t kFileRegisterBytes = 0x10000;
inline constexpr int kFileRegisterWords = 32768;
inline constexpr int kFileRegisterBanks = 256;
inline constexpr int kWordsPerBank = 128;
using FileRegisterImage = std::array<std::uint8_t, kFileRegisterBytes>;

// All 0x00 at start, never freed.
[[nodiscard]] FileRegisterImage& GlobalFileRegisterImage();

// .kfr files: the image from byte 0 with every word stored low byte first,
// no header. Loading takes at most 0x10000 bytes; the bytes a short file does
// not reach keep their value (a trailing odd byte is its word's low byte).
// Returns the bytes taken.
std::size_t LoadFileRegisterData(FileRegisterImage& image, std::span<const std::uint8_t> file);
// Exactly 0x10000 bytes; the image is not changed.
[[nodiscard]] std::vector<std::uint8_t> EncodeFileRegisterData(const FileRegisterImage& image);

} // namespace korveld::tables
