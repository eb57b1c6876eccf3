#pragma once
// The remote I/O table windows as the shell knows them: their document
// templates (.rio, .sts), the online window opener the main frame calls
// after reading the controller's table, and the windows' commands.

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocRioTableEditor;

void RegisterRioTableTemplates();
void RegisterRioTableOnlineOpeners();
// File > Transfer, Export to memory card, Save, Save as, the print commands,
// Set page, the Edit, Tool and Operation commands and View > Tool bar of the
// remote I/O table windows, by command id.
void RegisterRioTableCommands();

// A new "Remote io table [online]" window on the connected controller's
// configuration; the frame fills its grid.
CDocRioTableEditor* OpenOnlineRioTable(app::CMfrmKorveld& frame);

} // namespace korveld::tables::qt
