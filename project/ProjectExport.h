#pragma once
// Copies the chosen members onto a memory card (one drive choice for all).

#include <string>
#include <vector>

namespace korveld::project {

// The member paths in slot order. Until the memory-card copy exists this
// says that the export is not available and copies nothing; false then.
bool ExportProjectFilesToMemoryCard(const std::vector<std::string>& paths);

} // namespace korveld::project
