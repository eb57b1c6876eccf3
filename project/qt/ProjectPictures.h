#pragma once
// The project window's own pictures, drawn here at 16 by 16 pixels: the
// tree's folder and file-kind images (each a pair, the second shown while the
// node is selected) and the buttons of the project manager tool bar.

#include <cstdint>

#include <QIcon>

namespace korveld::project::qt {

enum class FolderPicture { Closed, Open };

// Kinds 1-9; any other kind gets a plain page.
[[nodiscard]] QIcon KindIcon(int kind);
[[nodiscard]] QIcon FolderIcon(FolderPicture which);
// The button picture of a project manager tool bar command (null for others).
[[nodiscard]] QIcon ToolBarIcon(std::uint32_t command);

} // namespace korveld::project::qt
