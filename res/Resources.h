#pragma once
// The shell's resources as data: the main menu, the tool bars with their
// resource ids, the status-bar indicators and the document strings of the
// document types. Widgets are built from these tables; adding a row is the
// whole change.

#include <cstdint>
#include <span>
#include <string_view>

namespace korveld::res {

// Command ids of the main frame's menus and tool bars.
namespace cmd {
inline constexpr std::uint32_t kFileNew = 57600;
inline constexpr std::uint32_t kFileOpen = 57601;
inline constexpr std::uint32_t kFileSave = 57603;
inline constexpr std::uint32_t kFilePrintSetup = 57606;
inline constexpr std::uint32_t kFileTransfer = 32771;
inline constexpr std::uint32_t kFileVerify = 32772;
inline constexpr std::uint32_t kFileTransferEio = 33040;
inline constexpr std::uint32_t kAppExit = 57665;
inline constexpr std::uint32_t kAppAbout = 57664;
inline constexpr std::uint32_t kHelpIndex = 57667;
inline constexpr std::uint32_t kCommConnect = 32776;
inline constexpr std::uint32_t kCommDisconnect = 32777;
inline constexpr std::uint32_t kCommOption = 32778;
inline constexpr std::uint32_t kBaud9600 = 33026;
inline constexpr std::uint32_t kBaud115200 = 33030;
inline constexpr std::uint32_t kViewUserMessageBar = 32773;
inline constexpr std::uint32_t kViewToolBar = 59392;
inline constexpr std::uint32_t kViewStatusBar = 59393;
inline constexpr std::uint32_t kViewToolBarFileRegister = 32838;
inline constexpr std::uint32_t kViewSystemComposition = 32775;
inline constexpr std::uint32_t kViewUpdateLatest = 32834;
inline constexpr std::uint32_t kViewStyle1 = 32836;
inline constexpr std::uint32_t kViewStyle2 = 32837;
inline constexpr std::uint32_t kViewStyle4 = 32840;
inline constexpr std::uint32_t kViewPlcLinkInfo = 32774;
inline constexpr std::uint32_t kViewErrorInfo = 32793;
inline constexpr std::uint32_t kViewMonitorMode = 32801;
inline constexpr std::uint32_t kOpRun = 32779;
inline constexpr std::uint32_t kOpStop = 32780;
inline constexpr std::uint32_t kOpClearError = 32781;
inline constexpr std::uint32_t kOpClearUserMessage = 32782;
inline constexpr std::uint32_t kOpChangeIo = 32783;
inline constexpr std::uint32_t kAreaClearAll = 33031;
inline constexpr std::uint32_t kAreaClearSeq = 33032;
inline constexpr std::uint32_t kAreaClearData = 33033;
inline constexpr std::uint32_t kAreaClearFileReg = 33034;
inline constexpr std::uint32_t kAreaClearLink = 33035;
inline constexpr std::uint32_t kAreaClearRio = 33036;
inline constexpr std::uint32_t kAreaClearEio = 33037;
inline constexpr std::uint32_t kToolLadder = 32784;
inline constexpr std::uint32_t kToolRegister = 32785;
inline constexpr std::uint32_t kToolLinkTable = 32786;
inline constexpr std::uint32_t kToolRioTable = 32787;
inline constexpr std::uint32_t kToolFileRegister = 32851;
inline constexpr std::uint32_t kToolHoldMonitor = 32788;
inline constexpr std::uint32_t kToolOnOffTrace = 32789;
inline constexpr std::uint32_t kToolKeepRegister = 32790;
inline constexpr std::uint32_t kToolPlcCalendar = 32791;
inline constexpr std::uint32_t kToolIndirectMonitor = 32912;
inline constexpr std::uint32_t kToolExtendedIo = 33025;
inline constexpr std::uint32_t kToolOption = 32792;
inline constexpr std::uint32_t kWindowCascade = 57650;
inline constexpr std::uint32_t kWindowTile = 57651;
inline constexpr std::uint32_t kWindowArrange = 57649;
inline constexpr std::uint32_t kWindowCloseAll = 32832;
inline constexpr std::uint32_t kRevision = 33048;
} // namespace cmd

// One menu entry. A top-level title has depth 0; its items follow with depth 1,
// sub-menu items with depth 2. An item with command 0 and an empty text is a
// separator; an item with command 0 and a text opens a sub-menu.
// The text after a tab is the item's accelerator, unless shownOnly: then it
// only names the view's own key for that command.
struct MenuEntry {
    constexpr MenuEntry() = default;
    constexpr MenuEntry(int d, std::string_view t, std::uint32_t c, bool shown = false)
        : depth(d), text(t), command(c), shownOnly(shown)
    {
    }
    int depth = 0;
    std::string_view text;
    std::uint32_t command = 0;
    bool shownOnly = false;
};

// The main frame's menu (resource 130).
[[nodiscard]] std::span<const MenuEntry> MainMenu();
// The ladder window's own menu and accelerators (resources 135, 136, 134).
[[nodiscard]] std::span<const MenuEntry> LadderMenu();
// The register window's menu (register data and DOS register data).
[[nodiscard]] std::span<const MenuEntry> RegisterMenu();
// The other table windows' and the project window's menus.
[[nodiscard]] std::span<const MenuEntry> FileRegisterMenu();
[[nodiscard]] std::span<const MenuEntry> LinkTableMenu();
[[nodiscard]] std::span<const MenuEntry> CommentMenu();
[[nodiscard]] std::span<const MenuEntry> ExtendedIoMenu();
// The task table window's menu (resource 149).
[[nodiscard]] std::span<const MenuEntry> TaskTableMenu();
[[nodiscard]] std::span<const MenuEntry> AdrsmapMenu();
// The remote I/O table window's menus (resources 147 and 148).
[[nodiscard]] std::span<const MenuEntry> RioTableMenu();
[[nodiscard]] std::span<const MenuEntry> RioTableDosMenu();
[[nodiscard]] std::span<const MenuEntry> ProjectMenu();
[[nodiscard]] std::span<const MenuEntry> DeviceListMenu();
[[nodiscard]] std::span<const MenuEntry> CrossReferenceListMenu();
[[nodiscard]] std::span<const MenuEntry> HoldMonitorMenu();
// The ON/OFF trace (152) and system composition (151) windows' menus.
[[nodiscard]] std::span<const MenuEntry> OnOffTraceMenu();
[[nodiscard]] std::span<const MenuEntry> SystemCompositionMenu();
// The "Ladder editor" pop-up (submenu 0 of menu resource 200), depth 1 items.
[[nodiscard]] std::span<const MenuEntry> LadderContextMenu();
// Buttons of the ladder tool bars 136, 137 and 138 (0 is a separator).
[[nodiscard]] std::span<const std::uint32_t> LadderToolBarButtons(std::uint32_t resourceId);

// Tool bar resource ids.
inline constexpr std::uint32_t kToolBarMain = 130;
inline constexpr std::uint32_t kToolBarMainDriven = 131;
inline constexpr std::uint32_t kUserMessageBar = 201;

struct ToolBarInfo {
    std::uint32_t resourceId = 0;
    std::uint32_t titleId = 0; // string id of the floating title
};

// The 19 editor tool bars in the frame's member order.
[[nodiscard]] std::span<const ToolBarInfo> EditorToolBars();
// Docking order at the top of the frame (main first, then the editor bars).
[[nodiscard]] std::span<const std::uint32_t> ToolBarDockOrder();
// Buttons of the main tool bar (resource 130; 131 differs only in its last
// button). 0 is a separator.
[[nodiscard]] std::span<const std::uint32_t> MainToolBarButtons(bool driven);
inline constexpr std::uint32_t kMainToolBarTitleId = 64130;

// Status-bar indicators, pane 0 first (pane 0 stretches and has no indicator).
[[nodiscard]] std::span<const std::uint32_t> StatusIndicators();

// Fixed order of the document types: the resource ids of the 23 templates.
[[nodiscard]] std::span<const std::uint32_t> DocumentTemplateOrder();
// The document string of a template resource id ("" when unknown).
[[nodiscard]] std::string_view DocumentStringOf(std::uint32_t resourceId);

} // namespace korveld::res
