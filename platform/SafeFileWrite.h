#pragma once
// Writes a file so that a failure never damages the one already there: the
// bytes go to a temporary file beside the target, which is flushed to disk
// and then renamed over the target.
//
// A symbolic link is written through to the file it names (the link stays);
// an existing target keeps its permission bits, and one that may not be
// written (or carries no write permission at all) is refused. The temporary
// file has a short name beside the target, fixed for each target, so that
// any name that can exist can be saved and one left behind by a killed
// program goes at the next save of the same file. The file is flushed before
// the rename and the folder after it: a power cut leaves the old or the new
// file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korveld::platform {

// True when the target now holds exactly the bytes. On false the target is
// as it was before and no temporary file is left behind.
[[nodiscard]] bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] bool WriteFileReplacing(const std::string& path, std::string_view text);

// Makes a new file: the bytes go to a temporary file beside `path` that
// takes the name only when nothing has it yet. A symbolic link at `path`,
// dangling or not, is never followed: the name counts as taken. False (and
// nothing left behind) when the name is taken or the write fails.
[[nodiscard]] bool WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Makes a new file as WriteNewFile does, with the bytes of the regular file
// `from` copied kCopyPieceBytes at a time: a file of any size is copied
// without being held whole. False (and nothing left behind) when `from` is
// no regular file or cannot be read, or as above.
inline constexpr std::size_t kCopyPieceBytes = std::size_t{1} << 16;
[[nodiscard]] bool CopyToNewFile(const std::string& from, const std::string& to);

// Copies as CopyToNewFile does, and the finished copy is renamed over a
// regular file that has the name `to` (its permission bits kept), as a save
// replaces its file: for the replacement the user agreed to. A symbolic link
// at `to` is neither followed nor replaced, and a folder, a read-only file or
// anything else that is no regular file keeps the name: false, as on a failed
// write, with `to` as it was and nothing left behind.
[[nodiscard]] bool CopyReplacingFile(const std::string& from, const std::string& to);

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
