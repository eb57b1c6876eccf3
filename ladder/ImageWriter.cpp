/*
 * Carries out one recorded header write, either at once with a base of 0 or later, when the code
 * size before its part is known.
 */
#include "ladder/ImageWriter.h"

#include "ladder/CHeaderValues.h"
#include "plcdef/OperandKind.h"

namespace korveld::ladder {

void HeaderWrite::Apply(std::uint32_t baseBytes) const
{
    switch (kind) {
    case kXyIndex:
        plcdef::SetXyHeaderIndex(header->Raw(field), a, b);
        break;
    case kIoIndex:
        plcdef::SetIoHeaderIndex(header->Raw(field), a, b, c);
        break;
    case kOffset: {
        if (field >= header->Count())
            return;
        const CHeaderValues::Slot& s = header->At(field);
        // The entry number times the stride plus the slot: entry 3, stride 2, slot 1 gives 7.
        const std::size_t entry = static_cast<std::size_t>(static_cast<std::uint32_t>(a)) * static_cast<std::size_t>(b) +
                                  static_cast<std::size_t>(c);
        // With 100 bytes before the part and 20 within it, 120 is stored. Wider offsets are cut to
        // the field's size.
        const std::uint32_t offset = baseBytes + codeBytes;
        if (s.flag == CHeaderValues::kWords)
            header->SetWord(field, entry, static_cast<std::uint16_t>(offset));
        else if (s.flag == CHeaderValues::kBytes)
            header->SetByte(field, entry, static_cast<std::uint8_t>(offset));
        break;
    }
    case kWord:
        header->SetWord(field, static_cast<std::uint32_t>(a), static_cast<std::uint16_t>(b));
        break;
    }
}

} // namespace korveld::ladder
