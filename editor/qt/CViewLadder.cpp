#include "editor/qt/CViewLadder.h"

#include "app/MemoryCardExport.h"
#include "app/link/RequestWait.h"
#include "app/startup/AppSettings.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CFolderBrowse.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/transfer/FrameTransfer.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CDlgLadChangeData.h"
#include "editor/qt/CDlgLadForceSetReset.h"
#include "editor/qt/CDlgLadInputCoil.h"
#include "editor/qt/CDlgLadInputComment.h"
#include "editor/qt/CDlgLadInputContact.h"
#include "editor/qt/CDlgLadJump.h"
#include "editor/qt/CDlgLadOutputText.h"
#include "editor/qt/LadderFindCommands.h"
#include "editor/qt/LadderOutputFrameCommands.h"
#include "editor/qt/LadderPrintCommands.h"
#include "ladder/qt/CQtLadderCanvas.h"
#include "platform/Prompt.h"
#include "platform/qt/ScrollBarWheel.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimerEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace korveld::editor::qt {

namespace {

ladder::CanvasTextMetrics MetricsOf(const QFont& font)
{
    QImage probe(4, 4, QImage::Format_RGB32);
    QPainter p(&probe);
    p.setFont(font);
    return ladder::qt::CQtLadderCanvas(p).TextMetrics();
}

// The other editors' and monitors' tool bars, hidden when a ladder view activates.
constexpr std::uint32_t kOtherToolBars[] = {132, 139, 141, 142, 144, 146, 147, 149,
                                            151, 152, 153, 154, 155, 156, 157};

// The ladder view of the frame's active window, if it is one.
CViewLadder* ActiveLadderView(app::CMfrmKorveld& frame)
{
    QMdiSubWindow* sub = frame.MdiArea()->activeSubWindow();
    return sub == nullptr ? nullptr : qobject_cast<CViewLadder*>(sub->widget());
}

// File > Save of a file's program; Operation > Write to PLC of the online
// program while the controller is reachable; Save as always.
bool SaveCommandEnabled(const app::CMfrmKorveld& frame, std::uint32_t id, const CDocLadder& doc)
{
    if (id == cmd::kFileSave)
        return !doc.IsOnline();
    if (id == cmd::kOperationWriteToPlc)
        return doc.IsOnline() && frame.IsCommandEnabled(0, 1, 0);
    return true;
}

// The ladder window's commands, run on the active ladder window. The child
// frame posts View > Monitor mode first in the driven run modes.
void InstallFrameCommands(app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    const std::uint32_t viewCommands[] = {
        cmd::kViewDecimal,       cmd::kViewHexa,          cmd::kEditJump,          cmd::kInsertCell,
        cmd::kInsertLine,        cmd::kInsertColumn,      cmd::kDeleteCell,        cmd::kDeleteLine,
        cmd::kDeleteColumn,      cmd::kEditLF,            cmd::kEditInputAddress,  cmd::kViewRenumber,
        cmd::kEditInsert,        cmd::kInsertAContactAnd, cmd::kInsertBContactAnd, cmd::kInsertAContactOr,
        cmd::kInsertBContactOr,  cmd::kInsertCoil,        cmd::kInsertLineAnd,     cmd::kInsertLineOr,
        cmd::kInsertLineVertical, cmd::kEditCopy,         cmd::kEditCut,           cmd::kEditPaste,
        cmd::kEditDeleteCircuit, cmd::kEditComment,       cmd::kEditCircuitComment, cmd::kViewComment,
        33016, 33017, 33018, 33019, 33020, 33021};
    for (std::uint32_t id : viewCommands)
        frame.SetCommandHandler(
            id,
            [f, id] {
                if (CViewLadder* v = ActiveLadderView(*f))
                    v->Core().RunViewCommand(id);
            },
            [f, id] {
                app::CommandUi ui;
                CViewLadder* v = ActiveLadderView(*f);
                ui.enabled = v != nullptr && v->Core().IsViewCommandEnabled(id);
                if (v != nullptr)
                    ui.checked = v->Core().ViewCommandCheck(id);
                return ui;
            });

    struct DocCommand {
        std::uint32_t id;
        void (CDocLadder::*run)();
        std::function<bool(const CDocLadder&)> enabled;
        std::function<std::optional<bool>(const CDocLadder&)> checked;
    };
    const auto online = [f](const CDocLadder& d) { return d.IsOnline() && f->IsCommandEnabled(0, 1, 0); };
    const DocCommand docCommands[] = {
        {res::cmd::kViewMonitorMode, &CDocLadder::OnMonitorMode,
         [f](const CDocLadder& d) {
             return (d.IsOnline() || EditorGlobals().offlineMonitor) && f->IsCommandEnabled(0, 1, 0);
         },
         [](const CDocLadder& d) { return std::optional<bool>(d.IsMonitoring()); }},
        {cmd::kViewEditMode, &CDocLadder::OnEditMode, [](const CDocLadder&) { return true; },
         [](const CDocLadder& d) { return std::optional<bool>(!d.IsMonitoring()); }},
        {cmd::kAbsoluteAddressMode, &CDocLadder::OnAbsoluteAddressMode, [](const CDocLadder&) { return true; },
         [](const CDocLadder& d) { return std::optional<bool>(d.GetAddressMode() == 0); }},
        {cmd::kLogicalAddressMode, &CDocLadder::OnLogicalAddressMode,
         [](const CDocLadder& d) { return !d.IsOnline(); },
         [](const CDocLadder& d) { return std::optional<bool>(d.GetAddressMode() == 1); }},
        {cmd::kSpecifyAddressMap, &CDocLadder::OnSpecifyAddressMap,
         [](const CDocLadder& d) { return d.GetAddressMode() == 1; },
         [](const CDocLadder& d) { return std::optional<bool>(d.IsAddressMapSet()); }},
        {cmd::kOperationReload, &CDocLadder::OnReload, online, [](const CDocLadder&) { return std::nullopt; }},
        {cmd::kEditUndo, &CDocLadder::OnEditUndo, [](const CDocLadder& d) { return d.CanEditUndo(); },
         [](const CDocLadder&) { return std::nullopt; }},
        {cmd::kEditRedo, &CDocLadder::OnEditRedo, [](const CDocLadder& d) { return d.CanEditRedo(); },
         [](const CDocLadder&) { return std::nullopt; }},
        {cmd::kEditEnableUndo, &CDocLadder::OnEditEnableUndo,
         [](const CDocLadder& d) { return d.CanEditEnableUndo(); },
         [](const CDocLadder& d) { return std::optional<bool>(d.IsUndoEnabledChecked()); }},
    };
    for (const DocCommand& c : docCommands)
        frame.SetCommandHandler(
            c.id,
            [f, run = c.run, enabled = c.enabled] {
                if (CViewLadder* v = ActiveLadderView(*f); v != nullptr && enabled(v->Doc()))
                    (v->Doc().*run)();
            },
            [f, enabled = c.enabled, checked = c.checked] {
                app::CommandUi ui;
                CViewLadder* v = ActiveLadderView(*f);
                ui.enabled = v != nullptr && enabled(v->Doc());
                if (v != nullptr)
                    ui.checked = checked(v->Doc());
                return ui;
            });

    // File > Save, File > Save as and Operation > Write to PLC; the window's
    // caption follows the document's title afterwards. The online program
    // is saved by writing it to the controller, never by File > Save.
    const std::pair<std::uint32_t, std::function<void(CDocLadder&)>> saveCommands[] = {
        {cmd::kFileSave, [](CDocLadder& d) { (void)d.OnFileSave(); }},
        {cmd::kFileSaveAs, [](CDocLadder& d) { (void)d.OnFileSaveAs(); }},
        {cmd::kOperationWriteToPlc, [](CDocLadder& d) { d.OnWriteToPlc(); }},
    };
    // Other windows (a project) keep the Save and Save as installed before:
    // taken once per frame, as every ladder view installs these again.
    const bool chainedBefore = frame.property("ladderSaveChained").toBool();
    frame.setProperty("ladderSaveChained", true);
    for (const auto& [id, run] : saveCommands) {
        if (chainedBefore && id != cmd::kOperationWriteToPlc)
            continue;
        const auto previous =
            id == cmd::kOperationWriteToPlc ? decltype(frame.Handler(id)){} : frame.Handler(id);
        frame.SetCommandHandler(
            id,
            [f, id = id, run = run, other = previous.first] {
                CViewLadder* v = ActiveLadderView(*f);
                if (v == nullptr && other) {
                    other();
                    return;
                }
                if (v == nullptr || !SaveCommandEnabled(*f, id, v->Doc()))
                    return;
                run(v->Doc());
            },
            [f, id = id, update = previous.second, hasOther = static_cast<bool>(previous.first)] {
                app::CommandUi ui;
                CViewLadder* v = ActiveLadderView(*f);
                if (v == nullptr && update)
                    return update();
                if (v == nullptr && hasOther)
                    return ui;
                ui.enabled = v != nullptr && SaveCommandEnabled(*f, id, v->Doc());
                return ui;
            });
    }

    // Force-set, Force-reset, Operation > Set/Reset and Change data of the
    // item at the cursor while monitoring.
    struct MonitorCommand {
        std::uint32_t id;
        void (CLadderMonitor::*run)();
        bool (CLadderMonitor::*enabled)() const;
    };
    const MonitorCommand monitorCommands[] = {
        {kCmdForceSet, &CLadderMonitor::OnForceSet, &CLadderMonitor::CanForce},
        {kCmdForceReset, &CLadderMonitor::OnForceReset, &CLadderMonitor::CanForce},
        {kCmdSetReset, &CLadderMonitor::ShowForceDialog, &CLadderMonitor::CanForce},
        {kCmdChangeData, &CLadderMonitor::OnEditChangeData, &CLadderMonitor::CanChangeData},
    };
    for (const MonitorCommand& c : monitorCommands)
        frame.SetCommandHandler(
            c.id,
            [f, run = c.run, enabled = c.enabled] {
                if (CViewLadder* v = ActiveLadderView(*f); v != nullptr && (v->Monitor().*enabled)())
                    (v->Monitor().*run)();
            },
            [f, enabled = c.enabled] {
                app::CommandUi ui;
                CViewLadder* v = ActiveLadderView(*f);
                ui.enabled = v != nullptr && (v->Monitor().*enabled)();
                return ui;
            });
    // File > Transfer (Ctrl+T) of the ladder window: the Transfer dialog,
    // while the controller is reachable.
    frame.SetCommandHandler(
        cmd::kFileTransferLadder,
        [f] {
            if (CViewLadder* v = ActiveLadderView(*f); v != nullptr && f->IsCommandEnabled(0, 1, 0))
                v->OnFileTransfer(*f);
        },
        [f] {
            app::CommandUi ui;
            ui.enabled = ActiveLadderView(*f) != nullptr && f->IsCommandEnabled(0, 1, 0);
            return ui;
        });

    // File > Export to memory card: a ladder program image on disk, saved
    // first when modified (a new, untouched window counts as modified so that
    // it gets a file); the shared export copies that file to the card.
    frame.SetCommandHandler(
        cmd::kFileExportMemoryCard,
        [f] {
            CViewLadder* v = ActiveLadderView(*f);
            if (v == nullptr)
                return;
            CDocLadder& d = v->Doc();
            if (d.IsOnline() || d.GetFileKind() != 0 || !d.IsBuildOk())
                return;
            QPointer<CViewLadder> guard(v);
            const bool marked = d.IsNew() && !d.IsModified();
            if (marked)
                d.SetModifiedFlag(true);
            if (d.IsModified()) {
                const bool saved = d.RunSaveQuestions() == 1;
                if (!guard)
                    return;
                if (!saved) {
                    if (marked)
                        d.SetModifiedFlag(false);
                    return;
                }
            }
            if (d.GetFileKind() != 0)
                return;
            (void)app::ExportToMemoryCard(d.GetPathName(), [](const std::string& start) -> std::optional<std::string> {
                app::CFolderBrowse browse(0, std::string(res::LoadString(62644)));
                const int r = start.empty() ? browse.Browse() : browse.BrowseFrom(start);
                if (r != 1)
                    return std::nullopt;
                return browse.GetPath(true);
            });
        },
        [f] {
            app::CommandUi ui;
            CViewLadder* v = ActiveLadderView(*f);
            ui.enabled = v != nullptr && !v->Doc().IsOnline() && v->Doc().GetFileKind() == 0 && v->Doc().IsBuildOk();
            return ui;
        });

    // View > Tool bar > Ladder editor [Usual] and [Edit]: shown or hidden,
    // and remembered in the main frame.
    for (const auto& [id, bar] : {std::pair{cmd::kViewToolBarUsual, 136u}, std::pair{cmd::kViewToolBarEdit, 137u}})
        frame.SetCommandHandler(
            id,
            [f, bar = bar] {
                const bool show = !f->IsToolBarVisible(bar);
                f->ToolBarWanted(bar) = show ? 1 : 0;
                f->ShowToolBar(bar, show);
            },
            [f, bar = bar] {
                app::CommandUi ui;
                ui.enabled = ActiveLadderView(*f) != nullptr;
                ui.checked = f->IsToolBarVisible(bar);
                return ui;
            });
}

// The item of the menus the frame shows whose key this is, if any. Such a
// key reaches the view when its command is disabled (an enabled one runs
// from its item first) or when it came past the frame's shortcuts.
QAction* ShownMenuItemOfKey(const app::CMfrmKorveld& frame, const QKeyEvent& event)
{
    QMenuBar* bar = frame.menuBar();
    if (bar == nullptr || !bar->isVisible())
        return nullptr;
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    std::function<QAction*(const QMenu&)> find = [&](const QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions()) {
            if (a->menu() != nullptr) {
                if (QAction* in = find(*a->menu()))
                    return in;
                continue;
            }
            for (const QKeySequence& k : a->shortcuts())
                if (k == pressed)
                    return a;
        }
        return nullptr;
    };
    for (QAction* top : bar->actions())
        if (top->menu() != nullptr)
            if (QAction* a = find(*top->menu()))
                return a;
    return nullptr;
}

} // namespace

LadderKeyInput LadderKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    LadderKeyInput in;
    in.shift = modifiers.testFlag(Qt::ShiftModifier);
    in.ctrl = modifiers.testFlag(Qt::ControlModifier);
    // Digits of the main keyboard only: the keypad's are other keys.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: in.key = LadderKey::Enter; break;
    case Qt::Key_Escape: in.key = LadderKey::Escape; break;
    case Qt::Key_Space: in.key = LadderKey::Space; break;
    case Qt::Key_Backspace: in.key = LadderKey::Backspace; break;
    // Delete with Ctrl or Shift are the menu's line, column and circuit
    // deletes, never the view's own Delete.
    case Qt::Key_Delete:
        if (!in.shift && !in.ctrl)
            in.key = LadderKey::Delete;
        break;
    case Qt::Key_A: in.key = LadderKey::LetterA; break;
    case Qt::Key_B: in.key = LadderKey::LetterB; break;
    case Qt::Key_C: in.key = LadderKey::LetterC; break;
    case Qt::Key_Up: in.key = LadderKey::Up; break;
    case Qt::Key_Down: in.key = LadderKey::Down; break;
    case Qt::Key_Left: in.key = LadderKey::Left; break;
    case Qt::Key_Right: in.key = LadderKey::Right; break;
    case Qt::Key_PageUp: in.key = LadderKey::PageUp; break;
    case Qt::Key_PageDown: in.key = LadderKey::PageDown; break;
    case Qt::Key_Home: in.key = LadderKey::Home; break;
    case Qt::Key_End: in.key = LadderKey::End; break;
    default:
        if (!keypad && qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
            in.key = static_cast<LadderKey>(static_cast<int>(LadderKey::Digit1) + (qtKey - Qt::Key_1));
        break;
    }
    return in;
}

CViewLadder::CViewLadder(CDocLadder& doc, QWidget* parent)
    : QAbstractScrollArea(parent),
      doc_(doc),
      font_(ladder::qt::CQtLadderCanvas::LadderFont(app::Settings().FontHeightLadder)),
      output_(doc),
      target_([this](const platform::Message& m) { OnMessage(m); })
{
    output_.askOutputText = [this](const OutputTextChoice& choice,
                                   bool hideCrossReference) -> std::optional<OutputTextChoice> {
        CDlgLadOutputText dlg(this);
        dlg.Choice() = choice;
        dlg.HideCrossReference(hideCrossReference);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Choice();
    };
    measure_.SetMetrics(MetricsOf(font_));
    core_ = std::make_unique<CLadderViewCore>(doc_, *this, measure_);
    monitor_ = std::make_unique<CLadderMonitor>(doc_, *this);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(6);
    platform::ScrollBarWheel::RouteToViewport(this);
    doc_.AddView(this);
}

CViewLadder::~CViewLadder()
{
    monitor_->CancelRequestsAndWait();
    doc_.RemoveView(this);
}

void CViewLadder::CancelRequestsAndWait()
{
    monitor_->CancelRequestsAndWait();
}

int CViewLadder::MonitorItemKind() const
{
    return monitor_->ItemAddresses().empty() ? kItemNone : monitor_->ItemKind();
}

std::shared_ptr<comm::CPlcPort> CViewLadder::GetPlcPort() const
{
    auto* f = MainFrame();
    return f != nullptr ? f->GetPlcPort() : nullptr;
}

void CViewLadder::ShowCommError()
{
    if (auto* f = MainFrame())
        f->Link().ShowCommError();
}

std::pair<int, int> CViewLadder::VisibleLines() const
{
    return {core_->FirstVisibleLine(), core_->LinesThatFit()};
}

std::pair<int, int> CViewLadder::Cursor() const
{
    return {core_->CursorColumn(), core_->CursorLine()};
}

bool CViewLadder::CheckForceSetReset() const
{
    return app::Settings().CheckForceSetReset == 1;
}

std::optional<int> CViewLadder::AskForceSetReset()
{
    CDlgLadForceSetReset dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Choice();
}

bool CViewLadder::AskChangeData(ChangeDataValues& values)
{
    CDlgLadChangeData dlg(values, this);
    dlg.setStatusText = [this](std::uint32_t id) { SetStatusText(id); };
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = dlg.Values();
    return true;
}

void CViewLadder::WaitForRequests(const std::atomic<int>& inFlight)
{
    (void)app::WaitForRequests(inFlight, app::ShellEvent());
}

app::CMfrmKorveld* CViewLadder::MainFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

QMdiSubWindow* CViewLadder::OwnSubWindow() const
{
    for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

std::uint8_t CViewLadder::MonitorCommandInputs() const
{
    return static_cast<std::uint8_t>((doc_.IsMonitoring() ? 1 : 0) | (monitor_->CanForce() ? 2 : 0) |
                                     (monitor_->CanChangeData() ? 4 : 0));
}

void CViewLadder::OnMessage(const platform::Message& m)
{
    if (m.msg != comm::kMsgRequestDone && m.msg != kMsgMonitorMode)
        return;
    // A reply (a failure ends monitor mode; the cycle finds the item at the
    // cursor anew) or the mode's start or end (the document's, whoever set
    // it) may change what the commands may do; a reply like the one before
    // changes nothing of it.
    const std::uint8_t before = MonitorCommandInputs();
    bool changed = false;
    if (m.msg == comm::kMsgRequestDone) {
        monitor_->OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
    } else {
        ++monitorMessages_;
        monitor_->OnStartMonitor(m.wParam);
        Invalidate();
        changed = true;
    }
    if (changed || MonitorCommandInputs() != before)
        if (app::CMfrmKorveld* f = MainFrame())
            f->CommandStateChanged();
}

void CViewLadder::Invalidate()
{
    viewport()->update();
}

void CViewLadder::RepaintMonitorState()
{
    // At most one paint a frame of a 60 Hz screen, and a paint that takes
    // longer than a third of a frame stretches the interval, so that replies
    // are not held up behind paints. A change within the interval is drawn
    // at the end of a later cycle, which asks again. Painted here and now:
    // the next read is already on its way, and a paint put off to the event
    // loop would land between the passes of the next cycle.
    constexpr std::int64_t kFrameNs = 16'666'667;
    const std::int64_t interval = std::max(kFrameNs, 3 * lastPaintNs_);
    if (sinceLastPaint_.isValid() && sinceLastPaint_.nsecsElapsed() < interval)
        return;
    viewport()->repaint();
}

void CViewLadder::SetStatusString(const std::string& text)
{
    shownStatus_ = text;
    if (auto* f = MainFrame())
        f->SetStatusString(0, text);
}

void CViewLadder::SetStatusIdle()
{
    if (auto* f = MainFrame())
        f->SetStatusIdle();
}

void CViewLadder::SetStatusText(std::uint32_t stringId)
{
    if (auto* f = MainFrame())
        f->SetStatusText(0, stringId);
}

bool CViewLadder::IsPlcUnidentified() const
{
    auto* f = MainFrame();
    return f != nullptr && f->IsPlcUnidentified();
}

std::optional<std::string> CViewLadder::InputContactAddress(int addressMode, const std::string& text)
{
    CDlgLadInputContact dlg(addressMode, text, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.AddressText();
}

std::optional<ladder::CAddressTokenList> CViewLadder::InputCoilAddress(int addressMode, int radix,
                                                                      const ladder::CAddressTokenList& texts,
                                                                      int column, int line)
{
    CDlgLadInputCoil dlg(this);
    dlg.SetData(addressMode, radix, texts, column, line);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.GetData();
}

std::optional<std::uint32_t> CViewLadder::AskJumpCircuit(std::uint16_t count, std::uint32_t preset)
{
    CDlgLadJump dlg(count, this);
    dlg.Circuit() = preset;
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Circuit();
}

std::optional<std::string> CViewLadder::InputComment(bool device, const std::string& text)
{
    CDlgLadInputComment dlg(this);
    dlg.mode = device ? 1 : 0;
    dlg.comment = text;
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.comment;
}

void CViewLadder::ShowInformation(std::uint32_t stringId)
{
    (void)platform::ShowMessage(stringId, platform::PromptButtons::Ok, platform::PromptIcon::Information);
}

void CViewLadder::ScrollBarsChanged()
{
    syncingScrollBars_ = true;
    const LadderScrollInfo& v = core_->VScroll();
    verticalScrollBar()->setRange(v.min, std::max(v.min, v.max - std::max(1, v.page) + 1));
    verticalScrollBar()->setPageStep(std::max(1, v.page));
    verticalScrollBar()->setValue(v.pos);
    const LadderScrollInfo& h = core_->HScroll();
    horizontalScrollBar()->setRange(h.min, std::max(h.min, h.max - h.page + 1));
    horizontalScrollBar()->setPageStep(std::max(1, h.page));
    horizontalScrollBar()->setValue(h.pos);
    syncingScrollBars_ = false;
}

void CViewLadder::RestoreState(const UndoViewState& state)
{
    core_->RestoreState(state);
    // The saved layout was measured in the window's size then; the window may
    // have been resized since, so the layout is worked out again around the
    // restored first line and cursor.
    core_->SetClientSize(viewport()->width(), viewport()->height());
    ScrollBarsChanged();
    core_->UpdateCursorStatus();
    Invalidate();
}

void CViewLadder::EnsureCursorVisible()
{
    (void)core_->EnsureCursorVisible();
    ScrollBarsChanged();
    Invalidate();
}

void CViewLadder::scrollContentsBy(int, int)
{
    if (syncingScrollBars_)
        return;
    syncingScrollBars_ = true;
    if (verticalScrollBar()->value() != core_->FirstVisibleLine())
        core_->SetVScrollPos(verticalScrollBar()->value());
    if (horizontalScrollBar()->value() != core_->HScroll().pos)
        core_->SetHScrollPos(horizontalScrollBar()->value());
    syncingScrollBars_ = false;
    ScrollBarsChanged();
}

void CViewLadder::paintEvent(QPaintEvent*)
{
    QElapsedTimer cost;
    cost.start();
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        painter.setFont(font_);
        ladder::qt::CQtLadderCanvas canvas(painter);
        core_->Paint(canvas);
    }
    ++paints_;
    monitor_->NoteDrawn();
    lastPaintNs_ = cost.nsecsElapsed();
    sinceLastPaint_.start();
}

QImage CViewLadder::Grab()
{
    return viewport()->grab().toImage();
}

void CViewLadder::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    core_->SetClientSize(viewport()->width(), viewport()->height());
}

void CViewLadder::keyPressEvent(QKeyEvent* event)
{
    // A menu's key runs that menu's command, through its enabling: a
    // disabled command's key does nothing and never falls through to the
    // view's own keys (Ctrl+Delete would delete a cell, Alt+Enter feed a line).
    if (app::CMfrmKorveld* f = MainFrame())
        if (QAction* item = ShownMenuItemOfKey(*f, *event)) {
            event->accept();
            (void)f->RunCommand(item->data().toUInt());
            return;
        }
    // Edit > Jump (Ctrl+G).
    if (event->key() == Qt::Key_G && event->modifiers() == Qt::ControlModifier) {
        core_->OnEditJump();
        return;
    }
    // Edit > UNDO (Ctrl+Z), REDO (Ctrl+Y) and Enable UNDO (Alt+F12); each
    // checks that it is enabled.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Z || event->key() == Qt::Key_Y)) {
        if (event->key() == Qt::Key_Z)
            doc_.OnEditUndo();
        else
            doc_.OnEditRedo();
        return;
    }
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::AltModifier) {
        doc_.OnEditEnableUndo();
        return;
    }
    const LadderKeyInput in = LadderKeyOf(event->key(), event->modifiers());
    if (in.key == LadderKey::Other) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    core_->OnKeyDown(in);
}

void CViewLadder::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    core_->OnLButtonDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void CViewLadder::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    StopAutoScroll();
    core_->OnLButtonUp();
}

void CViewLadder::mouseMoveEvent(QMouseEvent* event)
{
    DragTo(event->position().toPoint());
}

// The point keeps its sign: above the window (y below 0) the drag scrolls up.
void CViewLadder::DragTo(QPoint at)
{
    const bool wanted = core_->IsDragging() && core_->OnMouseMove(at.x(), at.y());
    if (!wanted) {
        StopAutoScroll();
        return;
    }
    autoScrollAt_ = at;
    if (autoScrollTimer_ == 0)
        autoScrollTimer_ = startTimer(100);
}

void CViewLadder::StopAutoScroll()
{
    if (autoScrollTimer_ != 0)
        killTimer(autoScrollTimer_);
    autoScrollTimer_ = 0;
    autoScrollAt_ = {};
}

void CViewLadder::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != autoScrollTimer_) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    DragTo(autoScrollAt_);
}

void CViewLadder::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    core_->OnLButtonDblClk();
}

void CViewLadder::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->pos();
    const bool inSelection = core_->OnContextMenuAt(at.x(), at.y());
    if (EditorGlobals().runMode == 2)
        return;
    auto* f = MainFrame();
    CLadderViewCore::ContextState state;
    state.monitoring = doc_.IsMonitoring();
    state.transferAllowed = f != nullptr && f->IsCommandEnabled(0, 1, 0);
    state.dosProgram = doc_.IsDosProgramPath();
    if (state.monitoring) {
        monitor_->RefreshCursorItem();
        state.monitorItemKind = MonitorItemKind();
        state.monitorItemAddresses = static_cast<int>(monitor_->ItemAddresses().size());
    }
    const std::vector<std::uint32_t> grey = core_->ContextMenuGreyed(inSelection, state);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("LadderContextMenu"));
    for (const auto& e : res::LadderContextMenu()) {
        if (e.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString::fromUtf8(e.text.data(), static_cast<qsizetype>(e.text.size())));
        a->setObjectName(QStringLiteral("popup%1").arg(e.command));
        a->setEnabled(!std::binary_search(grey.begin(), grey.end(), e.command));
        const std::uint32_t id = e.command;
        connect(a, &QAction::triggered, this, [this, id] {
            if (auto* frame = MainFrame())
                (void)frame->RunCommand(id);
        });
    }
    if (onContextMenu)
        QTimer::singleShot(0, &menu, [this, &menu] { onContextMenu(menu); });
    menu.exec(event->globalPos());
}

void CViewLadder::wheelEvent(QWheelEvent* event)
{
    core_->OnMouseWheel(event->angleDelta().y());
}

bool CViewLadder::viewportEvent(QEvent* event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

void CViewLadder::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    // A closed (or minimised) window's cursor is nowhere to be seen: its
    // device text goes, anything shown since stays. The pane holds the first
    // line of what it was given.
    if (event->spontaneous() || shownStatus_.empty())
        return;
    auto* f = MainFrame();
    if (f != nullptr && f->GetStatusText(0) == shownStatus_.substr(0, shownStatus_.find('\n')))
        f->SetStatusIdle();
    shownStatus_.clear();
}

void CViewLadder::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    core_->SetClientSize(viewport()->width(), viewport()->height());
    if (!connected_) {
        if (auto* f = MainFrame()) {
            connected_ = true;
            InstallFrameCommands(*f);
            InstallFindCommands(*f);
            InstallOutputFrameCommands(*f);
            InstallPrintCommands(*f);
            connect(f->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                QMdiSubWindow* mine = nullptr;
                for (QWidget* p = parentWidget(); p != nullptr && mine == nullptr; p = p->parentWidget())
                    mine = qobject_cast<QMdiSubWindow*>(p);
                OnActivateView(w != nullptr && w == mine);
            });
            // The window may have been activated before its view was shown.
            if (QMdiSubWindow* mine = OwnSubWindow(); mine != nullptr && f->MdiArea()->activeSubWindow() == mine)
                OnActivateView(true);
        }
    }
    // A view that joins a document already in monitor mode joins the cycle.
    if (!initialUpdated_) {
        initialUpdated_ = true;
        monitor_->MakeRequests();
        doc_.ClearMonitorState();
        // The frame shrunk to fit: at most the line's width and 1200 pixels high.
        QMdiSubWindow* sub = nullptr;
        for (QWidget* p = parentWidget(); p != nullptr && sub == nullptr; p = p->parentWidget())
            sub = qobject_cast<QMdiSubWindow*>(p);
        if (sub != nullptr && !sub->isMaximized()) {
            const QSize extra = sub->size() - viewport()->size();
            const int w = std::min(viewport()->width(), core_->TotalWidth());
            const int h = std::min(viewport()->height(), 1200);
            if (w > 0 && h > 0)
                sub->resize(w + extra.width(), h + extra.height());
        }
        if (doc_.IsMonitoring() && !monitor_->IsBusy())
            doc_.SetMonitorMode(1);
    }
}

void CViewLadder::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
}

// The focus gone to a window of tool bar 136 or 137 (a floating bar being
// closed): that bar is hidden and no longer wanted.
void CViewLadder::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    auto* f = MainFrame();
    QWidget* to = QApplication::focusWidget();
    if (f == nullptr || to == nullptr)
        return;
    for (std::uint32_t id : {136u, 137u}) {
        QToolBar* bar = f->GetToolBar(id);
        if (bar != nullptr && (to == bar || bar->isAncestorOf(to))) {
            f->ShowToolBar(id, false);
            f->ToolBarWanted(id) = 0;
        }
    }
}

void CViewLadder::OnActivateView(bool activate)
{
    core_->SetActive(activate);
    auto* f = MainFrame();
    if (!activate || f == nullptr)
        return;
    for (std::uint32_t id : kOtherToolBars)
        f->ShowToolBar(id, false);
    if (EditorGlobals().runMode != 2) {
        for (std::uint32_t id : {136u, 137u})
            if (f->ToolBarWanted(id) != 0 && !f->IsToolBarVisible(id))
                f->ShowToolBar(id, true);
    } else {
        f->ShowToolBar(136, false);
        f->ShowToolBar(137, false);
        f->ShowToolBar(138, true);
    }
}

void CViewLadder::OnFileTransfer(app::CMfrmKorveld& frame)
{
    // An online program is read from the controller; a file's program is
    // sent from its saved .ksq, so the window's edits are saved first.
    comm::TransferDirection direction = comm::kPlcToWin;
    std::string path;
    if (!doc_.IsOnline()) {
        const bool wasModified = doc_.IsModified();
        bool marked = false;
        const std::int32_t kind = doc_.GetFileKind();
        if (kind == kFileKld || kind == kFileSeq || (doc_.IsNew() && !wasModified)) {
            marked = !wasModified;
            doc_.SetModifiedFlag(true);
        }
        bool saved = true;
        if (doc_.IsModified()) {
            doc_.SetTransferSave(true);
            saved = doc_.RunSaveQuestions() == 1;
            doc_.SetTransferSave(false);
        }
        if (!saved) {
            if (marked)
                doc_.SetModifiedFlag(wasModified);
            return;
        }
        // Kept as an editor program instead (its build failed): there is no
        // program image of these edits to send.
        if (doc_.GetFileKind() != kFileKsq)
            return;
        direction = comm::kWinToPlc;
        path = doc_.GetImagePathName();
    }
    app::CFrameTransferHost& host = frame.TransferHost();
    comm::CDlgTransferWindow dlg(&frame, host);
    dlg.Model().SetTransferFile(direction, comm::kAreaNormal, path);
    const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
    host.TransferDialogEnded(dlg);
    if (code != 2)
        frame.ReportTransferResult(code);
}

} // namespace korveld::editor::qt
