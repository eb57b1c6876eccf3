#pragma once
// Writes a file so that a failure never damages the one already there: the
// bytes go to a temporary file beside the target, which is flushed to disk
// and then renamed over the target.

#include <cstdint>
#include <span>
#include <string>

namespace korveld::editor {

// True when the target now holds exactly the bytes. On false the target is
// as it was before and no temporary file is left behind.
[[nodiscard]] bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

// Tests: every write after this many bytes fails as on a full disk (-1: off).
void SimulateDiskFullAfter(long bytes);

} // namespace korveld::editor
