// The program image: the header block, then the circuits' code words, every
// word low byte first.

#include "ladder/CLadderProgram.h"

#include "base/CopyWorkers.h"
#include "ladder/CUsageCounterTable.h"
#include "ladder/ImageReader.h"
#include "ladder/ImageWriter.h"
#include "plcdef/TextUtil.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <thread>

namespace korveld::ladder {

namespace {
constexpr int kDecodeOk = 1;
constexpr int kDecodeIllegal = 6;
constexpr int kDecodeShort = 8;
constexpr std::int32_t kKindText1 = 0;
constexpr std::int32_t kKindText2 = 1;
constexpr std::int32_t kKindSizeWord = 2;
constexpr std::uint16_t kOutputWord = 0x4000;
constexpr int kTakeMore = 0;
constexpr int kTakeEnded = 1;
// Below this many code words per thread, threads cost more than they save.
constexpr std::size_t kWordsPerDecodeThread = 4096;
constexpr std::size_t kMaxDecodeThreads = 12;

std::size_t DecodeThreadsFor(std::size_t words)
{
    const std::size_t hardware = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::min({words / kWordsPerDecodeThread, kMaxDecodeThreads, hardware});
}

// c - 2 below 0x10000 code bytes, else c / 2 - 1: the word count less one
// once the byte count no longer fits the word.
std::uint16_t SizeWord(std::uint32_t codeBytes)
{
    return static_cast<std::uint16_t>(codeBytes < 0x10000 ? codeBytes - 2 : codeBytes / 2 - 1);
}

// A longer text is cut between two characters: the controller shows the
// field through the code page, where a lone lead byte is no character.
void PutText(std::span<std::uint8_t> field, const std::string& text)
{
    std::size_t at = 0;
    const std::string fits = plcdef::TakeMbcsText(text, at, static_cast<int>(field.size()));
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = static_cast<std::uint8_t>(i < fits.size() ? fits[i] : ' ');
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
    const std::uint32_t selector = online_ != 0 ? 1u : 0u;

    // Large images are decoded in parts side by side. A part begins where an
    // output word is followed by a contact word, which is where a circuit may
    // begin; operand words can look the same, so a part's circuits are taken
    // only from one that begins exactly where the circuits taken so far end.
    // Up to there the circuits are decoded here, one after another, as a
    // decode without parts would. Each part is taken as soon as it and those
    // before it are decoded, while later parts are still being decoded.
    // Parts are taken by the threads in turn, a few for each, so a thread
    // that starts late, on a busy machine, leaves its share to the others.
    const std::size_t threads = DecodeThreadsFor(words.size());
    std::vector<DecodePart> parts;
    const std::vector<std::size_t> begins =
        threads < 2 ? std::vector<std::size_t>{} : DecodePartBegins(words, threads * base::CopyWorkers::kRangesPerThread);
    ImageReader reader(words, 0, selector);
    std::size_t k = 0;
    bool ioSeen = false;
    int status = kTakeMore;
    std::vector<std::pair<int, int>> deferred;
    // With parts, the rows of each circuit taken, for LinkTaken.
    std::vector<std::int32_t> rowCounts;
    std::vector<std::int32_t>* counts = nullptr;
    // Takes circuits beginning before `limit`, from the first `ready` parts
    // where they begin in step, else decoded here.
    const auto take = [&](std::size_t limit, std::size_t ready) {
        while (status == kTakeMore && reader.pos < limit) {
            while (k < ready && (parts[k].starts.empty() || parts[k].starts.back() < reader.pos))
                ++k;
            if (k < ready) {
                DecodePart& part = parts[k];
                const auto at = std::lower_bound(part.starts.begin(), part.starts.end(), reader.pos);
                if (at != part.starts.end() && *at == reader.pos) {
                    for (auto i = static_cast<std::size_t>(at - part.starts.begin());
                         i < part.circuits.size() && status == kTakeMore; ++i) {
                        DecodedCircuit& d = part.circuits[i];
                        deferred.insert(deferred.end(), part.counted.begin() + static_cast<std::ptrdiff_t>(d.countsBegin),
                                        part.counted.begin() + static_cast<std::ptrdiff_t>(d.countsEnd));
                        ioSeen = ioSeen || d.ioSeen;
                        status = TakeDecoded(std::move(d.circuit), d.status, d.holdsEnd, counts, d.rows);
                    }
                    reader.pos = part.end;
                    ++k;
                    continue;
                }
            }
            auto circuit = MakeCircuit();
            bool holdsEnd = false;
            const int decoded = circuit->Decode(reader, &holdsEnd);
            const auto rows = static_cast<std::int32_t>(circuit->GetRowCount());
            status = TakeDecoded(std::move(circuit), decoded, holdsEnd, counts, rows);
        }
        return status == kTakeMore;
    };
    constexpr auto kAll = static_cast<std::size_t>(-1);
    if (begins.size() < 2) {
        take(kAll, 0);
    } else {
        // The parts read the IO usage counts for their texts while circuits
        // are taken here, so the counts are made once every part has ended
        // (they only add up; the texts are made again below).
        reader.lookups.countInto = &deferred;
        counts = &rowCounts;
        parts.resize(begins.size());
        for (std::size_t p = 0; p < parts.size(); ++p)
            parts[p].begin = begins[p];
        const auto until = [&](std::size_t p) { return p + 1 < begins.size() ? begins[p + 1] : kAll; };
        base::CopyWorkers::Instance().ForEachIndexInOrder(
            parts.size(), threads, [&](std::size_t p) { DecodePartOf(parts[p], words, selector, until(p)); },
            [&](std::size_t p) { return take(until(p), p + 1); });
        for (const auto& [number, which] : deferred)
            (void)counters_.Count(number, which);
    }
    if (status != kTakeEnded)
        return fail(status == kTakeMore ? kDecodeShort : status);
    if (counts)
        LinkTaken(rowCounts, threads);
    // A program of more lines than the editor holds is none it can read: an
    // image has room for one more one-word line than that, and its editor
    // program file could not be opened again.
    if (GetLineCount() > kMaxProgramLines)
        return fail(kDecodeIllegal);
    ioSeen = ioSeen || reader.lookups.ioSeen;
    parts.clear();

    // IO texts depend on usage counted anywhere in the program; without an
    // IO device no text can have changed.
    if (ioSeen)
        for (auto& c : circuits_)
            c->RefreshTexts();
    if (circuits_.size() == 1)
        NewProgram(0);
    return kDecodeOk;
}

int CLadderProgram::TakeDecoded(std::unique_ptr<CLadderCircuit> circuit, int status, bool holdsEnd,
                                std::vector<std::int32_t>* rowCounts, std::int32_t rows)
{
    if (status == 0 || status == 1 || (status == 7 && circuits_.empty())) {
        // A first circuit that claims to continue has nothing to join:
        // it stays a circuit of its own.
        if (rowCounts) {
            circuits_.push_back(std::move(circuit));
            rowCounts->push_back(rows);
        } else {
            circuit->SetNumber(GetCircuitCount());
            AddCircuit(std::move(circuit));
        }
        return status == 1 || holdsEnd ? kTakeEnded : kTakeMore;
    }
    if (status == 7) {
        CLadderCircuit& last = *circuits_[circuits_.size() - 1];
        last.AppendRowCopiesFrom(*circuit);
        if (rowCounts)
            rowCounts->back() = static_cast<std::int32_t>(last.GetRowCount());
        return holdsEnd ? kTakeEnded : kTakeMore;
    }
    return status == kDecodeShort ? kDecodeShort : (status == 6 ? kDecodeIllegal : status);
}

void CLadderProgram::LinkTaken(const std::vector<std::int32_t>& rowCounts, std::size_t threads)
{
    // Each circuit is numbered by one of the threads, in ranges
    // of the list taken in turn.
    const std::size_t count = circuits_.size();
    const std::size_t ranges = std::max<std::size_t>(threads * base::CopyWorkers::kRangesPerThread, 1);
    base::CopyWorkers::Instance().ForEachIndex(ranges, threads, [&](std::size_t k) {
        const std::size_t to = count * (k + 1) / ranges;
        for (std::size_t i = count * k / ranges; i < to; ++i) {
            CLadderCircuit& c = *circuits_[i];
            c.SetIndex(static_cast<std::int32_t>(i));
            c.SetNumber(static_cast<std::int32_t>(i));
        }
    });
    lineIndex_.Reserve(std::accumulate(rowCounts.begin(), rowCounts.end(), std::size_t{0}));
    for (std::size_t i = 0; i < count; ++i)
        lineIndex_.AppendRows(static_cast<std::int32_t>(i), rowCounts[i]);
}

std::vector<std::size_t> CLadderProgram::DecodePartBegins(std::span<const std::uint16_t> words, std::size_t wanted)
{
    // Part k begins at the first possible circuit start from k/wanted of the
    // words on; the last part runs to the end of the data.
    std::vector<std::size_t> begins{0};
    for (std::size_t k = 1; k < wanted; ++k) {
        std::size_t p = std::max(words.size() * k / wanted, begins.back() + 1);
        while (p < words.size() && !((words[p - 1] & kOutputWord) && !(words[p] & kOutputWord)))
            ++p;
        if (p >= words.size())
            break;
        begins.push_back(p);
    }
    return begins;
}

void CLadderProgram::DecodePartOf(DecodePart& part, std::span<const std::uint16_t> words, std::uint32_t selector,
                                  std::size_t until)
{
    ImageReader reader(words, part.begin, selector);
    reader.lookups.countInto = &part.counted;
    try {
        while (reader.pos < until) {
            const std::size_t start = reader.pos;
            const std::size_t countsBegin = part.counted.size();
            reader.lookups.ioSeen = false;
            auto circuit = MakeCircuit();
            bool holdsEnd = false;
            const int status = circuit->Decode(reader, &holdsEnd);
            part.starts.push_back(start);
            const auto rows = static_cast<std::int32_t>(circuit->GetRowCount());
            part.circuits.push_back(
                {std::move(circuit), status, holdsEnd, reader.lookups.ioSeen, rows, countsBegin, part.counted.size()});
            if (status == 1 || holdsEnd || (status != 0 && status != 7))
                break;
        }
        part.end = reader.pos;
    } catch (...) {
        // Never taken: the decode on the calling thread meets the same
        // failure where it belongs.
        part.starts.clear();
        part.circuits.clear();
    }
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
    const std::size_t threads = base::CopyWorkers::ThreadsFor(lines);
    const std::size_t wanted = threads < 2 ? 1 : threads * base::CopyWorkers::kRangesPerThread;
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
    base::CopyWorkers::Instance().ForEachIndex(ranges, threads, encodeRange);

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
