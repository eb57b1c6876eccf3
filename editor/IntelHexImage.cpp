/*
 * Turns a program image into hex records in a fixed order: MakeIntelHexText works on a padded
 * copy, sets the fixed bytes, swaps the code bytes, computes the code check and the header check,
 * and only then writes the lines. WriteIntelHexRecord formats each line but the end record, and
 * SegmentRecord uses it to move the 64 KB window that a record's 16-bit address can reach.
 */
#include "editor/IntelHexImage.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace korveld::editor {

namespace {

constexpr std::size_t kFfBytes = 0x1130;
constexpr std::size_t kCodeCheck = 0x1142;
constexpr std::size_t kHeaderCheck = 0x1146;
constexpr std::size_t kHeaderCheckFirst = 0x0820;
// The last byte covered, 0x1132, is the last of the three 0xFF bytes; both check fields lie behind
// it.
constexpr std::size_t kHeaderCheckLength = 0x1132 - 0x0820 + 1; // 2323 bytes
constexpr std::uint32_t kCodeAddress = 0x1800;
constexpr std::size_t kRecordBytes = 32;

void AppendHex2(std::string& out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

// The segment is the base address divided by 16: 0x6000 stands for 0x60000 and gives
// :0200000260009C.
std::string SegmentRecord(std::uint16_t segment)
{
    const std::uint8_t data[2] = {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)};
    return WriteIntelHexRecord(0, data, 2, false, 2);
}

} // namespace

std::uint16_t RomImageCrc16(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0xFFFF;
    const std::size_t n = bytes.size() & 0xFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        // Works from the low bit up: a single byte 0xFF turns 0xFFFF into 0xFF00, whose eight low
        // zero bits shift out without an XOR and leave 0x00FF.
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::string WriteIntelHexRecord(std::uint32_t address, std::span<const std::uint8_t> data, std::size_t count,
                                bool swap, std::uint8_t type)
{
    std::string line = ":";
    AppendHex2(line, static_cast<unsigned>(count));
    AppendHex2(line, (address >> 8) & 0xFF);
    AppendHex2(line, address & 0xFF);
    AppendHex2(line, type);
    // Bytes past the end of data read as zero, so a short span is not overrun.
    const auto at = [&](std::size_t i) -> unsigned { return i < data.size() ? data[i] : 0u; };
    for (std::size_t p = 0; p < (count + 1) / 2; ++p) {
        if (swap) {
            AppendHex2(line, at(2 * p + 1));
            AppendHex2(line, at(2 * p));
        } else {
            AppendHex2(line, at(2 * p));
            AppendHex2(line, at(2 * p + 1));
        }
    }
    unsigned sum = ((address >> 8) & 0xFF) + (address & 0xFF) + type + static_cast<unsigned>(count);
    for (std::size_t i = 0; i < count; ++i)
        sum += at(i);
    // Makes the bytes of the record add up to 0 modulo 256; the outer mask turns 0x100 into 00
    // when the sum is already a multiple.
    AppendHex2(line, (0x100 - (sum & 0xFF)) & 0xFF);
    line += "\r\n";
    return line;
}

std::optional<std::string> MakeIntelHexText(std::span<const std::uint8_t> file, int romSize)
{
    if (file.size() < kProgramImageHeaderSize)
        return std::nullopt;
    // Zero-filled beyond the file, so the last code record is padded.
    std::vector<std::uint8_t> buf((file.size() & ~std::size_t{31}) + 32, 0);
    std::copy(file.begin(), file.end(), buf.begin());
    const std::size_t codeLength = file.size() - kProgramImageHeaderSize;

    // Must come before the header check, which covers these three bytes.
    buf[kFfBytes] = buf[kFfBytes + 1] = buf[kFfBytes + 2] = 0xFF;
    // The code check is taken over the swapped bytes; the records swap each pair back, so the code
    // stands in the text in file order.
    for (std::size_t i = kProgramImageHeaderSize; i + 1 < kProgramImageHeaderSize + codeLength + 1; i += 2)
        std::swap(buf[i], buf[i + 1]);
    const std::uint16_t codeCheck =
        RomImageCrc16(std::span<const std::uint8_t>(buf).subspan(kProgramImageHeaderSize, codeLength));
    buf[kCodeCheck] = static_cast<std::uint8_t>(codeCheck);
    buf[kCodeCheck + 1] = static_cast<std::uint8_t>(codeCheck >> 8);
    const std::uint16_t headerCheck =
        RomImageCrc16(std::span<const std::uint8_t>(buf).subspan(kHeaderCheckFirst, kHeaderCheckLength));
    buf[kHeaderCheck] = static_cast<std::uint8_t>(headerCheck);
    buf[kHeaderCheck + 1] = static_cast<std::uint8_t>(headerCheck >> 8);

    const std::uint32_t base = romSize == kRom4Mbit ? 0x60000 : 0;
    std::uint16_t segment = static_cast<std::uint16_t>((base >> 16) << 12);
    std::string out;
    if (base >= 0x10000)
        out += SegmentRecord(segment);
    const std::span<const std::uint8_t> all(buf);
    // The part from 0x0800 goes out first and byte-swapped, the part below it second and as
    // stored; bytes 0x1400 to 0x14FF get no record.
    for (std::uint32_t off = 0x0800; off < 0x1400; off += kRecordBytes)
        out += WriteIntelHexRecord(off, all.subspan(off, kRecordBytes), kRecordBytes, true, 0);
    for (std::uint32_t off = 0x0000; off < 0x0800; off += kRecordBytes)
        out += WriteIntelHexRecord(off, all.subspan(off, kRecordBytes), kRecordBytes, false, 0);
    std::uint32_t address = kCodeAddress;
    for (std::size_t off = 0; off < codeLength; off += kRecordBytes) {
        // Code starts at 0x1800, so after 0xE800 bytes the 16-bit address is used up; 0x1000 more
        // in the segment moves the window on by 64 KB.
        if (address >= 0x10000) {
            segment = static_cast<std::uint16_t>(segment + 0x1000);
            out += SegmentRecord(segment);
            address = 0;
        }
        out += WriteIntelHexRecord(address, all.subspan(kProgramImageHeaderSize + off, kRecordBytes), kRecordBytes,
                                   true, 0);
        address += kRecordBytes;
    }
    out += ":00000001FF\r\n";
    return out;
}

} // namespace korveld::editor
