#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korveld::fakeplc {

using Bytes = std::vector<std::uint8_t>;

// A frame is the command byte, the data length high byte first and the data.
// Request and reply each fit 520 bytes, header included.
inline constexpr std::size_t kFrameHeader = 3;
inline constexpr std::size_t kMaxFrame = 520;
inline constexpr std::size_t kMaxFrameData = kMaxFrame - kFrameHeader;
inline constexpr std::size_t kTcpHeader = 12;
inline constexpr std::uint8_t kEnq = 0x05;

enum class ParseStatus { NeedMore, Complete, Invalid };

struct FrameParse {
    ParseStatus status = ParseStatus::NeedMore;
    std::size_t length = 0;  // whole frame length once Complete
};

// Looks at the start of `bytes` for one frame. Invalid when the stated length
// cannot fit the 520-byte frame buffer.
[[nodiscard]] FrameParse ParseFrame(std::span<const std::uint8_t> bytes);

[[nodiscard]] Bytes MakeFrame(std::uint8_t command, std::span<const std::uint8_t> data);

// The 12-byte prefix of the TCP/IP link for a frame of `frameLength` bytes.
// Byte 6 is computed as the program computes it, ((n + 4) >> 4) & 0xF0, which
// is not a plain high byte; nobody checks it, so it stays as it is.
[[nodiscard]] std::array<std::uint8_t, kTcpHeader> MakeTcpHeader(std::size_t frameLength);

[[nodiscard]] inline std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

inline void PutU16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

inline void PutU32(Bytes& out, std::uint32_t v) {
    PutU16(out, v >> 16);
    PutU16(out, v & 0xFFFF);
}

}  // namespace korveld::fakeplc
