/*
 * Writes a whole buffer to a uniquely named temporary file, then flushes, closes and renames it. A
 * single ok flag carries a failure past the remaining steps to the cleanup at the end.
 */
#include "editor/SafeFileWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace korveld::editor {

namespace {
long g_diskFullAfter = -1;
}

void SimulateDiskFullAfter(long bytes)
{
    g_diskFullAfter = bytes;
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        return false;
    // Kept in the target's directory because rename cannot cross file systems; mkstemp replaces
    // the six X.
    std::string tmpl = path + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (g_diskFullAfter >= 0) {
            if (done >= static_cast<std::size_t>(g_diskFullAfter)) {
                errno = ENOSPC;
                ok = false;
                break;
            }
            // With a limit of 10 and 25 bytes to write, the first pass asks for at most 10; once
            // 10 are written, the next pass fails.
            chunk = std::min(chunk, static_cast<std::size_t>(g_diskFullAfter) - done);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // A full disk may only show at the flush.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    // mkstemp makes the file readable by its owner only; a saved program is
    // an ordinary file.
    if (ok)
        (void)::fchmod(fd, 0644);
    // Closed even after a failure, so the descriptor does not leak.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        (void)::unlink(tmpl.c_str());
    return ok;
}

} // namespace korveld::editor
