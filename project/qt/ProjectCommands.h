#pragma once
// The project window's commands reach the frame by their ids, so a menu item
// or a tool bar button only names the id; the project manager tool bar and
// the rule that an active project window shows its own bar and hides every
// other editor's.

#include <cstdint>

class QWidget;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::project::qt {

class CProjectDocument;

namespace cmd {
inline constexpr std::uint32_t kFileSave = 57603;
inline constexpr std::uint32_t kFileSaveAs = 57604;
inline constexpr std::uint32_t kFilePrint = 57607;
inline constexpr std::uint32_t kFilePrintPreview = 57609;
inline constexpr std::uint32_t kAddToProject = 32794;
inline constexpr std::uint32_t kDeleteFromProject = 32795;
inline constexpr std::uint32_t kStartEditor = 32796;
inline constexpr std::uint32_t kEditComment = 32798;
inline constexpr std::uint32_t kExportToMemoryCard = 33047;
inline constexpr std::uint32_t kSetPage = 32925;
inline constexpr std::uint32_t kViewToolBarProject = 32842;
} // namespace cmd

inline constexpr std::uint32_t kProjectToolBar = 132;

// The main frame that holds the widget (null outside one).
[[nodiscard]] app::CMfrmKorveld* FrameOf(const QWidget* w);
// The project of the frame's active window (null for other windows).
[[nodiscard]] CProjectDocument* ActiveProject(const app::CMfrmKorveld& frame);
// Every command above, for the active project window; other windows keep
// the handlers installed before.
void InstallProjectCommands(app::CMfrmKorveld& frame);
// The buttons of the project manager tool bar (once per frame).
void InstallProjectToolBar(app::CMfrmKorveld& frame);
// Activation: every other editor's and monitor's bar hidden, the project
// bar shown when the frame remembers it as wanted.
void ShowProjectToolBar(app::CMfrmKorveld& frame);
// The buttons' enabled state from their commands' rules (the bar has no
// idle update of its own).
void RefreshProjectToolBar(app::CMfrmKorveld& frame);
// Focus that moved into the project bar: the bar is hidden and no longer wanted.
void OnProjectViewFocusLost(app::CMfrmKorveld& frame, const QWidget* to);

} // namespace korveld::project::qt
