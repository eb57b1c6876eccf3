#pragma once
// The frame's handlers of the ladder window's printing: File > Set page,
// Print and Print preview, and the framework's print commands, run on the
// active ladder window.

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::editor::qt {

void InstallPrintCommands(app::CMfrmKorveld& frame);

} // namespace korveld::editor::qt
