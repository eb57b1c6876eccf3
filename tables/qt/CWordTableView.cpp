/*
 * Draws a scrolling table of words and limits repainting to rows whose bytes changed. A derived
 * view supplies the image, the columns and the commands; this base keeps cursor, scroll position
 * and paint timing. StoreRead copies new data into the image and compares it with drawn_, the
 * record of what the screen shows. Differing rows pass through RowsChanged, wait for the timer if
 * needed, and reach the viewport in FlushChangedRows; paintEvent then draws them and NoteDrawn
 * updates the record. LayoutScrollBars must run before paging or visibility tests mean anything,
 * since it sets rowsPerPage_.
 */
#include "tables/qt/CWordTableView.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "comm/CPlcPort.h"
#include "platform/qt/DialogText.h"
#include "platform/qt/ScrollBarWheel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace korveld::tables::qt {

namespace {
// One frame of a 60 Hz screen.
constexpr int kFrameMs = 16;
} // namespace

CWordTableView::CWordTableView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    QFont font(QString::fromStdString(app::Settings().FontName));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(8, app::Settings().FontHeightRegister));
    setFont(font);
    viewport()->setFont(font);
    const QFontMetrics fm(font);
    // Character width and line height are held at 1 or more because the line height is a divisor
    // in layout, painting and hit testing.
    cw_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    lineHeight_ = std::max(1, fm.height());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::ScrollBarWheel::RouteToViewport(this);
    repaintTimer_.setSingleShot(true);
    connect(&repaintTimer_, &QTimer::timeout, this, &CWordTableView::FlushChangedRows);
    // Started here so that the elapsed time RowsChanged asks for is valid even before the first
    // paint.
    sincePaint_.start();
}

app::CMfrmKorveld* CWordTableView::MainFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

// Without a main frame or a port the view counts as not connected.
bool CWordTableView::IsConnected() const
{
    auto* f = MainFrame();
    if (f == nullptr)
        return false;
    auto port = f->GetPlcPort();
    return port && port->IsConnected();
}

// Losing activation changes nothing; the window activated next hides the bars it does not own. A
// bar of this window is shown only if the frame has it marked as wanted and it is not visible yet.
void CWordTableView::OnActivateView(bool activate)
{
    auto* f = MainFrame();
    if (!activate || f == nullptr)
        return;
    for (std::uint32_t id : OtherToolBars())
        f->ShowToolBar(id, false);
    for (std::uint32_t id : OwnToolBars())
        if (f->ToolBarWanted(id) != 0 && !f->IsToolBarVisible(id))
            f->ShowToolBar(id, true);
}

void CWordTableView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    auto* f = MainFrame();
    // Null when no widget of the application has the focus, for example after switching to another
    // program; the tool bars then stay.
    QWidget* to = QApplication::focusWidget();
    if (f == nullptr || to == nullptr)
        return;
    for (std::uint32_t id : OwnToolBars()) {
        QToolBar* bar = f->GetToolBar(id);
        if (bar != nullptr && (to == bar || bar->isAncestorOf(to))) {
            f->ShowToolBar(id, false);
            f->ToolBarWanted(id) = 0;
        }
    }
}

// Takes the surplus of the viewport off the window, so frame and scroll bars keep their size. With
// 80 characters of 10 pixels and a viewport 1000 wide, the window loses 200. The minimum with the
// present size rules out growth.
void CWordTableView::ShrinkFrame(int chars)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub == nullptr || sub->isMaximized())
        return;
    const QSize client = viewport()->size();
    const int w = std::min(chars * cw_, client.width());
    const int h = std::min(1200, client.height());
    sub->resize(sub->width() - (client.width() - w), sub->height() - (client.height() - h));
}

// The vertical scroll bar counts in rows, and its value is the only record of the first visible
// row.
int CWordTableView::FirstRow() const { return verticalScrollBar()->value(); }

void CWordTableView::LayoutScrollBars(int width)
{
    // One line is taken off for the header. A viewport of 230 pixels with lines of 22 holds 10
    // lines, so 9 rows; 100 rows then scroll up to first row 91. A very low viewport gives 0 or
    // -1, hence the floor of 1 below.
    rowsPerPage_ = viewport()->height() / lineHeight_ - 1;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, RowCount() - std::max(rowsPerPage_, 1)));
    v->setPageStep(std::max(rowsPerPage_, 1));
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    // The horizontal bar counts in pixels, unlike the vertical one, with one character as its
    // step.
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(cw_);
}

// Clamps both coordinates, so callers may pass positions beyond the edges; an empty table puts the
// row at 0. It neither scrolls nor repaints: that is left to the caller.
void CWordTableView::SetCursor(int column, int row)
{
    cursorColumn_ = std::clamp(column, 0, LastColumn());
    const int rows = RowCount();
    cursorRow_ = rows > 0 ? std::clamp(row, 0, rows - 1) : 0;
}

// The scroll bar clamps the value to its range, so a row before the start or past the end is
// allowed.
void CWordTableView::ScrollToRow(int row) { verticalScrollBar()->setValue(row); }

// True only for a cell wholly in view: a row cut off at the bottom edge does not count, nor does a
// cell cut at either side.
bool CWordTableView::IsCursorVisible() const
{
    const int first = FirstRow();
    if (cursorRow_ < first || cursorRow_ >= first + rowsPerPage_)
        return false;
    const CellSpan s = CellOf(cursorColumn_);
    const int hx = horizontalScrollBar()->value();
    return s.left >= hx && s.right <= hx + viewport()->width();
}

// Scrolls no further than needed: a cursor above becomes the first row, one below the last full
// row. With 9 rows a page and the cursor on row 20, the first row becomes 12. With fullyLeft the
// column is ignored and the table goes to its left edge.
void CWordTableView::ScrollToCursor(bool fullyLeft)
{
    const int first = FirstRow();
    if (cursorRow_ < first)
        ScrollToRow(cursorRow_);
    else if (cursorRow_ >= first + rowsPerPage_)
        ScrollToRow(std::max(0, cursorRow_ + 1 - rowsPerPage_));
    QScrollBar* h = horizontalScrollBar();
    if (fullyLeft) {
        h->setValue(0);
        return;
    }
    const CellSpan s = CellOf(cursorColumn_);
    if (s.left < h->value())
        h->setValue(s.left + ScrollCorrection());
    else if (s.right > h->value() + viewport()->width())
        h->setValue(s.right - viewport()->width() + ScrollCorrection());
}

void CWordTableView::DrawText(QPainter& p, int x, int y, std::string_view s) const
{
    const int baseline = y + p.fontMetrics().ascent();
    // Each byte is one Latin-1 character with its own x; spaces only advance the position.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != ' ')
            p.drawText(x + static_cast<int>(i) * cw_, baseline, QString(QLatin1Char(s[i])));
}

void CWordTableView::DrawHeader(QPainter& p, int x, int y, std::string_view head) const
{
    DrawText(p, x, y, head);
    DrawText(p, x + static_cast<int>(head.size()) * cw_ + cw_ / 2, y, "HEX");
}

// Each bit takes two character widths, the marker's and the lamp's, and column c shows bit 15 - c:
// the word 0x8001 lights columns 0 and 15. A cursorColumn outside 0 to 15 draws no marker. A
// reserved word shows crosses whatever its bits.
void CWordTableView::DrawLamps(QPainter& p, int x, int y, std::uint16_t word, int cursorColumn, bool reserved) const
{
    for (int c = 0; c < 16; ++c) {
        const int cx = x + 2 * cw_ * c;
        if (c == cursorColumn) {
            QPolygon tri;
            tri << QPoint(cx + 1, y + lineHeight_ / 4) << QPoint(cx + cw_ - 1, y + lineHeight_ / 2)
                << QPoint(cx + 1, y + 3 * lineHeight_ / 4);
            p.setBrush(Qt::black);
            p.drawPolygon(tri);
        }
        const QRect box(cx + cw_, y + lineHeight_ / 4, cw_ - 2, lineHeight_ / 2);
        // The marker leaves a black brush behind, which would fill an unlit lamp.
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (reserved) {
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
        } else if ((word >> (15 - c)) & 1) {
            p.fillRect(box, Qt::black);
        }
    }
}

// Exclusive-or with white flips what is already drawn, so the cell's content must be painted
// before this. The normal mode is put back for whatever the same painter draws next.
void CWordTableView::Invert(QPainter& p, int x, int y, int width) const
{
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(x, y, width, lineHeight_, Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CWordTableView::paintEvent(QPaintEvent* event)
{
    // Runs before any position is read, because it may change the layout that the rows below are
    // worked out from.
    BeforePaint();
    QPainter p(viewport());
    const QRect r = event->rect();
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    const int first = FirstRow();
    // One more than the full rows, for the row cut off at the bottom edge.
    const int end = first + rowsPerPage_ + 1;
    // Only the rows the region touches: a read that changed one word
    // repaints one line.
    const int from = first + std::max(0, r.top() / lineHeight_ - 1);
    const int to = std::min(end, first + r.bottom() / lineHeight_ + 1);
    PaintTable(p, -horizontalScrollBar()->value(), first, from, std::max(from, to), r.top() < lineHeight_);
    // Must follow PaintTable, as it records the image as being on screen. It gets the region, not
    // its bounding rectangle, because only the region is really repainted.
    NoteDrawn(event->region(), first, from, to);
    ++paints_;
    paintPending_ = false;
    rowsLastPainted_ = std::max(0, to - from);
    sincePaint_.restart();
}

// Works out a target that may lie outside the table and leaves the clamping to SetCursor: Ctrl+Up
// from row 2 asks for -2 and lands on 0. Left in column 0 also scrolls to the left edge.
bool CWordTableView::NavigationKey(int key, bool ctrl)
{
    // Read before the cursor moves: if it was in view, paging scrolls the table by the same step
    // and the cursor keeps its place on screen; if not, the table scrolls just enough to show it.
    const bool wasVisible = IsCursorVisible();
    int col = cursorColumn_;
    int row = cursorRow_;
    bool fullyLeft = false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int step = key == Qt::Key_PageUp ? -rowsPerPage_ : rowsPerPage_;
        SetCursor(col, row + step);
        if (wasVisible)
            ScrollToRow(FirstRow() + step);
        else
            ScrollToCursor(false);
        viewport()->update();
        return true;
    }
    case Qt::Key_End:
        col = LastColumn();
        if (ctrl)
            row = RowCount() - 1;
        break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl)
            row = 0;
        fullyLeft = true;
        break;
    case Qt::Key_Left:
        if (col == 0)
            fullyLeft = true;
        col -= ctrl ? 2 : 1;
        break;
    case Qt::Key_Right: col += ctrl ? 2 : 1; break;
    case Qt::Key_Up: row -= ctrl ? 4 : 1; break;
    case Qt::Key_Down: row += ctrl ? 4 : 1; break;
    default: return false;
    }
    SetCursor(col, row);
    if (fullyLeft) {
        if (!(IsCursorVisible() && horizontalScrollBar()->value() == 0))
            ScrollToCursor(true);
    } else if (!IsCursorVisible()) {
        ScrollToCursor(false);
    }
    viewport()->update();
    return true;
}

// Turns a viewport point into a cell. With lines of 22, y = 70 is 48 below the header, so row
// first + 2. A point below the last row selects the last row, as SetCursor clamps. The status is
// reset even when the click hits nothing.
bool CWordTableView::MoveCursorTo(QPoint at)
{
    StatusIdle();
    const int column = HitTest(at.x() + horizontalScrollBar()->value());
    if (column < 0 || at.y() <= lineHeight_)
        return false;
    SetCursor(column, (at.y() - lineHeight_) / lineHeight_ + FirstRow());
    if (!IsCursorVisible())
        ScrollToCursor(false);
    viewport()->update();
    return true;
}

// Returns true for its own keys even when the command is disabled or Shift is missing, so the
// caller takes them as handled.
bool CWordTableView::EditingKey(int key, bool shift)
{
    switch (key) {
    case Qt::Key_Insert:
        if (shift && CanSetReset())
            OnEditSet();
        return true;
    case Qt::Key_Delete:
        if (shift && CanSetReset())
            OnEditReset();
        return true;
    case Qt::Key_Space:
        if (CanSetReset())
            OnEditSetReset();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CanChangeData())
            OnEditChangeData();
        return true;
    default: return false;
    }
}

void CWordTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !MoveCursorTo(event->position().toPoint()))
        return;
    if (CanSetReset())
        OnEditSetReset();
    else if (CanChangeData())
        OnEditChangeData();
}

void CWordTableView::contextMenuEvent(QContextMenuEvent* event)
{
    (void)MoveCursorTo(event->pos());
    QMenu menu(this);
    QAction* set = menu.addAction(platform::UiText(66770), this, [this] { OnEditSet(); });
    QAction* reset = menu.addAction(platform::UiText(66771), this, [this] { OnEditReset(); });
    QAction* toggle = menu.addAction(platform::UiText(66772), this, [this] { OnEditSetReset(); });
    menu.addSeparator();
    QAction* change = menu.addAction(platform::UiText(66773), this, [this] { OnEditChangeData(); });
    menu.addSeparator();
    QAction* transfer = menu.addAction(platform::UiText(66774), this, [this] { OnFileTransfer(); });
    // Asked after the cursor has moved, so the entries suit the clicked cell. A click that hits no
    // cell leaves the cursor, and the menu then applies to where it was.
    const bool bits = CanSetReset();
    for (QAction* a : {set, reset, toggle})
        a->setEnabled(bits);
    change->setEnabled(CanChangeData());
    transfer->setEnabled(CanTransfer());
    menu.exec(event->globalPos() + QPoint(15, 10));
}

void CWordTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    (void)MoveCursorTo(event->position().toPoint());
}

void CWordTableView::wheelEvent(QWheelEvent* event)
{
    const int notches = wheel_.Add(event->angleDelta().y());
    // Two rows a notch; turning the wheel away from the user counts positive and moves towards the
    // first row.
    if (notches != 0)
        ScrollToRow(FirstRow() - 2 * notches);
    viewport()->update();
    event->accept();
}

// The header stays at y = 0 while the rows move, so everything is repainted instead of shifting
// the pixels.
void CWordTableView::scrollContentsBy(int, int) { viewport()->update(); }

void CWordTableView::NoteDrawn(const QRegion& region, int first, int from, int to)
{
    const auto image = ShownImage();
    // An image of another size makes every earlier entry meaningless. kUnknown is -1, which equals
    // no byte, so the next read treats such bytes as changed.
    if (drawn_.size() != image.size())
        drawn_.assign(image.size(), kUnknown);
    const QRegion visible = viewport()->visibleRegion();
    for (int row = from; row < to; ++row) {
        const QRegion band = visible.intersected(QRect(0, (row - first + 1) * lineHeight_, viewport()->width(), lineHeight_));
        // A row the paint did not reach keeps what it showed.
        if (!band.intersects(region))
            continue;
        // Judged on the visible part of the row only. If some of that part was not repainted, it
        // may still show older values, so its bytes become unknown instead of being taken as
        // drawn.
        const bool whole = band.subtracted(region).isEmpty();
        const auto [at, n] = RowBytes(row);
        for (std::size_t i = at; i < at + n && i < image.size(); ++i)
            drawn_[i] = whole ? image[i] : kUnknown;
    }
}

void CWordTableView::StoreRead(std::uint8_t* image, std::size_t imageSize, std::size_t at, const std::uint8_t* data,
                               std::size_t n)
{
    if (at >= imageSize)
        return;
    // Data running past the image is cut: 8 bytes at 96 into an image of 100 store 4.
    n = std::min(n, imageSize - at);
    std::copy_n(data, n, image + at);
    if (drawn_.size() != imageSize)
        drawn_.assign(imageSize, kUnknown);
    // Starting at n, firstChange doubles as the sign that nothing differs. Changes at offsets 2
    // and 9 mark every row from the first byte's to the second's, those between included.
    std::size_t firstChange = n;
    std::size_t lastChange = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (drawn_[at + i] != data[i]) {
            firstChange = std::min(firstChange, i);
            lastChange = i;
        }
    }
    if (firstChange == n)
        return;
    RowsChanged(RowOfByte(at + firstChange), RowOfByte(at + lastChange) + 1);
}

void CWordTableView::RowsChanged(int from, int end)
{
    if (end <= from)
        return;
    const QRect rows(0, from, 1, end - from);
    // The rectangle serves as a row interval, and uniting fills gaps: rows 3 and 10 together cover
    // 3 to 10.
    pendingRows_ = pendingRows_.isNull() ? rows : pendingRows_.united(rows);
    if (paintPending_) {
        FlushChangedRows();
        return;
    }
    if (repaintTimer_.isActive())
        return;
    // Waits out the rest of the frame: 5 ms after a paint the timer gets 11, and after 16 ms or
    // more it gets 0 and fires on the next turn of the event loop.
    repaintTimer_.start(std::max<int>(0, kFrameMs - static_cast<int>(sincePaint_.elapsed())));
}

// Cuts the gathered rows to those in view and hands them to the viewport. Rows out of view are
// simply dropped, since scrolling repaints from the image anyway. With first row 10 and lines of
// 22, row 12 starts at y = 66, the header included.
void CWordTableView::FlushChangedRows()
{
    if (pendingRows_.isNull())
        return;
    const int first = FirstRow();
    const int from = std::max(pendingRows_.top(), first);
    const int end = std::min(pendingRows_.top() + pendingRows_.height(), first + rowsPerPage_ + 1);
    pendingRows_ = {};
    if (end <= from)
        return;
    viewport()->update(0, (from - first + 1) * lineHeight_, viewport()->width(), (end - from) * lineHeight_);
    // Stays set until paintEvent clears it; meanwhile RowsChanged adds its rows to this paint
    // without using the timer.
    paintPending_ = true;
}

} // namespace korveld::tables::qt
