/*
 * Puts the hold monitor on screen around a view core that is given this widget as its host. Keys,
 * clicks and resizes go into the core, and the host methods give it scrolling, status text, the
 * port and the dialogs. The first OnUpdate measures the ladder cells for the core, and
 * LayoutChanged turns the core's layout into scroll bar ranges. paintEvent then draws the
 * document's display program at the scroll position. Commands, status text and the online check go
 * through the main frame, and without one they do nothing or answer no.
 */
#include "monitors/qt/CViewHoldMonitor.h"

#include "app/link/RequestWait.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "comm/CommState.h"
#include "editor/qt/CDlgLadJump.h"
#include "ladder/qt/CQtLadderCanvas.h"
#include "monitors/HoldMonitorStrings.h"
#include "monitors/qt/CDlgSetTrigger.h"
#include "monitors/qt/HoldMonitorWindows.h"
#include "res/StringTable.h"
#include "tables/qt/LinkTableWindows.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>

namespace korveld::monitors::qt {

CViewHoldMonitor::CViewHoldMonitor(CDocHoldMonitor& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), core_(doc, *this),
      font_(ladder::qt::CQtLadderCanvas::LadderFont(app::Settings().FontHeightLadder))
{
    setObjectName(QStringLiteral("HoldMonitorView"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport white itself, so Qt need not erase the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    tables::qt::WatchToolBarFocus(this, kHoldToolBar);
}

CViewHoldMonitor::~CViewHoldMonitor() = default;

// The cast gives null while the view's top-level window is not the main frame, which is why the
// callers test the result.
app::CMfrmKorveld* CViewHoldMonitor::MainFrame() const { return qobject_cast<app::CMfrmKorveld*>(window()); }

QImage CViewHoldMonitor::Grab() { return viewport()->grab().toImage(); }

void CViewHoldMonitor::OnUpdate()
{
    if (!initialised_) {
        initialised_ = true;
        // Cell sizes can only be measured through a canvas, and a canvas needs a painter. No paint
        // event is running here, so a tiny scratch image stands in for the screen.
        QImage probe(4, 4, QImage::Format_RGB32);
        QPainter p(&probe);
        p.setFont(font_);
        ladder::qt::CQtLadderCanvas canvas(p);
        const ladder::LadderSizeCodes codes{3, 0};
        const ladder::LadderExtent line = doc_.Controller().GetNewLineExtent(canvas, codes);
        // The core has to receive the cell sizes before its layout is read below to size the
        // frame.
        core_.InitialUpdate(doc_.Controller().GetFirstCellWidth(canvas, codes), line.height,
                            canvas.TextMetrics().charHeight, line.width);
        // The frame fits the drawing unless it is maximised.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub != nullptr && !sub->isMaximized()) {
            const HoldLayout& l = core_.Layout();
            // The part of the subwindow that is not viewport, such as its border and title. A
            // 640x480 subwindow around a 620x440 viewport gives 20x40, so an 800x600 drawing asks
            // for 820x640, which is then cut to the MDI area.
            const QSize extra = sub->size() - viewport()->size();
            QSize want(l.totalWidth, l.totalHeight);
            want += extra;
            if (sub->mdiArea() != nullptr)
                want = want.boundedTo(sub->mdiArea()->viewport()->size());
            sub->resize(want);
        }
    }
    core_.OnUpdate();
}

std::shared_ptr<comm::CPlcPort> CViewHoldMonitor::Port() const
{
    app::CMfrmKorveld* f = MainFrame();
    return f == nullptr ? nullptr : f->GetPlcPort();
}

bool CViewHoldMonitor::CanRunOnline() const
{
    app::CMfrmKorveld* f = MainFrame();
    return f != nullptr && f->IsCommandEnabled(2, 1, 0);
}

void CViewHoldMonitor::ShowCommError()
{
    if (app::CMfrmKorveld* f = MainFrame())
        f->Link().ShowCommError();
}

void CViewHoldMonitor::RearmCommError() { comm::State().errorBoxShown = 0; }

void CViewHoldMonitor::SetStatus(std::uint32_t stringId)
{
    if (app::CMfrmKorveld* f = MainFrame())
        f->SetStatusText(0, stringId);
}

void CViewHoldMonitor::SetStatusIdle()
{
    if (app::CMfrmKorveld* f = MainFrame())
        f->SetStatusIdle();
}

void CViewHoldMonitor::CommandStateChanged()
{
    if (app::CMfrmKorveld* f = MainFrame())
        f->CommandStateChanged();
}

bool CViewHoldMonitor::WaitForRequests(const std::atomic<int>& inFlight)
{
    return app::WaitForRequests(inFlight, app::ShellEvent());
}

void CViewHoldMonitor::Invalidate() { viewport()->update(); }

std::pair<int, int> CViewHoldMonitor::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CViewHoldMonitor::ScrollTo(int x, int y)
{
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

std::pair<int, int> CViewHoldMonitor::ClientSize() const { return {viewport()->width(), viewport()->height()}; }

void CViewHoldMonitor::LayoutChanged()
{
    const HoldLayout& l = core_.Layout();
    // The range is the part of the drawing that does not fit the page: a width of 1000 on a page
    // of 600 scrolls from 0 to 400. A drawing smaller than the page gives 0, not a negative range.
    horizontalScrollBar()->setRange(0, std::max(0, l.totalWidth - l.pageWidth));
    horizontalScrollBar()->setPageStep(std::max(1, l.pageWidth));
    horizontalScrollBar()->setSingleStep(l.lineX);
    verticalScrollBar()->setRange(0, std::max(0, l.totalHeight - l.pageHeight));
    verticalScrollBar()->setPageStep(std::max(1, l.pageHeight));
    verticalScrollBar()->setSingleStep(l.lineY);
    viewport()->update();
}

void CViewHoldMonitor::BringFrameToTop()
{
    // The parent is an MDI subwindow only when the view is hosted in one; anywhere else the call
    // has no effect.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub != nullptr && sub->mdiArea() != nullptr) {
        sub->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    }
}

bool CViewHoldMonitor::AskTrigger(std::string& label, int& condition)
{
    if (askTrigger)
        return askTrigger(label, condition);
    // The caller's label and condition preset the dialog and are written back only after OK, so
    // Cancel leaves them unchanged.
    CDlgSetTrigger dlg(this);
    dlg.label = label;
    dlg.condition = condition;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    label = dlg.label;
    condition = dlg.condition;
    return true;
}

std::optional<std::uint32_t> CViewHoldMonitor::AskCircuit(std::uint16_t count, std::uint32_t preset)
{
    if (askCircuit)
        return askCircuit(count, preset);
    editor::qt::CDlgLadJump dlg(count, this);
    dlg.SetTitle(std::string(res::LoadString(str::kSetCircuitCaption)));
    // Circuit() returns a reference: the preset is stored through it before the dialog runs, and
    // the user's choice is read from it afterwards. Cancel gives an empty optional, which stays
    // distinct from any circuit number.
    dlg.Circuit() = preset;
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Circuit();
}

void CViewHoldMonitor::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    // With no display program the viewport stays plain white.
    ladder::CLadderProgram* display = doc_.Display();
    if (display == nullptr)
        return;
    painter.setFont(font_);
    ladder::qt::CQtLadderCanvas canvas(painter);
    // The drawing's origin is 4 pixels from the left and one text height from the top, moved back
    // by the scroll position. With sx = 30 the left origin becomes 4 - 30 = -26, so the first 26
    // pixels of the drawing lie outside the viewport.
    const auto [sx, sy] = ScrollPosition();
    (void)display->DrawAll(canvas, 4 - sx, core_.Layout().textHeight - sy, core_.Cursor(), core_.NumberDisplay(),
                           core_.ResultsShown() ? 1 : 0, 0);
}

void CViewHoldMonitor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    core_.RecalcLayout();
}

// paintEvent works out its offset from the scroll bars, so a scroll needs a full repaint and no
// shifting of pixels already drawn.
void CViewHoldMonitor::scrollContentsBy(int, int) { viewport()->update(); }

void CViewHoldMonitor::RunCommand(std::uint32_t id)
{
    if (app::CMfrmKorveld* f = MainFrame())
        (void)f->RunCommand(id);
}

void CViewHoldMonitor::keyPressEvent(QKeyEvent* event)
{
    // Keys on the numeric pad carry an extra modifier flag. It is removed because the tests below
    // compare exactly: Ctrl+Home from the pad would otherwise not count as Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    // The core is told before the key is sorted out, so it also hears of keys that end up as
    // commands or in the base class.
    core_.KeyPressed();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp: core_.CursorUp(); return;
    case Qt::Key_Down:
    case Qt::Key_PageDown: core_.CursorDown(); return;
    case Qt::Key_Home:
        if (ctrl)
            core_.CursorFirst();
        else
            core_.ScrollLeftEdge();
        return;
    case Qt::Key_End:
        if (ctrl)
            core_.CursorLast();
        else
            core_.ScrollRightEdge();
        return;
    case Qt::Key_Left: core_.ScrollStep(-1); return;
    case Qt::Key_Right: core_.ScrollStep(1); return;
    case Qt::Key_Return:
    // Command keys go through the main frame by command number, not straight to the core.
    case Qt::Key_Enter: RunCommand(kCmdSetCircuit); return;
    case Qt::Key_Delete: RunCommand(kCmdDeleteCircuit); return;
    case Qt::Key_Insert: RunCommand(kCmdInsertSlot); return;
    case Qt::Key_F5: RunCommand(mods == Qt::ShiftModifier ? kCmdBreakTrace : kCmdStartTrace); return;
    case Qt::Key_T:
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
            RunCommand(kCmdSetTrigger);
            return;
        }
        // T with other modifiers goes on to the base class, like the keys not listed here.
        break;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press, which then arrives
// in keyPressEvent. A key added to this list therefore needs a case there, or it is taken from the
// shortcut for nothing. Arrow and page keys are not listed, so a shortcut on one of them would
// still win.
bool CViewHoldMonitor::event(QEvent* e)
{
    // The window's own keys go to the view, never to another window's shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        const int key = k->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete || key == Qt::Key_Insert ||
            key == Qt::Key_F5 || (key == Qt::Key_T && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
            key == Qt::Key_Home || key == Qt::Key_End) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CViewHoldMonitor::mousePressEvent(QMouseEvent* event)
{
    // The y passed on is relative to the viewport, without the scroll position added.
    if (event->button() == Qt::LeftButton)
        core_.Click(event->position().toPoint().y());
    QAbstractScrollArea::mousePressEvent(event);
}

// Qt reports the first press of a double click to mousePressEvent, so the core has already had a
// Click at this place.
void CViewHoldMonitor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        core_.DoubleClick(event->position().toPoint().y());
}

// Runs when the view is shown and when it gains focus. Losing focus sets the status line to idle,
// so a trace that is still running has to put its text back here.
void CViewHoldMonitor::Activated()
{
    tables::qt::ShowEditorToolBar(this, kHoldToolBar);
    if (core_.IsTracing())
        SetStatus(str::kTracingStatus);
}

void CViewHoldMonitor::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    Activated();
}

void CViewHoldMonitor::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Activated();
}

void CViewHoldMonitor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    SetStatusIdle();
}

} // namespace korveld::monitors::qt
