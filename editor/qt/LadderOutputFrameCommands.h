#pragma once
// The frame's handlers of the ladder window's file outputs (Convert to
// Intelhexa, Output in text, Comment > Import and Export), run on the active
// ladder window.

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::editor::qt {

void InstallOutputFrameCommands(app::CMfrmKorveld& frame);

} // namespace korveld::editor::qt
