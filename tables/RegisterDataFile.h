#pragma once
// The register data files (.kdt, and the old .dat with the same layout): the
// register image from byte address 0, every word stored low byte first. No
// header; a short file fills only its own length.

#include "tables/RegisterImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::tables {

// Copies at most the image's size of the file into the image, exchanging
// the bytes of each word; the bytes the file does not reach keep their
// value. A trailing odd byte is the low byte of its word. Returns the bytes
// taken.
std::size_t LoadRegisterData(RegisterImage& image, std::span<const std::uint8_t> file);
// The file of exactly 0x7000 bytes for the image (the image is not changed).
[[nodiscard]] std::vector<std::uint8_t> EncodeRegisterData(const RegisterImage& image);

// The path's last four characters are ".DAT" (any case).
[[nodiscard]] bool IsDosRegisterFile(std::string_view path);
// The name Save As proposes: the file name part of the path, with ".kdt" in
// place of an old file's extension.
[[nodiscard]] std::string ProposedRegisterSaveName(std::string_view path);

} // namespace korveld::tables
