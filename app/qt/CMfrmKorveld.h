#pragma once
// The one main frame: the MDI area, the menu, the main and editor tool bars,
// the user message bar and the six status panes; it holds the view of the
// controller that command enabling works from, and closes in the order that
// lets every running request end before the settings are saved.

#include "app/CommandOptions.h"
#include "app/CommandUpdate.h"
#include "app/PlcConnectionSeam.h"
#include "app/qt/CDlgFloatButton.h"
#include "platform/Messages.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMdiArea;
class QToolBar;

namespace korveld::app {

class CChildFrame;
class CDlgPleaseWait;

inline constexpr std::uint32_t kMsgConnectResult = 0x1403;
inline constexpr std::uint32_t kMsgReconnect = 0x1404;
inline constexpr std::uint32_t kMsgRequestDone = 0x1405;
inline constexpr std::uint32_t kMsgProgressClosed = 0x1406;
inline constexpr std::uint32_t kMsgReadFromPlc = 0x1408;
inline constexpr std::uint32_t kMsgWriteToPlc = 0x1409;
inline constexpr std::uint32_t kMsgAutoConnect = 0x140D;
inline constexpr int kRequestSlots = 18;

class CMfrmKorveld : public QMainWindow {
    Q_OBJECT
public:
    explicit CMfrmKorveld(const CommandOptions& options, QWidget* parent = nullptr);
    ~CMfrmKorveld() override;

    // Creation: tool bars, user message bar, status bar, run-mode rules.
    bool Create();

    // Accessors every part uses.
    [[nodiscard]] IPlcConnection* GetPlcPort() const { return port_; }
    void SetPlcPort(IPlcConnection* port) { port_ = port; }
    [[nodiscard]] std::int32_t GetPlcKind() const { return plcKind_; }
    [[nodiscard]] std::int32_t GetPlcModel() const { return plcModel_; }
    [[nodiscard]] std::int32_t GetPlcRunState() const { return runState_; }
    [[nodiscard]] std::int32_t GetConnectWay() const { return connectWay_; }
    void SetConnectWay(std::int32_t way) { connectWay_ = way; }
    [[nodiscard]] std::string GetTelNo() const { return telNo_; }
    void SetTelNo(const std::string& telNo) { telNo_ = telNo; }
    [[nodiscard]] bool IsPlcUnidentified() const;
    [[nodiscard]] bool HasActiveChild() const;
    [[nodiscard]] bool IsCommandEnabled(int restriction, int needConnection, int allowUnknown) const;

    void SetStatusText(int pane, std::uint32_t stringId);
    void SetStatusString(int pane, const std::string& text);
    [[nodiscard]] std::string GetStatusText(int pane) const;
    void SetStatusIdle();

    void ShowToolBar(std::uint32_t resourceId, bool show);
    [[nodiscard]] bool IsToolBarVisible(std::uint32_t resourceId) const;
    // The bar of that resource id; any other id gives the main tool bar.
    [[nodiscard]] QToolBar* GetToolBar(std::uint32_t resourceId) const;
    // The editors remember here whether the user wants their bar shown.
    [[nodiscard]] int& ToolBarWanted(std::uint32_t resourceId);
    [[nodiscard]] QToolBar* UserMessageBar() const { return userBar_; }
    void SetUserMessage(const std::string& text);
    // The 16-character identification text of the connected controller.
    [[nodiscard]] const std::string& GetIdentificationText() const { return identificationText_; }
    void SetIdentificationText(const std::string& text) { identificationText_ = text; }

    // Re-derives the connection pane from ConnectWay (and, with no status
    // since connecting, the unidentified kind). The model from the
    // identification text is the connecting layer's step.
    void IdentifyPlcModel();
    std::function<void(CMfrmKorveld&)> identifyFromText;

    // Float button window of the driven run modes (not with /CP:).
    void CreateFloatButton();
    [[nodiscard]] CDlgFloatButton* FloatButton() const { return floatButton_; }

    // Commands: handlers plug in by command id. A command without handler is
    // disabled, as its menu item and button show.
    using CommandHandler = std::function<void()>;
    using CommandUpdater = std::function<CommandUi()>;
    void SetCommandHandler(std::uint32_t command, CommandHandler handler, CommandUpdater updater = {});
    [[nodiscard]] QAction* Action(std::uint32_t command) const;
    // Runs the command now, as a menu choice (false when disabled).
    bool RunCommand(std::uint32_t command);
    // Posts the command to the frame (it runs from the event loop).
    void PostCommand(std::uint32_t command);
    // The idle update: every action's enabled and checked state.
    void UpdateCommandUi();
    [[nodiscard]] FrameUiState UiState() const;

    // Application messages posted to the frame.
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    void SetMessageHandler(std::uint32_t msg, std::function<void(const platform::Message&)> handler);

    // The MDI area and its child frames.
    [[nodiscard]] QMdiArea* MdiArea() const { return mdi_; }
    void AddChildFrame(CChildFrame* child);

    // Requests of the frame: 18 slots and the in-flight counter that every
    // request the frame starts lowers when its worker ends.
    std::array<std::shared_ptr<IFrameRequest>, kRequestSlots>& RequestSlots() { return slots_; }
    std::atomic<int>& InFlight() { return inFlight_; }
    QTimer& StatusTimer() { return statusTimer_; }

    // Shut-down steps that other layers own.
    std::function<bool()> saveSettings;      // false: "Saving of setting failed."
    std::function<void()> deleteEtcComPort;  // the other COM port's connection goes
    // Files dropped on the frame.
    std::function<void(const std::string&)> openDroppedFile;

    // Controller state that the connecting layer keeps.
    void SetControllerState(std::int32_t kind, std::int32_t model, std::int32_t runState, bool lastPollFailed);
    void SetErrorFlags(std::uint32_t flags) { errorFlags_ = flags; }
    void SetUserMessagePresent(bool present) { userMessagePresent_ = present; }

    // Runs the closing order once (also from closeEvent).
    void DestroyWindowSequence();
    [[nodiscard]] CDlgPleaseWait* PleaseWait() const { return pleaseWait_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenu();
    bool BuildToolBars();
    void BuildStatusBar();
    void OnMessage(const platform::Message& m);

    CommandOptions options_;
    IPlcConnection* port_ = nullptr;
    std::array<std::shared_ptr<IFrameRequest>, kRequestSlots> slots_{};
    std::int32_t plcKind_ = kPlcKindNone;
    std::int32_t connectWay_ = 0;
    std::string telNo_;
    std::uint32_t errorFlags_ = 0;
    bool lastPollFailed_ = false;
    bool userMessagePresent_ = false;
    std::atomic<int> inFlight_{0};
    std::int32_t plcModel_ = kPlcModelNone;
    std::int32_t runState_ = 0;
    std::int32_t requestedBaud_ = -1;
    std::string identificationText_;
    QPointer<CDlgFloatButton> floatButton_;
    std::unique_ptr<CDlgPleaseWait> pleaseWait_;
    QTimer statusTimer_;

    QMdiArea* mdi_ = nullptr;
    QToolBar* mainBar_ = nullptr;
    QToolBar* userBar_ = nullptr;
    QLabel* userText_ = nullptr;
    std::map<std::uint32_t, QToolBar*> editorBars_;
    std::map<std::uint32_t, int> toolBarWanted_;
    std::array<QLabel*, 6> panes_{};
    std::map<std::uint32_t, QAction*> actions_;
    std::map<std::uint32_t, std::pair<CommandHandler, CommandUpdater>> handlers_;
    std::map<std::uint32_t, std::function<void(const platform::Message&)>> messageHandlers_;
    bool destroyed_ = false;
    platform::MessageTarget target_;
};

} // namespace korveld::app
