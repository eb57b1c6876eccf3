/*
 * Draws the rack grid and keeps it in step with what the controller reports. The first show asks
 * the frame's link for the module bytes; the answer comes back as a message to target_, and a
 * success makes the document update its views. Painting reads the bytes from the link again and
 * rebuilds cells_ from them, while compositionWord_ is copied when the request is made. Positions
 * derive from a cell size that the constructor works out from the font, so it must be set before
 * anything scrolls or paints.
 */
#include "monitors/qt/CViewSystemComposition.h"

#include "app/CommandUpdate.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "monitors/MonitorStrings.h"
#include "monitors/TraceStrings.h"
#include "monitors/qt/CDocSystemComposition.h"
#include "monitors/qt/CompositionPictures.h"
#include "monitors/qt/MonitorWindows.h"
#include "monitors/qt/ScrollKeys.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cstdio>

namespace korveld::monitors::qt {
namespace {

// Must stay equal to kCompositionBar in MonitorWindows.cpp, the id under which the window's
// template and buttons are set up.
constexpr std::uint32_t kOwnBar = 151;

void TextAt(QPainter& p, int x, int y, const QString& text)
{
    // drawText takes the baseline, so adding the ascent lets callers pass the top edge of the
    // text.
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

} // namespace

CViewSystemComposition::CViewSystemComposition(CDocSystemComposition& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), target_([this](const platform::Message& m) {
          // target_ is the last member declared, so it is destroyed first, while doc_ and the
          // other members this callback may reach still exist.
          if (m.msg == app::kMsgBlockRead)
              OnCompositionArrived(static_cast<int>(m.wParam));
      })
{
    QFont font(QString::fromStdString(app::Settings().FontName));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // The floor of 8 also keeps out zero and negative settings, which setPixelSize rejects.
    font.setPixelSize(std::max(8, app::Settings().FontHeightRegister));
    setFont(font);
    viewport()->setFont(font);
    const QFontMetrics fm(font);
    cw_ = std::max(1, fm.averageCharWidth());
    ch_ = std::max(1, fm.height());
    // Room for the fixed-size pictures plus text: with 8 by 16 characters this gives 2 * 8 + 204 =
    // 220 and 3 * 16 + 162 = 210. The 162 is the height of the rack base drawn in Render.
    cellWidth_ = 2 * cw_ + 204;
    cellHeight_ = 3 * ch_ + 162;
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    UpdateScrollSizes();
}

CViewSystemComposition::~CViewSystemComposition() = default;

// Looks only up the parent chain, and gives null when no main frame is found there; the callers
// test for that.
app::CMfrmKorveld* CViewSystemComposition::MainFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

QSize CViewSystemComposition::ContentSize() const
{
    // At least one column, because the next line divides by it.
    const int columns = std::max(1, app::CompositionColumns());
    // The row count rounds up, so a partly filled last row still gets its height: 16 racks in 4
    // columns give (16 + 3) / 4 = 4 rows.
    return {cellWidth_ * columns, ((kCompositionRacks + columns - 1) / columns) * cellHeight_};
}

void CViewSystemComposition::UpdateScrollSizes()
{
    const QSize content = ContentSize();
    const QSize page = viewport()->size();
    // The range is just the part that does not fit: content 440 wide in a viewport of 300 scrolls
    // from 0 to 140. Content that fits gets 0 to 0, which also puts the scroll offset back to the
    // origin.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - page.width()));
    horizontalScrollBar()->setPageStep(std::max(1, page.width()));
    horizontalScrollBar()->setSingleStep(97);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - page.height()));
    verticalScrollBar()->setPageStep(std::max(1, page.height()));
    verticalScrollBar()->setSingleStep(81);
}

void CViewSystemComposition::Invalidate()
{
    // The column count may have changed since the last call, so the ranges are renewed before the
    // repaint is scheduled.
    UpdateScrollSizes();
    viewport()->update();
}

void CViewSystemComposition::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // A widget can be shown many times. Without this flag each show would read the modules again,
    // resize the window and add one more connection to subWindowActivated.
    if (!firstUpdate_)
        return;
    firstUpdate_ = false;
    OnUpdateLatestInfo();
    ShrinkFrameToContent(*this, ContentSize());
    UpdateScrollSizes();
    if (auto* f = MainFrame()) {
        connect(f->MdiArea(), &QMdiArea::subWindowActivated, this,
                [this](QMdiSubWindow* w) { OnActivateView(w != nullptr && w->widget() == this); });
        // The connection reports later activations only, so the tool bar is set up by hand for
        // this first one.
        OnActivateView(true);
    }
}

void CViewSystemComposition::OnUpdateLatestInfo()
{
    if (auto* f = MainFrame()) {
        // The link gets only the id of target_; the outcome arrives later in OnCompositionArrived.
        f->Link().ReadCompositionModules(target_.Id());
        compositionWord_ = f->Link().CompositionWord();
    }
}

void CViewSystemComposition::OnCompositionArrived(int ok)
{
    // Only 1 counts as success; on any other value the views and the status line stay as they
    // were.
    if (ok != 1)
        return;
    doc_.UpdateViews();
    if (auto* f = MainFrame())
        f->SetStatusText(0, str::kCompositionUpdated);
}

void CViewSystemComposition::OnActivateView(bool active)
{
    if (active)
        ShowOwnToolBar(this, kOwnBar);
}

void CViewSystemComposition::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (auto* f = MainFrame())
        f->SetStatusIdle();
    // Qt has already recorded the new focus widget when this event is delivered, and the helper
    // depends on that to see whether the bar took the focus.
    HideToolBarTakingFocus(this, kOwnBar);
}

// Repeats the offsets of Render without the scroll position, so the two must change together. With
// ch_ = 16 the frames start 2 * (16 + 1) + 2 = 36 pixels below the rack's origin. The rack is used
// as an index unchecked and must be from 0 to kCompositionRacks - 1.
QPoint CViewSystemComposition::SlotOrigin(int rack, int slot) const
{
    const auto origins = RackOrigins(app::CompositionColumns(), cellWidth_, cellHeight_);
    const RackOrigin o = origins[static_cast<std::size_t>(rack)];
    const int y2 = o.y + 2 * (ch_ + ch_ / 10) + 2;
    const int x1 = o.x + 154;
    // Slots run from right to left, 19 pixels apart: slot 0 lies 135 pixels from the rack's left
    // edge, slot 7 only 2.
    return {x1 - 19 * (slot + 1), y2};
}

void CViewSystemComposition::Render(QPainter& p, QPoint scroll)
{
    // Stays all zero when there is no main frame, so the cells are still built from defined bytes.
    std::array<std::uint8_t, 128> raw{};
    if (auto* f = MainFrame())
        raw = f->Link().CompositionModules();
    cells_ = BuildCompositionCells(raw);
    p.setFont(font());
    p.setPen(Qt::black);
    const auto origins = RackOrigins(app::CompositionColumns(), cellWidth_, cellHeight_);
    const QString label = QString::fromUtf8(res::LoadString(str::kRackNumber).data());
    const QPixmap& base = CompositionPicture(pic::kRackBase);
    for (int r = 0; r < kCompositionRacks; ++r) {
        const int x = origins[static_cast<std::size_t>(r)].x - scroll.x();
        const int y = origins[static_cast<std::size_t>(r)].y - scroll.y();
        // The rack number is hexadecimal: racks 10 to 15 are labelled A to F.
        TextAt(p, x, y, label + QLatin1Char(' ') + QString::number(r, 16).toUpper());
        const int y1 = y + 2 * (ch_ + ch_ / 10);
        p.drawPixmap(x, y1, base, 0, 0, 194, 162);
        const int x1 = x + 154;
        const int y2 = y1 + 2;
        p.drawPixmap(x1, y2, CompositionPicture(pic::kRackSide));
        // One text line above the slots. With ch_ = 16 it starts 19 pixels above y2, which is 17
        // below the rack's origin and so just clears the rack label.
        const int labelY = y2 - ch_ / 10 - ch_ - 2;
        // Bit r belongs to rack r: a word of 5 puts an R on racks 0 and 2. This comes before the
        // test below, so a rack without slots can carry the mark too.
        if ((compositionWord_ >> r) & 1)
            TextAt(p, x1 + 19 - cw_ / 2, labelY, QStringLiteral("R"));
        const auto& rack = cells_[static_cast<std::size_t>(r)];
        // A kind of -1 in slot 0 stands for the whole rack: base and side remain, but no slot
        // numbers or modules are drawn.
        if (rack[0].kind == -1)
            continue;
        for (int s = 0; s < kCompositionSlots; ++s) {
            const int sx = x1 - 19 * (s + 1);
            TextAt(p, sx + 9 - cw_ / 2, labelY, QString::number(s));
            const CompositionCell& c = rack[static_cast<std::size_t>(s)];
            // Only kinds 1 and 2 have a module picture, and kind 2 adds a digit below it. Any
            // other kind leaves just the slot number.
            if (c.kind != 1 && c.kind != 2)
                continue;
            p.drawPixmap(sx, y2, CompositionPicture(pic::kSlotFrame));
            p.drawPixmap(sx + 2, y2 + 40, CompositionPicture(c.module));
            if (c.kind == 2)
                p.drawPixmap(sx + 2, y2 + 138, CompositionPicture(c.digit));
        }
    }
}

void CViewSystemComposition::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    Render(p, {horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

void CViewSystemComposition::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CViewSystemComposition::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // Update latest info: the main menu's item of the command has no key.
        if (auto* f = MainFrame())
            (void)f->RunCommand(res::cmd::kViewUpdateLatest);
        // Accepted even when no main frame was found, so F5 never passes on to the parent widget
        // from here.
        event->accept();
        return;
    }
    if (ScrollByKey(*this, *event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void CViewSystemComposition::mousePressEvent(QMouseEvent* event)
{
    if (auto* f = MainFrame())
        f->SetStatusIdle();
    QAbstractScrollArea::mousePressEvent(event);
}

} // namespace korveld::monitors::qt
