/*
 * Keeps the values of the image header as one slot per field layout, each holding either raw bytes
 * or a text. Create must run first, as it makes the slots and sizes their bytes; Init then only
 * fills what exists. Word and byte access goes through Raw, whose empty span for a text field or a
 * bad index makes the size checks refuse the access.
 */
#include "ladder/CHeaderValues.h"

#include "ladder/PlcConfigAccess.h"

#include <algorithm>

namespace korveld::ladder {

void CHeaderValues::Create()
{
    slots_.clear();
    for (const HeaderFieldLayout& f : HeaderFieldLayouts()) {
        Slot s;
        s.size = f.size;
        s.flag = f.flag;
        s.kind = f.kind;
        // A negative size gives an empty byte vector here and counts as 0 in HeaderSize.
        if (s.IsRaw())
            s.bytes.assign(static_cast<std::size_t>(std::max<std::int32_t>(f.size, 0)), 0);
        slots_.push_back(std::move(s));
    }
}

void CHeaderValues::Init(bool all)
{
    for (Slot& s : slots_) {
        // With all false, only kinds 3, 4 and 5 are reset; the other slots keep their values.
        if (!all && s.kind != 3 && s.kind != 4 && s.kind != 5)
            continue;
        if (s.IsRaw())
            std::fill(s.bytes.begin(), s.bytes.end(), s.kind == 3 ? 0xFF : 0x00);
        else if (s.flag == kText)
            s.text.clear();
    }
}

std::size_t CHeaderValues::HeaderSize() const
{
    std::size_t n = 0;
    // Text slots count too: sizes 16, -1 and 8 give 24.
    for (const Slot& s : slots_)
        n += static_cast<std::size_t>(std::max<std::int32_t>(s.size, 0));
    return n;
}

std::span<std::uint8_t> CHeaderValues::Raw(std::size_t i)
{
    if (i >= slots_.size() || !slots_[i].IsRaw())
        return {};
    return slots_[i].bytes;
}

std::span<const std::uint8_t> CHeaderValues::Raw(std::size_t i) const
{
    if (i >= slots_.size() || !slots_[i].IsRaw())
        return {};
    return slots_[i].bytes;
}

bool CHeaderValues::SetWord(std::size_t field, std::size_t wordIndex, std::uint16_t value)
{
    std::span<std::uint8_t> raw = Raw(field);
    // Comparing with half the size keeps a huge index from overflowing in 2 * wordIndex. An odd
    // last byte belongs to no word: five bytes hold words 0 and 1.
    if (wordIndex >= raw.size() / 2)
        return false;
    // Low byte first: 0x1234 is stored as 0x34, 0x12, and GetWord joins them in the same order.
    raw[2 * wordIndex] = static_cast<std::uint8_t>(value & 0xFF);
    raw[2 * wordIndex + 1] = static_cast<std::uint8_t>(value >> 8);
    return true;
}

std::uint16_t CHeaderValues::GetWord(std::size_t field, std::size_t wordIndex) const
{
    std::span<const std::uint8_t> raw = Raw(field);
    if (wordIndex >= raw.size() / 2)
        return 0;
    return static_cast<std::uint16_t>(raw[2 * wordIndex] | (raw[2 * wordIndex + 1] << 8));
}

bool CHeaderValues::SetByte(std::size_t field, std::size_t byteIndex, std::uint8_t value)
{
    std::span<std::uint8_t> raw = Raw(field);
    if (byteIndex >= raw.size())
        return false;
    raw[byteIndex] = value;
    return true;
}

std::uint8_t CHeaderValues::GetByte(std::size_t field, std::size_t byteIndex) const
{
    std::span<const std::uint8_t> raw = Raw(field);
    return byteIndex < raw.size() ? raw[byteIndex] : 0;
}

void CHeaderValues::CopyFrom(const CHeaderValues& source)
{
    // Slots are paired by position and the target's flag decides what is copied. If the source has
    // fewer bytes or slots, the rest of the target stays as it was.
    std::size_t n = std::min(slots_.size(), source.slots_.size());
    for (std::size_t i = 0; i < n; ++i) {
        Slot& d = slots_[i];
        const Slot& s = source.slots_[i];
        if (d.IsRaw())
            std::copy_n(s.bytes.begin(), std::min(d.bytes.size(), s.bytes.size()), d.bytes.begin());
        else if (d.flag == kText)
            d.text = s.text;
    }
}

bool operator==(const CHeaderValues& a, const CHeaderValues& b)
{
    if (a.slots_.size() != b.slots_.size())
        return false;
    for (std::size_t i = 0; i < a.slots_.size(); ++i) {
        const auto& x = a.slots_[i];
        const auto& y = b.slots_[i];
        // The kind is not compared; two slots are equal when flag, size, bytes and text agree.
        if (x.flag != y.flag || x.size != y.size || x.bytes != y.bytes || x.text != y.text)
            return false;
    }
    return true;
}

} // namespace korveld::ladder
