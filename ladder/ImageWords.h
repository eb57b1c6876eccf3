#pragma once
// The code area of a program image as the instruction codec walks it: a
// reader over the words that really are there (decoding never looks past
// them), and a writer that collects the words of an encode. The code byte
// count of the image is always twice the words written. Both carry the
// configuration look-ups of one decode or encode, so a large program asks
// the configuration once per code, not once per instruction.

#include "plcdef/CFunctionDef.h"
#include "plcdef/OperandDescriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace korveld::ladder {

class ImageLookups {
public:
    explicit ImageLookups(std::uint32_t selector) : selector_(selector) {}

    [[nodiscard]] std::uint32_t Selector() const { return selector_; }
    // As the configuration's FindContactKind ... FindFunction, FindCoilIndex
    // with this selector; another selector is passed straight through.
    [[nodiscard]] const plcdef::CContactDetect* Contact(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CCoilDetect* Coil(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CValueArgument* Value(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CBitArgument* Bit(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CPortArgument* Port(std::uint32_t code, std::uint32_t sel);
    [[nodiscard]] const plcdef::CFunctionDef* Function(std::int32_t number, std::uint32_t sel);
    [[nodiscard]] std::int32_t CoilIndex(const std::string& text, std::uint32_t sel);

    // Set when an IO device was decoded: only then can a text depend on
    // usage counted after it was formed.
    bool ioSeen = false;

private:
    template <class T, std::size_t N>
    struct Cache {
        std::array<const T*, N> item{};
        std::array<bool, N> known{};
    };

    std::uint32_t selector_;
    Cache<plcdef::CContactDetect, 32> contacts_;
    Cache<plcdef::CCoilDetect, 32> coils_;
    Cache<plcdef::CValueArgument, 64> values_;
    Cache<plcdef::CBitArgument, 32> bits_;
    Cache<plcdef::CPortArgument, 8> ports_;
    Cache<plcdef::CFunctionDef, 128> functions_;
    std::unordered_map<std::string, std::int32_t> coilIndex_;
};

struct ImageReader {
    std::span<const std::uint16_t> words;
    std::size_t pos = 0;
    ImageLookups lookups{0};

    ImageReader(std::span<const std::uint16_t> w, std::size_t p, std::uint32_t selector = 0)
        : words(w), pos(p), lookups(selector)
    {
    }

    [[nodiscard]] std::size_t Remaining() const { return pos < words.size() ? words.size() - pos : 0; }
    // The words from the read position to the end of the data.
    [[nodiscard]] std::span<const std::uint16_t> Rest() const { return words.subspan(pos < words.size() ? pos : words.size()); }
    void Advance(std::size_t n) { pos += n < Remaining() ? n : Remaining(); }
};

struct ImageWriter {
    std::vector<std::uint16_t> words;
    // Encoding always looks up the build target.
    ImageLookups lookups{2};

    [[nodiscard]] std::size_t Position() const { return words.size(); }
    [[nodiscard]] std::uint32_t CodeBytes() const { return static_cast<std::uint32_t>(words.size() * 2); }
    void Rewind(std::size_t position) { words.resize(position); }
};

} // namespace korveld::ladder
