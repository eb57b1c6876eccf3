/*
 * Turns the member records into the bytes of a project file and back. The writer and the reader
 * mirror each other: a count, then per record a class tag, the kind, the file name and the
 * comment, with numbers stored low byte first. A change to one side needs the same change in the
 * other. Names are UTF-8 in memory and code-page text in the file, while comments pass through
 * unconverted. Reading stops at the first thing that does not fit, so a caller must look at ok
 * before using the records.
 */
#include "project/ProjectFile.h"

#include "platform/CodePage.h"

#include <cstring>
#include <string_view>

namespace korveld::project {

namespace {

constexpr std::string_view kClassName = "CDataProject";
// Only the first record spells out the class, as this tag, the schema and the name; later records
// carry just the reference below.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kFirstClassRef = 0x8001;
constexpr std::uint16_t kSchema = 1;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// The length prefix grows with the text: 254 bytes give FE, 255 give FF FF 00, and 65534 already
// take the longest form, FF FF FF FE FF 00 00.
void PutText(std::vector<std::uint8_t>& out, const std::string& s)
{
    const std::size_t n = s.size();
    if (n < 255) {
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        out.push_back(0xFF);
        Put16(out, static_cast<std::uint16_t>(n));
    } else {
        out.push_back(0xFF);
        Put16(out, 0xFFFF);
        Put32(out, static_cast<std::uint32_t>(n));
    }
    out.insert(out.end(), s.begin(), s.end());
}

// Cursor over borrowed bytes, which must outlive it. at_ never passes the end, since each read
// checks the room first and returns false when it is short.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
    bool Get8(std::uint8_t& v)
    {
        if (at_ + 1 > b_.size())
            return false;
        v = b_[at_++];
        return true;
    }
    bool Get16(std::uint16_t& v)
    {
        if (at_ + 2 > b_.size())
            return false;
        v = static_cast<std::uint16_t>(b_[at_] | (b_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool Get32(std::uint32_t& v)
    {
        if (at_ + 4 > b_.size())
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | b_[at_ + i];
        at_ += 4;
        return true;
    }
    bool GetBytes(std::size_t n, std::string& s)
    {
        // Subtracting keeps the test right for a huge n, where at_ + n could wrap around.
        if (n > b_.size() - at_)
            return false;
        s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
        at_ += n;
        return true;
    }
    bool GetText(std::string& s, std::size_t longest = SIZE_MAX)
    {
        std::uint8_t l8 = 0;
        if (!Get8(l8))
            return false;
        std::uint32_t n = l8;
        if (l8 == 0xFF) {
            std::uint16_t l16 = 0;
            if (!Get16(l16))
                return false;
            n = l16;
            if (l16 == 0xFFFF && !Get32(n))
                return false;
        }
        // The length is held against the limit before a string of that size is made.
        return n <= longest && GetBytes(n, s);
    }
    [[nodiscard]] std::size_t Remaining() const { return b_.size() - at_; }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

} // namespace

// Refuses ".." anywhere, even inside "a..b", as well as separators, control characters and a drive
// prefix such as "C:", so a name cannot lead out of its folder.
bool IsUsableMemberName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxMemberNameBytes || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    return platform::FromUtf8(name).has_value();
}

std::vector<std::uint8_t> WriteProjectFile(const std::vector<ProjectRecord>& records)
{
    std::vector<std::uint8_t> out;
    const std::size_t n = records.size();
    // A count of 65535 also takes the long form, because 0xFFFF is the mark for it.
    if (n < 0xFFFF) {
        Put16(out, static_cast<std::uint16_t>(n));
    } else {
        Put16(out, 0xFFFF);
        Put32(out, static_cast<std::uint32_t>(n));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            Put16(out, kNewClassTag);
            Put16(out, kSchema);
            Put16(out, static_cast<std::uint16_t>(kClassName.size()));
            out.insert(out.end(), kClassName.begin(), kClassName.end());
        } else {
            Put16(out, kFirstClassRef);
        }
        Put32(out, static_cast<std::uint32_t>(records[i].kind));
        // Every member name passed the usable-name check, which asks the code
        // page too; a name it could not hold would not find its file again.
        PutText(out, platform::FromUtf8(records[i].fileName).value_or(records[i].fileName));
        PutText(out, records[i].comment);
    }
    return out;
}

ProjectReadResult ReadProjectFile(std::span<const std::uint8_t> bytes)
{
    ProjectReadResult r;
    Reader in(bytes);
    std::uint16_t n16 = 0;
    if (!in.Get16(n16))
        return r;
    std::uint32_t n = n16;
    if (n16 == 0xFFFF && !in.Get32(n))
        return r;
    // Every record takes at least 8 bytes: a bound on the count before any
    // room is made for it.
    if (n > in.Remaining() / 8 || n > kMaxProjectMembers)
        return r;
    // The 8 bytes are tag 2, kind 4 and two empty texts of 1 each, so 80 remaining bytes allow at
    // most 10 records.
    r.records.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint16_t tag = 0;
        if (!in.Get16(tag))
            return r;
        if (i == 0) {
            std::uint16_t schema = 0, len = 0;
            std::string name;
            if (tag != kNewClassTag || !in.Get16(schema) || schema != kSchema || !in.Get16(len) ||
                !in.GetBytes(len, name) || name != kClassName)
                return r;
        } else if (tag != kFirstClassRef) {
            return r;
        }
        ProjectRecord rec;
        std::uint32_t kind = 0;
        // A name longer than a path is no file's, and is not made; nor is a
        // comment of more bytes than the longest comment's characters take.
        if (!in.Get32(kind) || !in.GetText(rec.fileName, kMaxMemberNameBytes) ||
            !in.GetText(rec.comment, 2 * kMaxMemberCommentChars))
            return r;
        // Characters are counted only when the bytes exceed the limit, as a character takes at
        // least one byte.
        if (rec.comment.size() > kMaxMemberCommentChars && platform::CharacterCount(rec.comment) > kMaxMemberCommentChars)
            return r;
        // The kind was read unsigned, so a stored negative number is huge here and refused too.
        if (kind < 1 || kind > 9) {
            r.records.clear();
            return r;
        }
        rec.kind = static_cast<std::int32_t>(kind);
        // The name is checked as the file system will see it: a code-page
        // trail byte may equal a separator's.
        auto name = platform::ToUtf8Exact(rec.fileName);
        // When the exact conversion fails, the looser one still supplies a text to report.
        if (!name || !IsUsableMemberName(*name)) {
            r.unusableName = name ? *name : platform::ToUtf8(rec.fileName);
            r.records.clear();
            return r;
        }
        rec.fileName = std::move(*name);
        r.records.push_back(std::move(rec));
    }
    // Reached only when every record passed; a count of zero gets here at once, with no class
    // header expected.
    r.ok = true;
    return r;
}

} // namespace korveld::project
