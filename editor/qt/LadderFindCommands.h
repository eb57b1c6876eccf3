#pragma once
// The ladder window's search, replace and cross-reference commands, run on
// the main frame's active ladder window.

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::editor::qt {

void InstallFindCommands(app::CMfrmKorveld& frame);

} // namespace korveld::editor::qt
