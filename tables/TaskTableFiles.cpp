/*
 * Turns the bytes of the two task table forms into strings, writes the .ktk form back, and looks
 * up the program files that .TSK paths name. Both .ktk passes step through NextKtkString, so
 * counting and reading accept exactly the same files. The .TSK functions share one walk over the
 * records and one test for a blank name, which keeps their count and their strings in step.
 * FindBesideTsk works on paths such as ConvertTskRecord builds and answers by index. No state is
 * kept between calls; a malformed .ktk gives none instead of a partial result.
 */
#include "tables/TaskTableFiles.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace korveld::tables {
namespace {

// Works byte by byte in the current C locale. The cast to unsigned char is needed because toupper
// is undefined for negative values, which bytes from 0x80 up would be where char is signed.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first blank-delimited word of a field; a field without one unchanged.
std::string FirstWord(std::span<const std::uint8_t> field)
{
    const std::string text(field.begin(), field.end());
    // Leading blanks are skipped and the word ends at the next blank or at the end of the field: "
    // AB  " gives from 2, to 4 and the word "AB".
    const auto from = text.find_first_not_of(' ');
    if (from == std::string::npos)
        return text;
    const auto to = text.find(' ', from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

bool HasWord(std::span<const std::uint8_t> field)
{
    return std::any_of(field.begin(), field.end(), [](std::uint8_t b) { return b != ' '; });
}

// Where the text of the string at `at` lies.
struct KtkString {
    std::size_t at;
    std::size_t length;
};

// None when the string's length or text runs past the end, or the text is
// longer than the task input dialog takes (only a text of more bytes than
// that is counted).
std::optional<KtkString> NextKtkString(std::span<const std::uint8_t> bytes, std::size_t at)
{
    const std::size_t n = bytes.size();
    // Reads a little-endian number at `at` and moves `at` past it. It does no bounds check, so the
    // bytes left must be compared with the width before each call.
    auto le = [&](std::size_t width) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        at += width;
        return v;
    };
    // Needs `at` below the size on entry; both loops that call this function test that first.
    std::uint64_t length = le(1);
    if (length == 0xFF) {
        if (n - at < 2)
            return std::nullopt;
        length = le(2);
        if (length == 0xFFFF) {
            if (n - at < 4)
                return std::nullopt;
            length = le(4);
        }
    }
    // Compared with what is left instead of adding to `at`, so a huge 32-bit length cannot wrap
    // round. The test also comes before the length is narrowed to size_t.
    if (length > n - at)
        return std::nullopt;
    const KtkString s{at, static_cast<std::size_t>(length)};
    if (s.length > kMaxTaskTextChars &&
        platform::CharacterCount(std::string_view(reinterpret_cast<const char*>(bytes.data() + s.at), s.length)) >
            kMaxTaskTextChars)
        return std::nullopt;
    return s;
}

// Each whole record from offset 4 on, in order.
template <typename Each>
void ForEachTskRecord(std::span<const std::uint8_t> bytes, Each each)
{
    // A tail shorter than a record is ignored. With 50 bytes the records at 4 and 25 are visited,
    // and the one at 46 would need 67 bytes, so the walk ends.
    for (std::size_t at = kTskHeadBytes; bytes.size() >= at + kTskRecordBytes; at += kTskRecordBytes)
        each(bytes.subspan(at).first<kTskRecordBytes>());
}

} // namespace

std::optional<std::size_t> CountKtkStrings(std::span<const std::uint8_t> bytes)
{
    std::size_t count = 0;
    // Even an empty string moves `at` on by its length byte, so the loop ends for any input. An
    // empty file counts as zero strings, not as a failure.
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        const auto next = NextKtkString(bytes, at);
        if (!next)
            return std::nullopt;
        at = next->at + next->length;
    }
    return count;
}

std::optional<std::vector<std::string>> ReadKtkStrings(std::span<const std::uint8_t> bytes)
{
    // This first pass checks the whole file, so nothing is allocated for a damaged one and the
    // reserve below is exact.
    const auto count = CountKtkStrings(bytes);
    if (!count)
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(*count);
    for (std::size_t at = 0; at < bytes.size();) {
        // Dereferenced without a test: the count pass took the same steps over the same bytes and
        // stopped at none of them.
        const KtkString next = *NextKtkString(bytes, at);
        out.emplace_back(reinterpret_cast<const char*>(bytes.data() + next.at), next.length);
        at = next.at + next.length;
    }
    return out;
}

std::vector<std::uint8_t> EncodeKtkStrings(const std::vector<std::string>& strings)
{
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const std::string& s : strings) {
        const std::uint64_t n = s.size();
        // The prefix grows with the length: 5 bytes of text get 05, 300 get FF 2C 01, and 70000
        // get FF FF FF 70 11 01 00. A length of 0xFFFE already takes the 32-bit form; the reader
        // above accepts either form for it.
        if (n < 255) {
            put(n, 1);
        } else if (n < 0xFFFE) {
            put(0xFF, 1);
            put(n, 2);
        } else {
            put(0xFF, 1);
            put(0xFFFF, 2);
            put(n, 4);
        }
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

std::string TaskPathFromFile(std::string_view bytes)
{
    // The conversion either succeeds for the whole text or the raw bytes are returned, never a
    // mixture of both.
    return platform::ToUtf8Exact(bytes).value_or(std::string(bytes));
}

std::string TaskPathToFile(const std::string& path) { return platform::FromUtf8(path).value_or(path); }

std::optional<std::array<std::string, 3>> ConvertTskRecord(std::span<const std::uint8_t, kTskRecordBytes> record)
{
    // Byte 0 is the task number, byte 2 the drive letter, 3 to 8 the folder, 9 to 16 the name and
    // 17 to 20 the previous task; byte 1 is not read. With 12, C, "WORK  ", "MAIN    " and "3   "
    // the result is "12", "C:\WORK\MAIN.SEQ" and "3". A blank previous field comes back as its
    // four blanks.
    const auto folder = record.subspan<3, 6>();
    const auto name = record.subspan<9, 8>();
    const auto previous = record.subspan<17, 4>();
    if (!HasWord(name))
        return std::nullopt;
    std::string path;
    path += static_cast<char>(record[2]);
    path += ":\\" + FirstWord(folder) + "\\" + FirstWord(name) + ".SEQ";
    return std::array<std::string, 3>{std::to_string(record[0]), path, FirstWord(previous)};
}

std::vector<std::string> ReadTskStrings(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> out;
    ForEachTskRecord(bytes, [&](std::span<const std::uint8_t, kTskRecordBytes> record) {
        if (auto task = ConvertTskRecord(record))
            out.insert(out.end(), task->begin(), task->end());
    });
    return out;
}

std::size_t CountTskTasks(std::span<const std::uint8_t> bytes)
{
    std::size_t tasks = 0;
    ForEachTskRecord(bytes, [&](std::span<const std::uint8_t, kTskRecordBytes> record) {
        // The same test ConvertTskRecord makes, so ReadTskStrings returns three times this many
        // strings. The two must change together.
        if (HasWord(record.subspan<9, 8>()))
            ++tasks;
    });
    return tasks;
}

std::vector<std::optional<std::string>> FindBesideTsk(const std::string& tskPath,
                                                     const std::vector<std::string>& dosPaths)
{
    namespace fs = std::filesystem;
    // Parallel to dosPaths: entry k answers path k and stays none unless a file is found.
    std::vector<std::optional<std::string>> found(dosPaths.size());
    // Each name once, upper-cased, with the tasks that ask for it.
    std::unordered_map<std::string, std::vector<std::size_t>> wanted;
    for (std::size_t k = 0; k < dosPaths.size(); ++k) {
        const std::string& dos = dosPaths[k];
        // The DOS path is code-page text: a trail byte may have the value of
        // a backslash, and the file system names the file in UTF-8.
        std::size_t from = 0;
        for (std::size_t i = 0; i < dos.size(); ++i) {
            if (platform::IsLeadByte(static_cast<unsigned char>(dos[i])))
                ++i;
            else if (dos[i] == '\\' || dos[i] == '/' || dos[i] == ':')
                from = i + 1;
        }
        // A path that ends in a separator leaves `from` at the size, which gives an empty name
        // that is never looked for.
        const std::string_view bytes = std::string_view(dos).substr(std::min(from, dos.size()));
        std::string name = Upper(TaskPathFromFile(bytes));
        if (!name.empty())
            wanted[std::move(name)].push_back(k);
    }
    if (wanted.empty())
        return found;
    // A bare file name has an empty parent path, which cannot be opened as a folder, so the
    // current folder is named instead.
    fs::path folder = fs::path(tskPath).parent_path();
    if (folder.empty())
        folder = ".";
    // One look at the folder for the whole table: a folder of thousands of
    // files beside a long table must not be read once a task.
    std::error_code ec;
    // The error_code forms keep an unreadable folder from throwing: the walk stops and what was
    // found so far is returned. It also ends early once no name is left to find.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end && !wanted.empty(); it.increment(ec)) {
        const auto hit = wanted.find(Upper(it->path().filename().string()));
        // Kept apart from ec, so a failed type query skips one entry without ending the walk. A
        // folder with a wanted name is passed over and the name stays wanted.
        std::error_code kindError;
        if (hit == wanted.end() || !it->is_regular_file(kindError))
            continue;
        // Tasks that name the same program all get the same file. Where two files differ only in
        // case, the first one the folder yields wins, since the name is erased right after.
        for (std::size_t k : hit->second)
            found[k] = it->path().string();
        wanted.erase(hit);
    }
    return found;
}

bool IsTskPath(const std::string& path)
{
    // The size test must come first, because size() - 4 would wrap round for a shorter path.
    return path.size() >= 4 && Upper(path.substr(path.size() - 4)) == ".TSK";
}

} // namespace korveld::tables
