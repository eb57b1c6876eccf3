/*
 * Turns a file path into the size and time texts shown for a member. Each text getter first probes
 * the path by opening it, and a failed probe decides the text: a message or nothing. Only then is
 * the metadata read, and since the file can vanish between the two steps, a failure there gives an
 * empty text too.
 */
#include "project/CDataProject.h"

#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::project {

namespace {

std::string FormatTime(std::time_t t)
{
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return {};
    char buf[32];
    const std::size_t n = std::strftime(buf, sizeof buf, "%y/%m/%d %H:%M:%S", &tm);
    return std::string(buf, n);
}

// The probe's failure texts; empty for success and for any other cause.
std::string FailureText(int probe)
{
    if (probe == 2)
        return std::string(res::LoadString(str::kCannotFindThisFile));
    if (probe == 3)
        return std::string(res::LoadString(str::kPathTooLong));
    return {};
}

} // namespace

int CDataProject::ProbeFile(const std::string& path)
{
    // A FIFO named like a member must not block the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Opening tests read permission as well, which stat alone would not: a file that exists but
    // may not be read ends as 5.
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    switch (errno) {
    case ENOENT:
        return 2;
    case ENAMETOOLONG:
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
        return 5;
    default:
        return 1;
    }
}

std::string CDataProject::GetSizeText(const std::string& path)
{
    const int probe = ProbeFile(path);
    if (probe != 0)
        return FailureText(probe);
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(static_cast<long long>(st.st_size)) + std::string(res::LoadString(str::kByteSuffix));
}

std::string CDataProject::GetCreatedTimeText(const std::string& path)
{
    const int probe = ProbeFile(path);
    if (probe != 0)
        return FailureText(probe);
    struct statx sx{};
    // The call can succeed without a creation time, so the returned mask is checked too; otherwise
    // an unset field would be formatted as a date.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0)
        return {};
    return FormatTime(static_cast<std::time_t>(sx.stx_btime.tv_sec));
}

std::string CDataProject::GetWrittenTimeText(const std::string& path)
{
    const int probe = ProbeFile(path);
    if (probe != 0)
        return FailureText(probe);
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return FormatTime(st.st_mtime);
}

bool FileExists(const std::string& path)
{
    struct stat st{};
    // Follows links, so a dangling one counts as absent, while a file without read permission
    // still counts as present, unlike in ProbeFile.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

} // namespace korveld::project
