#pragma once
// Which file a path names, whatever name it is given by: a relative or an
// absolute path, or a symbolic link to it. And where a path inside a folder
// leaves that folder through a link.

#include <string>

namespace korveld::platform {

// The path as the absolute, normalised text it names from the working folder
// now; links are kept as written.
[[nodiscard]] std::string AbsolutePath(const std::string& path);

// The path as one absolute, normalised text, links followed as far as they
// lead (the rest of the path, which need not exist yet, kept as written).
[[nodiscard]] std::string CanonicalPath(const std::string& path);

// Both paths name one file: the same file on disk, or, where one of them
// does not exist (yet), the same canonical path.
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);

// For a path that lies inside `folder` (by its written names): the first
// symbolic link among the folder itself, each folder below it on the way and
// the file itself; empty when there is none or the path lies elsewhere.
[[nodiscard]] std::string LinkOnTheWayBelow(const std::string& folder, const std::string& path);

} // namespace korveld::platform
