#pragma once
// The code words of an encode as they are written. The code byte count of
// the image is always twice the words written.

#include "ladder/ImageLookups.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korveld::ladder {

class CHeaderValues;

// A header field written while encoding. Some hold code offsets, and every
// one is a change that depends on what was written before it, so a part of
// the image encoded on its own thread keeps its writes to be made in
// program order once the offsets before it are known.
struct HeaderWrite {
    enum Kind : std::uint8_t { kXyIndex, kIoIndex, kOffset, kWord };
    Kind kind;
    CHeaderValues* header;
    std::uint32_t field;
    std::int32_t a; // XY: word; IO: row; offset: entry number; word: its index
    std::int32_t b; // XY: index; IO: unit; offset: stride; word: the value
    std::int32_t c; // IO: index; offset: slot within the entry
    std::uint32_t codeBytes; // offset: the code bytes written before it

    // Makes the write, `baseBytes` being the code bytes before the part that
    // recorded it.
    void Apply(std::uint32_t baseBytes) const;
};

struct ImageWriter {
    std::vector<std::uint16_t> words;
    // Encoding always looks up the build target.
    ImageLookups lookups{2};
    // When set, header writes are kept here instead of being made.
    std::vector<HeaderWrite>* deferred = nullptr;

    [[nodiscard]] std::size_t Position() const { return words.size(); }
    [[nodiscard]] std::uint32_t CodeBytes() const { return static_cast<std::uint32_t>(words.size() * 2); }
    void Rewind(std::size_t position) { words.resize(position); }

    // plcdef::SetXyHeaderIndex on the field's bytes.
    void SetXyIndex(CHeaderValues* header, std::size_t field, std::int32_t word, std::int32_t index)
    {
        Write({HeaderWrite::kXyIndex, header, static_cast<std::uint32_t>(field), word, index, 0, 0});
    }
    // plcdef::SetIoHeaderIndex on the field's bytes.
    void SetIoIndex(CHeaderValues* header, std::size_t field, std::int32_t row, std::int32_t unit, std::int32_t index)
    {
        Write({HeaderWrite::kIoIndex, header, static_cast<std::uint32_t>(field), row, unit, index, 0});
    }
    // The code bytes written so far into entry k of a table field: words for
    // a word field (`stride` entries per k), the low byte for a byte field.
    // An entry outside the field is never written.
    void StoreOffset(CHeaderValues* header, std::size_t field, std::size_t k, std::size_t stride, std::size_t slot)
    {
        Write({HeaderWrite::kOffset, header, static_cast<std::uint32_t>(field), static_cast<std::int32_t>(k),
               static_cast<std::int32_t>(stride), static_cast<std::int32_t>(slot), CodeBytes()});
    }

    // CHeaderValues::SetWord.
    void SetWord(CHeaderValues* header, std::size_t field, std::uint32_t index, std::uint16_t value)
    {
        Write({HeaderWrite::kWord, header, static_cast<std::uint32_t>(field), static_cast<std::int32_t>(index), value, 0, 0});
    }

private:
    void Write(const HeaderWrite& w)
    {
        if (w.header == nullptr)
            return;
        if (deferred)
            deferred->push_back(w);
        else
            w.Apply(0);
    }
};

} // namespace korveld::ladder
