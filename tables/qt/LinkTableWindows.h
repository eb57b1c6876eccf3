#pragma once
// The link table and extended I/O table set windows as the shell knows them:
// their document templates (.klk, .lnk, .eio) and the online window openers
// the main frame calls after reading the controller's tables.

#include <cstdint>
#include <string>

class QWidget;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocLinkTableEditor;
class CDocExtendedIO;

void RegisterLinkTableTemplates();
void RegisterLinkTableOnlineOpeners();

// A new "Link table [online]" window on the connected controller's configuration.
CDocLinkTableEditor* OpenOnlineLinkTable(app::CMfrmKorveld& frame);
// A new online extended I/O window; the frame fills it.
CDocExtendedIO* OpenOnlineExtendedIO(app::CMfrmKorveld& frame);

// On a window's activation: the other editors' tool bars go, and its own
// bar shows when the user wants it and it is hidden.
void ShowEditorToolBar(QWidget* view, std::uint32_t ownBar);
void ShowEditorToolBar(app::CMfrmKorveld& frame, std::uint32_t ownBar);
// The bar hides, and is no longer wanted, when the focus passes from the
// view into the bar itself.
void WatchToolBarFocus(QWidget* view, std::uint32_t ownBar);
// For a view now shown in the main frame: its bar follows its window's
// activation, whichever of its widgets takes the focus then. Once a view.
void FollowWindowActivation(QWidget* view, std::uint32_t ownBar);

// File > Transfer from a table window: the Transfer dialog with the window's
// presets; its end (unless cancelled) reported by the main frame.
void RunTableTransfer(QWidget* view, bool toPlc, const std::string& path);
// File > Transfer, Export to memory card, the print commands, Set page and
// View > Tool bar of the link table and extended I/O windows, by command id.
void RegisterLinkTableCommands();

} // namespace korveld::tables::qt
