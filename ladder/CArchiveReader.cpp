/*
 * Decodes little-endian numbers, raw bytes and length-prefixed texts by moving one position
 * through a span. Each number or byte read asks Need for its whole size before it touches the
 * data, so one that does not fit consumes nothing. ReadString is built from the number reads and
 * may already have consumed its prefix when it fails; the caller's text is then unchanged.
 */
#include "ladder/CArchiveReader.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <string_view>

namespace korveld::ladder {

bool CArchiveReader::Need(std::size_t n)
{
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could overflow
    // for a huge n.
    if (failed_ || data_.size() - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

bool CArchiveReader::ReadU8(std::uint8_t& v)
{
    if (!Need(1))
        return false;
    v = data_[pos_++];
    return true;
}

bool CArchiveReader::ReadU16(std::uint16_t& v)
{
    if (!Need(2))
        return false;
    v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool CArchiveReader::ReadU32(std::uint32_t& v)
{
    if (!Need(4))
        return false;
    v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return true;
}

bool CArchiveReader::ReadBytes(std::span<std::uint8_t> out)
{
    if (!Need(out.size()))
        return false;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), out.size(), out.begin());
    pos_ += out.size();
    return true;
}

bool CArchiveReader::ReadString(std::string& text)
{
    std::uint8_t b = 0;
    if (!ReadU8(b))
        return false;
    std::size_t n = b;
    // Prefix 05 is a length of 5; FF 2C 01 gives 0x012C = 300; FF FF FF leads on to a 32-bit
    // length.
    if (b == 0xFF) {
        std::uint16_t w = 0;
        if (!ReadU16(w))
            return false;
        n = w;
        if (w == 0xFFFE) {
            // The marker of a wide-character text, which this form never holds.
            failed_ = true;
            return false;
        }
        if (w == 0xFFFF) {
            std::uint32_t d = 0;
            if (!ReadU32(d))
                return false;
            n = d;
        }
    }
    if (!Need(n))
        return false;
    // A text of no more bytes than the limit's characters fits; only a
    // longer one is counted.
    const char* bytes = reinterpret_cast<const char*>(data_.data() + pos_);
    if (n > longestText_ && platform::CharacterCount(std::string_view(bytes, n)) > longestText_) {
        failed_ = true;
        return false;
    }
    text.assign(bytes, n);
    pos_ += n;
    return true;
}

} // namespace korveld::ladder
