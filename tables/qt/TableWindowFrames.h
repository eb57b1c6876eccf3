#pragma once
// The main frame as the table windows reach it from their documents: the
// documents' messages go to it, and a document's window closes through it.

#include <cstdint>
#include <functional>

class QWidget;

namespace korveld::app {
class CDocument;
class CMfrmKorveld;
} // namespace korveld::app

namespace korveld::tables::qt {

// The program's main frame; nullptr when there is none.
app::CMfrmKorveld* MainFrame();

// A table document's postToMainFrame.
void PostToMainFrame(std::uint32_t msg, std::uint64_t w, std::int64_t l);

// A table document's closeWindow: the window that shows `doc` closes once the
// event in hand is done, with the save question unless `answered`.
std::function<void()> CloseWindowLater(const app::CDocument* doc, bool answered);

// A menu key a view handles itself: the command runs through the frame, so
// that it does nothing while the menu shows it disabled. False without a
// frame or when the command did not run.
bool RunMenuCommand(const QWidget* view, std::uint32_t command);

} // namespace korveld::tables::qt
