#pragma once
// A temporary tree for the project tests and small file helpers.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace korveld::project::test {

class TempTree {
public:
    TempTree()
    {
        std::string t = "/tmp/korveld_project_XXXXXX";
        if (const char* d = ::mkdtemp(t.data()))
            root_ = d;
    }
    ~TempTree()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    [[nodiscard]] std::string operator/(const std::string& rel) const { return root_ + "/" + rel; }
    [[nodiscard]] const std::string& Root() const { return root_; }

private:
    std::string root_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Bytes of a text as written by hand: 2-byte little-endian words, ASCII.
inline void Add(std::vector<std::uint8_t>& out, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
}
inline void AddAscii(std::vector<std::uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

// A project file of one member, the ladder program A.ksq, by hand: the
// member count, the first record's new-class tag, schema and class name,
// kind 1, the name and an empty comment.
inline std::vector<std::uint8_t> OneLadderMemberProject()
{
    std::vector<std::uint8_t> b;
    Add(b, {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(b, "CDataProject");
    Add(b, {0x01, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "A.ksq");
    Add(b, {0x00});
    return b;
}

// Every path below the tree, for "nothing else was touched".
inline std::vector<std::string> Listing(const std::string& root)
{
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        r.push_back(e.path().string());
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace korveld::project::test
