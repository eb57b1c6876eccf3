#pragma once
// The ladder view: a scroll area whose viewport the document paints through
// CDocLadder::Draw. Every decision (layout, cursor, keys, selection, edits)
// is the view core's; this widget turns Qt events into its calls, runs the
// dialogs it asks for, and shows its status texts and tool bars.

#include "app/TableEditorServices.h"
#include "editor/CDocLadder.h"
#include "editor/CLadderMonitor.h"
#include "editor/CLadderOutputCommands.h"
#include "editor/CLadderViewCore.h"
#include "editor/CMeasureCanvas.h"
#include "editor/qt/CCrossReferencePrintJob.h"
#include "editor/qt/CLadderPrintJob.h"
#include "platform/Messages.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>

class QMdiSubWindow;
class QMenu;
class QPagedPaintDevice;

#include <functional>
#include <memory>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::editor::qt {

class CViewLadder final : public QAbstractScrollArea,
                          public ILadderViewHost,
                          public ILadderDocView,
                          public ILadderMonitorHost,
                          public app::ICancelableView {
    Q_OBJECT
public:
    CViewLadder(CDocLadder& doc, QWidget* parent = nullptr);
    ~CViewLadder() override;

    [[nodiscard]] CLadderViewCore& Core() { return *core_; }
    [[nodiscard]] CLadderMonitor& Monitor() { return *monitor_; }
    [[nodiscard]] CDocLadder& Doc() { return doc_; }
    // File > Transfer of this window: the Transfer dialog preset to the
    // window's program (saved first) or, online, to a read from the controller.
    void OnFileTransfer(app::CMfrmKorveld& frame);
    // File > Convert to Intelhexa and File > Output in text, with the view's
    // last choice of the Output text dialog.
    [[nodiscard]] CLadderOutputCommands& OutputCommands() { return output_; }
    // The main frame that holds the view (null outside one).
    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    // The viewport as painted now.
    [[nodiscard]] QImage Grab();

    // File > Set page; File > Print and Print preview print the ladder
    // (they clear the cross-reference print flag); the framework's print
    // keeps the flag.
    void OnFileSetPage();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFrameworkPrint();
    void OnFrameworkPrintPreview();
    // The Cross-reference dialog ended by Print or Print preview: its result
    // is kept and printed instead of the ladder.
    void PrintCrossReference(CrossReferencePrintData data, bool preview);
    [[nodiscard]] bool IsCrossReferencePrint() const { return crossReferencePrint_; }
    // Lays out for the device and prints what the flag selects: 0, or the
    // id of the message that says why nothing was printed.
    std::uint32_t PrintTo(QPagedPaintDevice& device);

    // Tool bars when the view becomes (or stops being) the active one.
    void OnActivateView(bool activate);
    // 0x140B messages seen (monitor mode starts and ends).
    [[nodiscard]] int MonitorMessages() const { return monitorMessages_; }
    // Paints of the ladder so far.
    [[nodiscard]] std::uint64_t Paints() const { return paints_; }

    // ILadderViewHost
    void Invalidate() override;
    void SetStatusString(const std::string& text) override;
    void SetStatusIdle() override;
    void SetStatusText(std::uint32_t stringId) override;
    [[nodiscard]] bool IsPlcUnidentified() const override;
    std::optional<std::string> InputContactAddress(int addressMode, const std::string& text) override;
    std::optional<ladder::CAddressTokenList> InputCoilAddress(int addressMode, int radix,
                                                             const ladder::CAddressTokenList& texts, int column,
                                                             int line) override;
    std::optional<std::uint32_t> AskJumpCircuit(std::uint16_t count, std::uint32_t preset) override;
    void ScrollBarsChanged() override;
    void RefreshMonitorItem() override { monitor_->RefreshCursorItem(); }
    [[nodiscard]] int MonitorItemKind() const override;
    void MonitorChangeData() override { monitor_->OnEditChangeData(); }
    void MonitorForceDialog() override { monitor_->ShowForceDialog(); }

    // ILadderMonitorHost
    void RepaintMonitorState() override;
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> GetPlcPort() const override;
    [[nodiscard]] platform::TargetId ReplyTarget() const override { return target_.Id(); }
    void ShowCommError() override;
    [[nodiscard]] std::pair<int, int> VisibleLines() const override;
    [[nodiscard]] std::pair<int, int> Cursor() const override;
    [[nodiscard]] int Radix() const override { return core_->Radix(); }
    [[nodiscard]] bool CheckForceSetReset() const override;
    std::optional<int> AskForceSetReset() override;
    bool AskChangeData(ChangeDataValues& values) override;
    void WaitForRequests(const std::atomic<int>& inFlight) override;
    std::optional<std::string> InputComment(bool device, const std::string& text) override;
    void ShowInformation(std::uint32_t stringId) override;

    // ILadderDocView
    [[nodiscard]] std::uint64_t MessageTarget() const override { return target_.Id(); }
    void Redraw() override { Invalidate(); }
    void ClearSelection() override { core_->ClearSelection(); }
    // Undo keeps the active view's state; a build fault moves the cursor.
    [[nodiscard]] bool HasState() const override { return core_->IsActive(); }
    [[nodiscard]] UndoViewState SaveState() const override { return core_->SaveState(); }
    void RestoreState(const UndoViewState& state) override;
    void SetCursor(int column, int line) override { core_->SetCursor(column, line); }
    void EnsureCursorVisible() override;
    // ICancelableView and the document's close: the monitor's requests end first.
    void CancelRequestsAndWait() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void OnMessage(const platform::Message& m);
    // What the frame's commands read of this window's monitor (the mode and
    // the item at the cursor), to tell it when a reply changed that.
    [[nodiscard]] std::uint8_t MonitorCommandInputs() const;
    void DragTo(QPoint at);
    void StopAutoScroll();
    [[nodiscard]] QMdiSubWindow* OwnSubWindow() const;

    [[nodiscard]] std::uint32_t PreparePrint(QPagedPaintDevice& device);
    bool PrintPrepared(QPagedPaintDevice& device);

    CDocLadder& doc_;
    QFont font_;
    bool crossReferencePrint_ = false;
    CrossReferencePrintData crossReference_;
    std::unique_ptr<CLadderPrintJob> ladderPrint_;
    std::unique_ptr<CCrossReferencePrintJob> crossReferencePrintJob_;
    CMeasureCanvas measure_;
    std::unique_ptr<CLadderViewCore> core_;
    CLadderOutputCommands output_;
    platform::MessageTarget target_;
    std::unique_ptr<CLadderMonitor> monitor_;
    bool syncingScrollBars_ = false;
    bool connected_ = false;
    bool initialUpdated_ = false;
    int monitorMessages_ = 0;
    int autoScrollTimer_ = 0;
    // The monitor's repaints: at most one a frame, and a slow paint leaves
    // the link at least two thirds of the time.
    QElapsedTimer sinceLastPaint_;
    std::int64_t lastPaintNs_ = 0;
    std::uint64_t paints_ = 0;
    QPoint autoScrollAt_;
    // The text this view last put into status pane 0 (the cursor's device).
    std::string shownStatus_;

public:
    // The context menu's last showing: the menu (tests look at it while it is open).
    std::function<void(QMenu&)> onContextMenu;
};

// Qt key to the ladder view's key (Other for keys the view does not use).
[[nodiscard]] LadderKeyInput LadderKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace korveld::editor::qt
