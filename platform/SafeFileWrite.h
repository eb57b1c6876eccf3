#pragma once
// Writes a file so that a failure never damages the one already there: the
// bytes go to a temporary file beside the target, which is flushed to disk
// and then renamed over the target.
//
// A symbolic link is written through to the file it names (the link stays);
// an existing target keeps its permission bits, and one that may not be
// written (or carries no write permission at all) is refused. The temporary
// file has a fixed name beside the target, so that one left behind by a
// killed program goes at the next save of the same file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korveld::platform {

// True when the target now holds exactly the bytes. On false the target is
// as it was before and no temporary file is left behind.
[[nodiscard]] bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] bool WriteFileReplacing(const std::string& path, std::string_view text);

// The file the bytes of a save of `path` end in: a symbolic link followed to
// the file it names (that file need not exist yet).
[[nodiscard]] std::string ResolveSaveTarget(const std::string& path);
// The temporary file a save of `path` writes first.
[[nodiscard]] std::string SaveTemporaryPath(const std::string& path);

// A file-size limit makes a write fail instead of ending the program.
void IgnoreFileSizeSignal();

// Tests: every write after this many bytes fails as on a full disk (-1: off).
void SimulateDiskFullAfter(long bytes);

} // namespace korveld::platform
