/*
 * Appends values to one growing buffer, low byte first, in the layout that CArchiveReader reads
 * back.
 */
#include "ladder/CArchiveWriter.h"

namespace korveld::ladder {

void CArchiveWriter::WriteU16(std::uint16_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void CArchiveWriter::WriteU32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void CArchiveWriter::WriteBytes(std::span<const std::uint8_t> data)
{
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void CArchiveWriter::WriteString(std::string_view text)
{
    std::size_t n = text.size();
    if (n < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        // A length of 65534 already takes this form although it fits a u16, because the reader
        // takes the word 0xFFFE as the mark of a wide-character text and fails.
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(n));
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

} // namespace korveld::ladder
