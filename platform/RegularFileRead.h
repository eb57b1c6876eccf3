#pragma once
// Reads a whole file that the user named, refusing anything but a regular
// file before a byte is read: a folder, a FIFO or a device named like a
// program must neither block the program nor reach a reader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::platform {

// The file's bytes (at most maxBytes of them); nullopt when it cannot be
// opened, is no regular file or cannot be read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                                       std::size_t maxBytes = SIZE_MAX);

// The whole file, refused (nullopt) when it is longer than `largest`, the
// largest file its format can have: the length is checked before a byte is
// read, and a file that grows while it is read is refused too.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeRegularFile(const std::string& path,
                                                                           std::size_t largest);

// The length of a regular file; nullopt as above.
[[nodiscard]] std::optional<std::uint64_t> RegularFileSize(const std::string& path);

// True when the path names a regular file that can be opened for reading
// (the check above without reading it).
[[nodiscard]] bool IsReadableRegularFile(const std::string& path);

} // namespace korveld::platform
