#pragma once
// The one main frame: the MDI area, the menu, the main and editor tool bars,
// the user message bar and the six status panes; it holds the view of the
// controller that command enabling works from, and closes in the order that
// lets every running request end before the settings are saved.

#include "app/startup/CommandOptions.h"
#include "app/online/COnlineOperation.h"
#include "app/CommandUpdate.h"
#include "app/link/FrameLink.h"
#include "app/qt/CDlgFloatButton.h"
#include "platform/Messages.h"
#include "res/Resources.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QToolBar;
class QTimer;

namespace korveld::app {

class CChildFrame;
class CDlgPleaseWait;
class CFrameOnlineHost;
class CFrameTransferHost;
class FrameTransfer;
class CDlgOptionPropPageGeneral;

inline constexpr std::uint32_t kMsgConnectResult = 0x1403;
inline constexpr std::uint32_t kMsgReconnect = 0x1404;
inline constexpr std::uint32_t kMsgRequestDone = 0x1405;
inline constexpr std::uint32_t kMsgProgressClosed = kMsgProgressEnd;
inline constexpr std::uint32_t kMsgAutoConnect = 0x140D;
inline constexpr int kRequestSlots = 18;

class CMfrmKorveld : public QMainWindow, public IFrameView {
    Q_OBJECT
public:
    explicit CMfrmKorveld(const CommandOptions& options, QWidget* parent = nullptr);
    ~CMfrmKorveld() override;

    // Creation: tool bars, user message bar, status bar, run-mode rules.
    bool Create();

    // Accessors every part uses.
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> GetPlcPort() const { return link_->GetPlcPort(); }
    void SetPlcPort(std::shared_ptr<comm::CPlcPort> port) { link_->SetPlcPort(std::move(port)); }
    [[nodiscard]] FrameLink& Link() { return *link_; }
    [[nodiscard]] const CommandOptions& Options() const { return options_; }
    [[nodiscard]] std::int32_t GetPlcKind() const { return override_ ? override_->kind : link_->PlcKind(); }
    [[nodiscard]] std::int32_t GetPlcModel() const { return override_ ? override_->model : link_->PlcModel(); }
    [[nodiscard]] std::int32_t GetPlcRunState() const { return override_ ? override_->runState : link_->RunState(); }
    [[nodiscard]] std::int32_t GetConnectWay() const { return link_->GetConnectWay(); }
    void SetConnectWay(std::int32_t way) { link_->SetConnectWay(way); }
    [[nodiscard]] std::string GetTelNo() const { return link_->GetTelNo(); }
    void SetTelNo(const std::string& telNo) { link_->SetTelNo(telNo); }
    [[nodiscard]] bool IsPlcUnidentified() const;
    [[nodiscard]] bool HasActiveChild() const;
    [[nodiscard]] bool IsCommandEnabled(int restriction, int needConnection, int allowUnknown) const;

    void SetStatusText(int pane, std::uint32_t stringId);
    void SetStatusString(int pane, const std::string& text) override;
    [[nodiscard]] std::string GetStatusText(int pane) const override;
    void SetStatusIdle();

    void ShowToolBar(std::uint32_t resourceId, bool show);
    [[nodiscard]] bool IsToolBarVisible(std::uint32_t resourceId) const;
    // The bar of that resource id; any other id gives the main tool bar.
    [[nodiscard]] QToolBar* GetToolBar(std::uint32_t resourceId) const;
    // A window's own buttons for one of the frame's bars, put on when the
    // bar is first asked for or shown (at once when it has been already).
    void FillToolBarWhenAsked(std::uint32_t resourceId, std::function<void()> fill);
    // The editors remember here whether the user wants their bar shown.
    [[nodiscard]] int& ToolBarWanted(std::uint32_t resourceId);
    [[nodiscard]] QToolBar* UserMessageBar() const { return userBar_; }
    void SetUserMessage(const std::string& text) override;
    // The 16-character identification text of the connected controller.
    [[nodiscard]] const std::string& GetIdentificationText() const { return link_->IdentificationText(); }
    void SetIdentificationText(const std::string& text) { link_->SetIdentificationText(text); }

    // Kind, model, panes 1 and 2 and the current connection from the identification text.
    void IdentifyPlcModel() { link_->IdentifyPlcModel(); }

    // The window side of the link.
    void ControllerChanged() override { LinkStateChanged(); }
    void Beep() override;
    std::optional<std::string> AskPassword() override;
    void RefreshGeneralPage() override;
    [[nodiscard]] platform::TargetId FrameTarget() const override { return Target(); }
    // The log-in dialog (tests script it); null runs CDlgPasswordInput.
    std::function<std::optional<std::string>()> passwordInput;
    // Further commands of the link (the dialogs), installed at creation.
    std::function<void(CMfrmKorveld&)> onlineCommands;
    // The open General option page (refreshed by the password replies).
    std::function<void()> refreshGeneralPage;

    // Float button window of the driven run modes (not with /CP:).
    void CreateFloatButton();
    [[nodiscard]] CDlgFloatButton* FloatButton() const { return floatButton_; }

    // Commands: handlers plug in by command id. A command without handler is
    // disabled, as its menu item and button show.
    using CommandHandler = std::function<void()>;
    using CommandUpdater = std::function<CommandUi()>;
    void SetCommandHandler(std::uint32_t command, CommandHandler handler, CommandUpdater updater = {});
    // The handler and updater installed for the command (empty when none).
    [[nodiscard]] std::pair<CommandHandler, CommandUpdater> Handler(std::uint32_t command) const;
    [[nodiscard]] QAction* Action(std::uint32_t command) const;
    // A tool bar button of a command: greyed and checked as the command's
    // menu item is, it runs the command as the item does. A null icon gives
    // the command's own picture, an empty tip the command's tip (the string
    // of the command's id).
    QAction* AddCommandButton(QToolBar* bar, std::uint32_t command, const QIcon& icon = {}, const QString& tip = {});
    // The command's state as its menu item and buttons show it now.
    [[nodiscard]] CommandUi CommandState(std::uint32_t command) const;
    // Runs the command now, as a menu choice (false when disabled).
    bool RunCommand(std::uint32_t command);
    // Posts the command to the frame (it runs from the event loop).
    void PostCommand(std::uint32_t command);
    // The menu bar follows the active window: its editor's own menu while
    // it has one (sharedMenu), else the main frame's.
    void UpdateMenuBar();
    // The menu shown now (the main menu's entries or an editor's).
    [[nodiscard]] std::span<const res::MenuEntry> ShownMenu() const { return shownMenu_; }
    // The idle update: every command's state asked for once, set on its
    // action and buttons where it differs from what they show.
    void UpdateCommandUi();
    // The idle update once the events now queued have been handled (after
    // the user's input, a command run, a window activated or closed).
    void ScheduleCommandUiUpdate();
    // Something the commands depend on has changed without the user (the
    // link's state, a status text, a window's state that a reply changed):
    // the idle update at once when the frame's own state changed or the last
    // update is a frame of the screen old; otherwise at the end of that
    // frame. A reply that changes none of it calls nothing.
    void CommandStateChanged();
    // The link's state may have changed (it says so after each of its
    // replies): what the commands read of it is the frame's UI state, and
    // the idle update runs at once when that differs from what the last
    // update showed, else not at all.
    void LinkStateChanged();
    // Idle updates run since the frame was made.
    [[nodiscard]] int CommandUiUpdates() const { return commandUiUpdates_; }
    // Items and buttons whose enabled or checked state an idle update has
    // changed since the frame was made (one that finds them as they should
    // be touches none).
    [[nodiscard]] long CommandUiChanges() const { return commandUiChanges_; }
    // One frame of the frame's screen, in milliseconds.
    [[nodiscard]] int FrameIntervalMs() const;
    [[nodiscard]] FrameUiState UiState() const;

    // Application messages posted to the frame.
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    void SetMessageHandler(std::uint32_t msg, std::function<void(const platform::Message&)> handler);

    // The MDI area and its child frames.
    [[nodiscard]] QMdiArea* MdiArea() const { return mdi_; }
    void AddChildFrame(CChildFrame* child);
    // Window > Close all and the frame's own close: every window's question
    // first; only when none is refused do the windows close. False: all stay.
    bool CloseAllDocuments();

    // Online read (0x1408) and write (0x1409) of editor data; they end with
    // 0x1406 from the progress window.
    [[nodiscard]] COnlineOperation& Online() { return *online_; }
    [[nodiscard]] CFrameOnlineHost& OnlineHost() { return *onlineHost_; }
    // File > Transfer, File > Verify, the transfer result report and the
    // driven automatic transfer; the frame as the Transfer dialog sees it.
    [[nodiscard]] FrameTransfer& Transfer() { return *transfer_; }
    [[nodiscard]] CFrameTransferHost& TransferHost() { return *transferHost_; }
    void ReportTransferResult(int code);
    void AutoTransfer(const std::string& path);
    void OnReadFromPlc(int kind) { online_->OnReadFromPlc(kind); }
    void OnWriteToPlc(int kind, int writeOption) { online_->OnWriteToPlc(kind, writeOption); }
    void FinishOnline(int code, int kind) { online_->FinishOnline(code, kind); }
    // The ladder document's built image for its Write to PLC (0x1409 follows).
    void SetProgramImage(std::span<const std::uint8_t> image) { online_->SetProgramImage(image); }
    void FreeProgramImage() { online_->FreeProgramImage(); }
    // The Transfer dialog's hand-overs: the file of the link table or extended
    // I/O transfer that the 0x1408 / 0x1409 following them moves, and the
    // extended I/O document's slots before its 0x1409.
    void SetLinkTableFileName(const std::string& path) { online_->SetLinkTableFileName(path); }
    void SetExtendedIOFileName(const std::string& path) { online_->SetExtendedIOFileName(path); }
    void SetExtendedIOData(std::span<const std::uint8_t> slotBytes) { online_->SetExtendedIOData(slotBytes); }

    // Requests of the frame: 18 slots and the in-flight counter that every
    // request the frame starts lowers when its worker ends.
    std::array<std::shared_ptr<comm::CPlcRequest>, kRequestSlots>& RequestSlots() { return link_->Slots(); }
    std::atomic<int>& InFlight() { return *link_->Counter(); }

    // Shut-down steps that other layers own.
    std::function<bool()> saveSettings;      // false: "Saving of setting failed."
    std::function<void()> deleteEtcComPort;  // the other COM port's connection goes
    // The frame's close is done (every question answered, the settings
    // saved): the program ends here, never because its last window went.
    std::function<void()> closed;
    // File > Exit, the driven run's exit, the window manager's close over a
    // box: the frame's close; while one runs (its questions are up, or it is
    // past them) that one goes on and this ends nothing.
    void RequestClose();
    // Files dropped on the frame.
    std::function<void(const std::string&)> openDroppedFile;
    // File menu: the recent-file items above Exit, refreshed each time the
    // menu opens, and the choice of one (0 the most recent).
    std::function<void(std::size_t)> openRecentFile;
    void UpdateRecentFileMenu();
    [[nodiscard]] QMenu* FileMenu() const { return fileMenu_; }
    // Window menu: the open windows below its commands, refreshed each time
    // the menu opens.
    void UpdateWindowMenu();
    // Window > More windows...: every open window listed, the chosen one activated.
    void OnMoreWindows();
    [[nodiscard]] QMenu* WindowMenu() const { return windowMenu_; }

    // A controller state in place of the link's (command enabling tests).
    void SetControllerState(std::int32_t kind, std::int32_t model, std::int32_t runState, bool lastPollFailed);

    // Runs the closing order once (also from closeEvent).
    void DestroyWindowSequence();
    [[nodiscard]] CDlgPleaseWait* PleaseWait() const { return pleaseWait_.get(); }

signals:
    // Every new text of a status pane as it is shown, for one who must see a
    // text that the next one may replace before anybody looks again.
    void StatusTextShown(int pane, const QString& text);

protected:
    // A key about to be matched against the accelerators finds the actions'
    // enabled states up to date, as the idle update leaves them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenu();
    void AddActions(std::span<const res::MenuEntry> menu);
    std::vector<QMenu*> MakeMenus(std::span<const res::MenuEntry> menu);
    void GiveKeysToShownMenu(std::span<const res::MenuEntry> shown);
    // The float button at the frame's right edge, where the frame stands now.
    void PlaceFloatButton();
    bool BuildToolBars();
    // Each action of the bar gets its icon, once.
    void GiveIcons(QToolBar* bar);
    void GiveIconsWhenShown(QToolBar* bar);
    // An editor bar gets the frame's buttons when it is first asked for.
    void FillToolBar(std::uint32_t resourceId) const;
    void BuildStatusBar();
    void OnMessage(const platform::Message& m);
    [[nodiscard]] CommandUi StateOf(std::uint32_t command, const FrameUiState& s) const;

    void InstallOnlineCommands();
    // View > PLC link info and Error info, Tool > Keep register, PLC calendar, Indirect register monitor.
    void InstallMonitorDialogs();

public:
    // Communication > Option and Tool > Option.
    void OnCommOption();
    void OnToolOption();
    // Tool > Link table editor (2) and Extended I/O table set editor (5).
    void OnToolOnlineTable(int kind);
    [[nodiscard]] CDlgOptionPropPageGeneral* GeneralPage() const { return generalPage_; }
    // Indirect register monitor windows open (they count themselves).
    int& IndirectMonitorCount() { return indirectMonitors_; }

private:
    CDlgOptionPropPageGeneral* generalPage_ = nullptr;
    int indirectMonitors_ = 0;

    struct StateOverride {
        std::int32_t kind, model, runState;
        bool lastPollFailed;
    };
    CommandOptions options_;
    std::unique_ptr<FrameLink> link_;
    // After the link: the operation's late replies go through the link's target.
    std::unique_ptr<CFrameOnlineHost> onlineHost_;
    std::unique_ptr<COnlineOperation> online_;
    std::unique_ptr<CFrameTransferHost> transferHost_;
    std::unique_ptr<FrameTransfer> transfer_;
    std::optional<StateOverride> override_;
    QPointer<CDlgFloatButton> floatButton_;
    std::unique_ptr<CDlgPleaseWait> pleaseWait_;

    QMdiArea* mdi_ = nullptr;
    QToolBar* mainBar_ = nullptr;
    QToolBar* userBar_ = nullptr;
    QLabel* userText_ = nullptr;
    std::map<std::uint32_t, QToolBar*> editorBars_;
    // Editor bars whose buttons have not been put on them yet.
    mutable std::set<std::uint32_t> unfilledBars_;
    // The windows' own fills of those bars, run after the frame's buttons.
    mutable std::map<std::uint32_t, std::vector<std::function<void()>>> pendingFills_;
    std::map<std::uint32_t, int> toolBarWanted_;
    std::array<QLabel*, 6> panes_{};
    std::map<std::uint32_t, QAction*> actions_;
    std::map<std::uint32_t, QList<QKeySequence>> itemKeys_; // the keys each action was made with
    std::multimap<std::uint32_t, QPointer<QAction>> buttons_;
    void ScheduleCommandUiUpdate(int delayMs);
    void ShowCommandUi(const FrameUiState& s);
    // The state onto the item or button where it differs; true when it did.
    static bool ShowOn(QAction& a, const CommandUi& ui);
    // A command's menu item and its tool bar buttons, in command order.
    struct CommandEntry {
        std::uint32_t id = 0;
        QAction* action = nullptr;
        std::vector<QPointer<QAction>> buttons;
    };
    void RebuildCommandEntries();
    std::vector<CommandEntry> commandEntries_;
    bool commandEntriesStale_ = true; // an item or button came or went
    long commandUiChanges_ = 0;
    // What is left of the frame of the screen since the last idle update.
    [[nodiscard]] int CommandUiDueInMs() const;
    QTimer* idleUpdate_ = nullptr;
    QElapsedTimer sinceCommandUi_; // since the last idle update
    int commandUiUpdates_ = 0;
    bool stateChangeDue_ = false; // the pending update shows a change of state
    std::optional<FrameUiState> shownUiState_; // the frame's state the last update showed
    QMenu* fileMenu_ = nullptr;
    std::vector<QAction*> recentItems_;
    QMenu* windowMenu_ = nullptr;
    std::map<const res::MenuEntry*, std::vector<QMenu*>> menus_;
    std::span<const res::MenuEntry> shownMenu_;
    std::vector<QAction*> windowItems_;
    std::map<std::uint32_t, std::pair<CommandHandler, CommandUpdater>> handlers_;
    std::map<std::uint32_t, std::function<void(const platform::Message&)>> messageHandlers_;
    bool destroyed_ = false;
    bool closing_ = false;      // the close's own questions are up
    bool closeWaiting_ = false; // a close waits for the modal loops to return
    platform::MessageTarget target_;
};

} // namespace korveld::app
