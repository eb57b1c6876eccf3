/*
 * Compares and checks paths in two ways: by spelling alone, through Written, or by asking the file
 * system, through stat, lstat and weakly_canonical. The path functions get std::error_code, so a
 * failure there falls back to the spelling instead of throwing.
 */
#include "platform/FileIdentity.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace korveld::platform {

namespace fs = std::filesystem;

namespace {

// Absolute and normalised, no link resolved; no trailing separator.
fs::path Written(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec)
        p = fs::path(path);
    p = p.lexically_normal();
    // After normalising, "/a/b/" ends in an empty file name, which parent_path drops. The root "/"
    // has no relative part and is kept whole.
    if (p.has_relative_path() && p.filename().empty())
        p = p.parent_path();
    return p;
}

bool IsLink(const fs::path& p)
{
    // lstat looks at the link itself, where stat would follow it. A path that cannot be examined
    // counts as no link.
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

std::string AbsolutePath(const std::string& path)
{
    return path.empty() ? std::string() : Written(path).string();
}

std::string CanonicalPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(Written(path), ec);
    return ec ? Written(path).string() : p.string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa{}, sb{};
    const bool haveA = ::stat(a.c_str(), &sa) == 0;
    const bool haveB = ::stat(b.c_str(), &sb) == 0;
    // An inode number is unique only within its device, so both must match.
    if (haveA && haveB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return CanonicalPath(a) == CanonicalPath(b);
}

std::string LinkOnTheWayBelow(const std::string& folder, const std::string& path)
{
    if (folder.empty() || path.empty())
        return {};
    const fs::path top = Written(folder);
    const fs::path target = Written(path);
    // The written names decide "inside": a link is what must not be followed.
    auto t = target.begin();
    // Compares whole components, so "/a/bc" is not inside "/a/b". Afterwards t stands at the first
    // component below the folder.
    for (auto f = top.begin(); f != top.end(); ++f, ++t)
        if (t == target.end() || *f != *t)
            return {};
    fs::path at = top;
    if (IsLink(at))
        return at.string();
    for (; t != target.end(); ++t) {
        at /= *t;
        if (IsLink(at))
            return at.string();
    }
    return {};
}

} // namespace korveld::platform
