/*
 * Shows the recorded channels as a timing chart and lets the user configure and run the trace. The
 * constructor measures the trace font's character cell and gives the core its callbacks for
 * redrawing, scroll size and permission to communicate. Scroll sizes arrive in characters and
 * lines and become pixels through that cell. Each paint lays the chart out again from the core, so
 * no drawn state can go stale. Command keys go through the main frame, while a double click opens
 * the configuration dialog directly.
 */
#include "monitors/qt/CViewOnOffTrace.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "monitors/qt/CDlgTraceConfig.h"
#include "monitors/qt/MonitorWindows.h"
#include "monitors/qt/ScrollKeys.h"
#include "platform/qt/KeyModifiers.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace korveld::monitors::qt {
namespace {

constexpr std::uint32_t kOwnBar = 152;

QPen PenOf(ChartPen pen)
{
    switch (pen) {
    case ChartPen::Dotted: return QPen(Qt::black, 1, Qt::DotLine);
    case ChartPen::Trigger: return QPen(Qt::black, 3, Qt::SolidLine);
    case ChartPen::Level: return QPen(Qt::black, 2, Qt::SolidLine);
    // Solid shares the return after the switch, which also covers a value outside the enumeration.
    case ChartPen::Solid: break;
    }
    return QPen(Qt::black, 1, Qt::SolidLine);
}

} // namespace

// The host is given a function and not a frame pointer, because the view may not yet sit inside
// the main window while it is being constructed.
CViewOnOffTrace::CViewOnOffTrace(CDocOnOffTrace& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), host_(MakeLazyHost([this] { return MainFrame(); })), core_(*host_)
{
    QFont font(QString::fromStdString(app::Settings().FontName));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Qt needs a positive pixel size, so a setting below 8, zero included, is raised to 8.
    font.setPixelSize(std::max(8, app::Settings().FontHeightTrace));
    setFont(font);
    viewport()->setFont(font);
    const QFontMetrics fm(font);
    cw_ = std::max(1, fm.averageCharWidth());
    ch_ = std::max(1, fm.height());
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    core_.redraw = [this] { viewport()->update(); };
    core_.setScrollSize = [this](int chars, int lines) { SetScrollSize(chars, lines); };
    core_.canCommunicate = [this] {
        app::CMfrmKorveld* f = MainFrame();
        return f != nullptr && f->IsCommandEnabled(2, 1, 0);
    };
    UpdateScrollBars();
}

CViewOnOffTrace::~CViewOnOffTrace() = default;

app::CMfrmKorveld* CViewOnOffTrace::MainFrame() const { return MainFrameOf(this); }

void CViewOnOffTrace::SetScrollSize(int chars, int lines)
{
    scrollChars_ = std::max(0, chars);
    scrollLines_ = std::max(0, lines);
    UpdateScrollBars();
}

void CViewOnOffTrace::UpdateScrollBars()
{
    const QSize content = ContentSize();
    const QSize page = viewport()->size();
    // A content width of 78 characters at 8 pixels is 624, so a page of 500 scrolls from 0 to 124,
    // and a page of 700 gives a range of 0.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, 8 * cw_));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(ch_);
}

void CViewOnOffTrace::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!firstUpdate_)
        return;
    // Cleared before the work below, so a further show event during the resizing would not repeat
    // it.
    firstUpdate_ = false;
    SetScrollSize(78, 31);
    ShrinkFrameToContent(*this, ContentSize());
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    if (auto* f = MainFrame()) {
        // The signal fires for every subwindow, and with null when none is active, hence the test.
        // Passing this as context makes Qt drop the connection when the view is destroyed.
        connect(f->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w != nullptr && w->widget() == this)
                ShowOwnToolBar(this, kOwnBar);
        });
        ShowOwnToolBar(this, kOwnBar);
    }
}

void CViewOnOffTrace::OnOperationConfiguration()
{
    CDlgTraceConfig dlg(this);
    dlg.SetSettings(core_.Settings());
    // A copy, so Cancel leaves the core's block untouched. The dialog remembers its address and OK
    // encodes into it again, so it must stay alive until exec() returns.
    TraceConfigBlock block = core_.Block();
    dlg.EncodeConfig(block);
    if (dlg.exec() == QDialog::Accepted)
        core_.ApplyConfiguration(dlg.Settings(), block);
    viewport()->update();
}

void CViewOnOffTrace::Render(QPainter& p, QPoint scroll)
{
    const TraceChart chart = LayoutTraceChart(core_, cw_, ch_);
    p.setFont(font());
    // Chart coordinates ignore scrolling; the origin is moved here and moved back at the end, so
    // the caller's painter keeps its own.
    p.translate(-scroll);
    for (const ChartLine& l : chart.lines) {
        p.setPen(PenOf(l.pen));
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    for (const ChartText& t : chart.texts) {
        const QString text = QString::fromStdString(t.text);
        // Centred text starts half its width to the left: 40 wide at x = 100 starts at 80. The
        // chart's y is the top of the text, but drawText wants the baseline, so the ascent is
        // added below.
        const int x = t.centred ? t.x - fm.horizontalAdvance(text) / 2 : t.x;
        p.drawText(QPoint(x, t.y + fm.ascent()), text);
    }
    p.translate(scroll);
}

void CViewOnOffTrace::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    Render(p, {horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

void CViewOnOffTrace::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CViewOnOffTrace::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The window's keys reach its commands also where the frame's shortcut
    // of the same key belongs to another window's menu: F5 Start, Shift+F5
    // Stop, Ctrl+R Reload, and no other modifiers (Ctrl+Shift+R is RUN).
    const bool start = event->key() == Qt::Key_F5 && platform::HasOnlyModifiers(mods, Qt::NoModifier);
    const bool stop = event->key() == Qt::Key_F5 && platform::HasOnlyModifiers(mods, Qt::ShiftModifier);
    const bool reload = event->key() == Qt::Key_R && platform::OnlyCtrl(*event);
    if (app::CMfrmKorveld* f = MainFrame()) {
        // Without a main frame these keys fall through to the scroll handling.
        if (start || stop || reload) {
            (void)f->RunCommand(reload ? 32928u : stop ? 32932u : 32933u);
            event->accept();
            return;
        }
    }
    if (ScrollByKey(*this, *event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void CViewOnOffTrace::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // The dialog stays closed while a request is outstanding.
    if (!core_.AnyRequest())
        OnOperationConfiguration();
}

void CViewOnOffTrace::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (auto* f = MainFrame())
        f->SetStatusIdle();
    HideToolBarTakingFocus(this, kOwnBar);
}

} // namespace korveld::monitors::qt
