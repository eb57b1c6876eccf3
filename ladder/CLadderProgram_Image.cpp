// The program image: the header block, then the circuits' code words, every
// word low byte first.

#include "ladder/CLadderProgram.h"

#include "ladder/CopyWorkers.h"
#include "ladder/ImageReader.h"
#include "ladder/ImageWriter.h"

#include <algorithm>

namespace korveld::ladder {

namespace {
constexpr int kDecodeOk = 1;
constexpr int kDecodeIllegal = 6;
constexpr int kDecodeShort = 8;
constexpr std::int32_t kKindText1 = 0;
constexpr std::int32_t kKindText2 = 1;
constexpr std::int32_t kKindSizeWord = 2;

// c - 2 below 0x10000 code bytes, else c / 2 - 1: the word count less one
// once the byte count no longer fits the word.
std::uint16_t SizeWord(std::uint32_t codeBytes)
{
    return static_cast<std::uint16_t>(codeBytes < 0x10000 ? codeBytes - 2 : codeBytes / 2 - 1);
}

void PutText(std::span<std::uint8_t> field, const std::string& text)
{
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}
} // namespace

int CLadderProgram::DecodeImage(std::span<const std::uint8_t> data)
{
    DeleteAllCircuits();
    const auto fail = [this](int status) {
        DeleteAllCircuits();
        // A failed decode leaves a new program: nothing of the bad image stays
        // in the header values either.
        InitHeaderValues(true);
        headerText1_.clear();
        headerText2_.clear();
        NewProgram(0);
        return status;
    };

    std::size_t at = 0;
    for (std::size_t i = 0; i < headerValues_.Count(); ++i) {
        CHeaderValues::Slot& slot = headerValues_.At(i);
        const auto size = static_cast<std::size_t>(std::max<std::int32_t>(slot.size, 0));
        if (data.size() - at < size)
            return fail(kDecodeShort);
        const std::span<const std::uint8_t> field = data.subspan(at, size);
        std::string text;
        if (slot.IsRaw()) {
            std::copy_n(field.begin(), std::min(size, slot.bytes.size()), slot.bytes.begin());
        } else if (slot.flag == CHeaderValues::kText) {
            const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
            text.assign(field.begin(), zero);
            slot.text = text;
        }
        if (slot.kind == kKindText1)
            headerText1_ = text;
        else if (slot.kind == kKindText2)
            headerText2_ = text;
        at += size;
    }

    // The code words, in host order; an odd byte at the end is no word.
    const std::size_t count = (data.size() - at) / 2;
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = static_cast<std::uint16_t>(data[at + 2 * i] | (data[at + 2 * i + 1] << 8));
    ImageReader reader(words, 0, online_ != 0 ? 1u : 0u);

    for (;;) {
        auto circuit = MakeCircuit();
        bool holdsEnd = false;
        const int status = circuit->Decode(reader, &holdsEnd);
        if (status == 0 || status == 1 || (status == 7 && circuits_.empty())) {
            // A first circuit that claims to continue has nothing to join:
            // it stays a circuit of its own.
            circuit->SetNumber(GetCircuitCount());
            AddCircuit(std::move(circuit));
            if (status == 1 || holdsEnd)
                break;
        } else if (status == 7) {
            circuits_.back()->AppendRowCopiesFrom(*circuit);
            if (holdsEnd)
                break;
        } else {
            return fail(status == kDecodeShort ? kDecodeShort : (status == 6 ? kDecodeIllegal : status));
        }
    }

    // IO texts depend on usage counted anywhere in the program; without an
    // IO device no text can have changed.
    if (reader.lookups.ioSeen)
        for (auto& c : circuits_)
            c->RefreshTexts();
    if (circuits_.size() == 1)
        NewProgram(0);
    return kDecodeOk;
}

int CLadderProgram::EncodeImage(std::span<std::uint8_t> buffer, LadderPosition& failed)
{
    InitHeaderValues(false);
    const std::size_t headerSize = GetHeaderSize();
    const std::size_t count = circuits_.size();
    const auto lines = static_cast<std::size_t>(std::max(GetLineCount(), 0));

    // A large program is encoded on several threads, in ranges of about the
    // same number of rows. The circuits are encoded independently of one
    // another but for the header fields: a range's writes are kept and made
    // afterwards, in program order.
    const std::size_t threads = CopyWorkers::ThreadsFor(lines);
    const std::size_t wanted = threads < 2 ? 1 : threads * CopyWorkers::kRangesPerThread;
    std::vector<std::size_t> bounds{0};
    std::vector<std::int32_t> firstLines{0};
    {
        std::size_t rows = 0;
        for (std::size_t i = 0; i < count && bounds.size() < wanted; ++i) {
            rows += circuits_[i]->GetRowCount();
            if (rows * wanted >= lines * bounds.size()) {
                bounds.push_back(i + 1);
                firstLines.push_back(static_cast<std::int32_t>(rows));
            }
        }
        bounds.push_back(count);
    }
    const std::size_t ranges = bounds.size() - 1;
    struct Part {
        ImageWriter writer;
        std::vector<HeaderWrite> headerWrites;
        bool failed = false;
        LadderPosition at;
    };
    std::vector<Part> parts(ranges);
    const auto encodeRange = [&](std::size_t k) {
        Part& part = parts[k];
        if (ranges > 1)
            part.writer.deferred = &part.headerWrites;
        std::size_t rangeLines = 0;
        for (std::size_t i = bounds[k]; i < bounds[k + 1]; ++i)
            rangeLines += circuits_[i]->GetRowCount();
        part.writer.words.reserve(rangeLines * 4 + 16);
        std::int32_t line = firstLines[k];
        for (std::size_t i = bounds[k]; i < bounds[k + 1]; ++i) {
            CLadderCircuit& circuit = *circuits_[i];
            LadderPosition at;
            if (!circuit.Encode(part.writer, at)) {
                part.failed = true;
                part.at = {at.column, line + at.line};
                return;
            }
            line += static_cast<std::int32_t>(circuit.GetRowCount());
        }
    };
    CopyWorkers::Instance().ForEachIndex(ranges, threads, encodeRange);

    std::uint32_t codeBytes = 0;
    for (const Part& part : parts) {
        for (const HeaderWrite& w : part.headerWrites)
            w.Apply(codeBytes);
        if (part.failed) {
            failed = part.at;
            return -1;
        }
        codeBytes += part.writer.CodeBytes();
    }
    const std::size_t total = headerSize + codeBytes;
    if (buffer.size() < total) {
        // The caller's buffer is smaller than the image: never written past.
        failed = {0, 0};
        return -1;
    }
    WriteHeader(buffer, codeBytes);
    std::uint8_t* out = buffer.data() + headerSize;
    for (const Part& part : parts) {
        for (std::uint16_t w : part.writer.words) {
            *out++ = static_cast<std::uint8_t>(w & 0xFF);
            *out++ = static_cast<std::uint8_t>(w >> 8);
        }
    }
    return static_cast<int>(total);
}

void CLadderProgram::WriteHeader(std::span<std::uint8_t> buffer, std::uint32_t codeBytes) const
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < headerValues_.Count(); ++i) {
        const CHeaderValues::Slot& slot = headerValues_.At(i);
        const auto size = static_cast<std::size_t>(std::max<std::int32_t>(slot.size, 0));
        if (at + size > buffer.size())
            return;
        const std::span<std::uint8_t> field = buffer.subspan(at, size);
        if (slot.kind == kKindText1) {
            PutText(field, headerText1_);
        } else if (slot.kind == kKindText2) {
            PutText(field, headerText2_);
        } else if (slot.kind == kKindSizeWord) {
            const std::uint16_t w = SizeWord(codeBytes);
            if (size >= 1)
                field[0] = static_cast<std::uint8_t>(w & 0xFF);
            if (size >= 2)
                field[1] = static_cast<std::uint8_t>(w >> 8);
        } else if (slot.IsRaw()) {
            std::copy_n(slot.bytes.begin(), std::min(size, slot.bytes.size()), field.begin());
        } else if (slot.flag == CHeaderValues::kText) {
            PutText(field, slot.text);
        }
        at += size;
    }
}

} // namespace korveld::ladder
