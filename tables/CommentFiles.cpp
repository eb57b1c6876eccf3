#include "tables/CommentFiles.h"

#include "plcdef/DeviceAddress.h"
#include "plcdef/TextUtil.h"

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

void AppendText(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::optional<CommentTexts> ReadKcm(std::span<const std::uint8_t> bytes)
{
    // The strings are counted first, and a file of more than the list holds
    // is refused before one is made: an empty string takes a byte of the
    // file but a whole string in memory.
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        const auto next = NextKcmString(bytes, at);
        if (!next || count == kMaxCommentTexts)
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

CommentTexts ReadCmt(std::span<const std::uint8_t> bytes)
{
    CommentTexts texts;
    for (std::size_t at = 0; at + kCmtRecordSize <= bytes.size(); at += kCmtRecordSize) {
        const auto record = bytes.subspan(at, kCmtRecordSize);
        texts.push_back(plcdef::FormatDeviceAddress(record.first(2)));
        texts.push_back(plcdef::MakeStringFromField16(record.subspan(2, 16)));
    }
    return texts;
}

std::optional<CommentTexts> ReadCommentCsv(std::span<const std::uint8_t> bytes)
{
    CommentTexts texts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        const bool ended = end < bytes.size();
        std::size_t contentEnd = end;
        if (ended && contentEnd > at && bytes[contentEnd - 1] == '\r')
            --contentEnd;
        // The line and its line end must fit the buffer; a longer one would
        // come back in pieces, each taken for an entry of its own.
        const std::size_t length = contentEnd - at + (ended ? 1 : 0);
        if (length > kCsvLineBuffer)
            return std::nullopt;
        const std::string line(reinterpret_cast<const char*>(bytes.data() + at), contentEnd - at);
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            texts.emplace_back();
            texts.push_back(line);
        } else {
            texts.push_back(line.substr(0, comma));
            texts.push_back(line.substr(comma + 1));
        }
        at = ended ? end + 1 : end;
    }
    return texts;
}

std::vector<std::uint8_t> WriteCommentCsv(const CommentTexts& texts)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        AppendText(out, texts[i]);
        out.push_back(',');
        AppendText(out, texts[i + 1]);
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

} // namespace korveld::tables
