#pragma once
// Writes the editor's archive form into a byte buffer: numbers little-endian,
// texts as a length prefix (one byte below 255; 0xFF and a u16 below 65534;
// 0xFF, 0xFFFF and a u32 beyond) followed by the bytes, no terminator.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korveld::ladder {

class CArchiveWriter {
public:
    void WriteU8(std::uint8_t v) { bytes_.push_back(v); }
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteBytes(std::span<const std::uint8_t> data);
    void WriteString(std::string_view text);

    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    [[nodiscard]] std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace korveld::ladder
