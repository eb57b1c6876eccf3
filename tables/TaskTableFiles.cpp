#include "tables/TaskTableFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace korveld::tables {
namespace {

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

} // namespace

std::optional<std::vector<std::string>> ReadKtkStrings(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    const std::size_t n = bytes.size();
    auto le = [&](std::size_t width) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        at += width;
        return v;
    };
    while (at < n) {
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
        if (length > n - at)
            return std::nullopt;
        out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += static_cast<std::size_t>(length);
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

std::optional<std::array<std::string, 3>> ConvertTskRecord(std::span<const std::uint8_t, kTskRecordBytes> record)
{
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
    for (std::size_t at = kTskHeadBytes; bytes.size() >= at + kTskRecordBytes; at += kTskRecordBytes) {
        if (auto task = ConvertTskRecord(bytes.subspan(at).first<kTskRecordBytes>()))
            out.insert(out.end(), task->begin(), task->end());
    }
    return out;
}

std::vector<std::optional<std::string>> FindBesideTsk(const std::string& tskPath,
                                                     const std::vector<std::string>& dosPaths)
{
    namespace fs = std::filesystem;
    std::vector<std::optional<std::string>> found(dosPaths.size());
    // Each name once, upper-cased, with the tasks that ask for it.
    std::unordered_map<std::string, std::vector<std::size_t>> wanted;
    for (std::size_t k = 0; k < dosPaths.size(); ++k) {
        const std::string& dos = dosPaths[k];
        const auto cut = dos.find_last_of("\\/:");
        std::string name = Upper(cut == std::string::npos ? dos : dos.substr(cut + 1));
        if (!name.empty())
            wanted[std::move(name)].push_back(k);
    }
    if (wanted.empty())
        return found;
    fs::path folder = fs::path(tskPath).parent_path();
    if (folder.empty())
        folder = ".";
    // One look at the folder for the whole table: a folder of thousands of
    // files beside a long table must not be read once a task.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end && !wanted.empty(); it.increment(ec)) {
        const auto hit = wanted.find(Upper(it->path().filename().string()));
        std::error_code kindError;
        if (hit == wanted.end() || !it->is_regular_file(kindError))
            continue;
        for (std::size_t k : hit->second)
            found[k] = it->path().string();
        wanted.erase(hit);
    }
    return found;
}

bool IsTskPath(const std::string& path)
{
    return path.size() >= 4 && Upper(path.substr(path.size() - 4)) == ".TSK";
}

} // namespace korveld::tables
