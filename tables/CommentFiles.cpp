#include "tables/CommentFiles.h"

#include "platform/CodePage.h"
#include "plcdef/DeviceAddress.h"
#include "plcdef/TextUtil.h"

#include <cstring>
#include <string_view>

namespace korveld::tables {

namespace {

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLe(std::span<const std::uint8_t> bytes, std::size_t at, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

// A device text and a comment per entry.
constexpr std::size_t kMaxCommentTexts = 2 * kMaxCommentEntries;

// Where the text of the string at `at` lies; none when its length prefix or
// its text runs past the end.
struct KcmString {
    std::size_t at;
    std::size_t length;
};

std::optional<KcmString> NextKcmString(std::span<const std::uint8_t> bytes, std::size_t at)
{
    const auto left = [&] { return bytes.size() - at; };
    std::uint64_t n = bytes[at++];
    if (n == 0xFF) {
        if (left() < 2)
            return std::nullopt;
        n = GetLe(bytes, at, 2);
        at += 2;
        if (n == 0xFFFF) {
            if (left() < 4)
                return std::nullopt;
            n = GetLe(bytes, at, 4);
            at += 4;
        }
    }
    if (n > left())
        return std::nullopt;
    return KcmString{at, static_cast<std::size_t>(n)};
}

// A text of no more bytes than the editor takes characters fits; only a
// longer one is counted.
bool FitsTheEditor(std::span<const std::uint8_t> bytes, const KcmString& s)
{
    return s.length <= kMaxCommentChars ||
           platform::CharacterCount(std::string_view(reinterpret_cast<const char*>(bytes.data() + s.at), s.length)) <=
               kMaxCommentChars;
}

void AppendText(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// The text of the CSV line at `at` (without its line end) and where the next
// line starts; none when the line and its line end do not fit the reader's
// buffer: a longer one would come back in pieces, each taken for an entry of
// its own.
struct CsvLine {
    std::size_t length;
    std::size_t next;
};

std::optional<CsvLine> NextCsvLine(std::span<const std::uint8_t> bytes, std::size_t at)
{
    const auto* begin = bytes.data() + at;
    const auto* feed = static_cast<const std::uint8_t*>(std::memchr(begin, '\n', bytes.size() - at));
    const bool ended = feed != nullptr;
    std::size_t length = ended ? static_cast<std::size_t>(feed - begin) : bytes.size() - at;
    const std::size_t next = at + length + (ended ? 1 : 0);
    if (ended && length > 0 && begin[length - 1] == '\r')
        --length;
    if (length + (ended ? 1 : 0) > kCsvLineBuffer)
        return std::nullopt;
    return CsvLine{length, next};
}

} // namespace

std::optional<CommentTexts> ReadKcm(std::span<const std::uint8_t> bytes)
{
    // The strings are counted and measured first, and a file of more than
    // the list holds, or of a text longer than the editor takes, is refused
    // before one is made: an empty string takes a byte of the file but a
    // whole string in memory, and a long one is laid out in a grid cell for
    // as long as it is long.
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        const auto next = NextKcmString(bytes, at);
        if (!next || count == kMaxCommentTexts || !FitsTheEditor(bytes, *next))
            return std::nullopt;
        at = next->at + next->length;
    }
    CommentTexts texts;
    texts.reserve(count);
    for (std::size_t at = 0; at < bytes.size();) {
        const KcmString next = *NextKcmString(bytes, at);
        texts.emplace_back(reinterpret_cast<const char*>(bytes.data() + next.at), next.length);
        at = next.at + next.length;
    }
    return texts;
}

std::vector<std::uint8_t> WriteKcm(const CommentTexts& texts)
{
    std::vector<std::uint8_t> out;
    for (const std::string& t : texts) {
        const std::size_t n = t.size();
        if (n < 0xFF) {
            out.push_back(static_cast<std::uint8_t>(n));
        } else if (n < 0xFFFE) {
            out.push_back(0xFF);
            PutLe(out, n, 2);
        } else {
            out.push_back(0xFF);
            PutLe(out, 0xFFFF, 2);
            PutLe(out, n, 4);
        }
        AppendText(out, t);
    }
    return out;
}

std::optional<CommentTexts> ReadCmt(std::span<const std::uint8_t> bytes)
{
    const std::size_t records = bytes.size() / kCmtRecordSize;
    if (records > kMaxCommentEntries)
        return std::nullopt;
    CommentTexts texts;
    texts.reserve(2 * records);
    for (std::size_t k = 0; k < records; ++k) {
        const auto record = bytes.subspan(k * kCmtRecordSize, kCmtRecordSize);
        texts.push_back(plcdef::FormatDeviceAddress(record.first(2)));
        texts.push_back(plcdef::MakeStringFromField16(record.subspan(2, 16)));
    }
    return texts;
}

std::optional<CommentTexts> ReadCommentCsv(std::span<const std::uint8_t> bytes)
{
    // The lines are counted first, and a file of more than the list holds is
    // refused before a text is made: an empty line is one byte of the file
    // but two strings in memory.
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        const auto line = NextCsvLine(bytes, at);
        if (!line || count == kMaxCommentEntries)
            return std::nullopt;
        at = line->next;
    }
    CommentTexts texts;
    texts.reserve(2 * count);
    for (std::size_t at = 0; at < bytes.size();) {
        const CsvLine line = *NextCsvLine(bytes, at);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data() + at), line.length);
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            texts.emplace_back();
            texts.emplace_back(text);
        } else {
            texts.emplace_back(text.substr(0, comma));
            texts.emplace_back(text.substr(comma + 1));
        }
        at = line.next;
    }
    return texts;
}

std::optional<std::vector<std::uint8_t>> WriteCommentCsv(const CommentTexts& texts)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const std::string& device = texts[i];
        const std::string& comment = texts[i + 1];
        // The line with its line feed in the reader's buffer, split where
        // the device text ends and ended where the comment ends.
        const bool fits = device.size() + 1 + comment.size() + 1 <= kCsvLineBuffer;
        if (!fits || device.find_first_of(",\n") != std::string::npos || comment.find('\n') != std::string::npos)
            return std::nullopt;
        AppendText(out, device);
        out.push_back(',');
        AppendText(out, comment);
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

} // namespace korveld::tables
