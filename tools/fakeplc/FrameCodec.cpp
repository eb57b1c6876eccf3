/*
 * Finds the end of a frame in a growing buffer and builds frames and their TCP prefix.
 */
#include "tools/fakeplc/FrameCodec.h"

namespace korveld::fakeplc {

FrameParse ParseFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFrameHeader)
        return {ParseStatus::NeedMore, 0};
    const std::size_t n = GetU16(bytes, 1);
    // Tested before waiting for the data, so an oversized length is rejected from the header
    // alone.
    if (n > kMaxFrameData)
        return {ParseStatus::Invalid, 0};
    if (bytes.size() < kFrameHeader + n)
        return {ParseStatus::NeedMore, 0};
    return {ParseStatus::Complete, kFrameHeader + n};
}

Bytes MakeFrame(std::uint8_t command, std::span<const std::uint8_t> data) {
    Bytes out;
    out.reserve(kFrameHeader + data.size());
    out.push_back(command);
    PutU16(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::array<std::uint8_t, kTcpHeader> MakeTcpHeader(std::size_t frameLength) {
    // For 300 bytes v is 0x130: byte 6 becomes 0x10 and byte 7 0x30; below 0x100 byte 6 is 0.
    const std::size_t v = frameLength + 4;
    return {0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
            static_cast<std::uint8_t>((v >> 4) & 0xF0), static_cast<std::uint8_t>(v & 0xFF),
            0x00, 0x00, 0x00, 0x00};
}

}  // namespace korveld::fakeplc
