#pragma once
// The register verify blocks: which parts of the 28,672-byte register image
// the Register verify results window marks OK or NG, and the comparison of a
// .kdt file with the image read from the controller. Also the Verify dialog's
// file filter by controller kind.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korveld::comm {

struct RegisterVerifyBlock {
    std::string label; // the results window's text beside the block
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

inline constexpr int kRegisterVerifyBlockCount = 108;
// Blocks 0-56 are compared for every kind; 57-107 (M, Q, U, I/O, J, K) only for kind 7.
inline constexpr int kRegisterVerifyCommonBlocks = 57;

[[nodiscard]] const std::array<RegisterVerifyBlock, kRegisterVerifyBlockCount>& RegisterVerifyBlocks();

// True when the block is compared (and shown) for the kind.
[[nodiscard]] bool IsRegisterVerifyBlockShown(int block, int plcKind);

// "OK" or "NG" per block, empty for the blocks the kind does not compare. The
// file is taken as 28,672 bytes, zeros where it is shorter; the image likewise.
[[nodiscard]] std::vector<std::string> CompareRegisterBlocks(std::span<const std::uint8_t> file,
                                                             std::span<const std::uint8_t> image, int plcKind);

// The Verify dialog's file filter.
[[nodiscard]] std::string VerifyFilter(int plcKind);

} // namespace korveld::comm
