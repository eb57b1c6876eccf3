/*
 * Shows the cells held in cells_ through a scrolling table and three panes laid over its header
 * room: fixed rows, fixed columns and the corner where they meet. All four views share one
 * GridModel. Setters write to cells_ first and then bring the views up to date, while keys and
 * mouse go the other way, mostly through currentChanged. Two flags steer that function: syncing_
 * means the code itself moves the view's current cell, and extending_ means the user is stretching
 * a selection whose starting cell must stay.
 */
#include "platform/qt/CGridCtrl.h"

#include "platform/CodePage.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace korveld::platform {

namespace {

// Presents the cells to the views without copying them. It holds references, so a change in cells_
// reaches the views reliably only when Reset() makes them read again.
class GridModel final : public QAbstractTableModel {
public:
    GridModel(const GridCells& cells, const CGridCtrl& grid, QObject* parent)
        : QAbstractTableModel(parent), cells_(cells), grid_(grid)
    {
    }
    // A table has no child items, so a valid parent has no rows and, below, no columns.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cells_.Rows(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cells_.Cols(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // In code page mode the stored bytes are converted to UTF-8 first; otherwise they are
            // taken as UTF-8 already.
            if (grid_.CodePageTexts())
                return QString::fromStdString(ToUtf8(cells_.TextMatrix(r, c)));
            return QString::fromStdString(cells_.TextMatrix(r, c));
        case Qt::BackgroundRole: return grid_.ColorOf(cells_.EffectiveBackColor(r, c));
        case Qt::TextAlignmentRole: {
            // A cell in a fixed row or a fixed column takes the column's fixed alignment. Whatever
            // is not kAlignCenter is drawn at the left.
            const bool fixed = r < cells_.FixedRows() || c < cells_.FixedCols();
            const int a = fixed ? cells_.FixedAlignment(c) : cells_.ColAlignment(c);
            return QVariant::fromValue(Qt::Alignment(
                (a == GridCells::kAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
        }
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Fixed cells stay enabled, so they are not drawn greyed, but cannot be selected.
        if (index.row() < cells_.FixedRows() || index.column() < cells_.FixedCols())
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    // A reset makes the attached views drop their current index and selection, which is why
    // Refresh ends with SyncCurrent.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const GridCells& cells_;
    const CGridCtrl& grid_;
};

void Adopt(QScrollBar* mine, const QScrollBar* theirs)
{
    // The range goes first because setValue clamps to it: with an old range of 0 to 10, a value of
    // 30 would stop at 10.
    mine->setRange(theirs->minimum(), theirs->maximum());
    mine->setValue(theirs->value());
}

} // namespace

// A display-only view over part of the table's header room. It takes no focus, selection or mouse
// clicks, and its scroll bars are hidden but still hold the position that Follow() copies from the
// table.
class CGridCtrl::FixedPane final : public QTableView {
public:
    // A pane follows the table's scrolling down its rows, along its columns, or not at all.
    FixedPane(CGridCtrl& grid, QAbstractTableModel* model, bool followsRows, bool followsCols)
        : QTableView(&grid), grid_(grid), followsRows_(followsRows), followsCols_(followsCols)
    {
        setModel(model);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        // Lifts the style's lower limit on section sizes, so that narrow columns and low rows can
        // take their exact pixel size.
        horizontalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setMinimumSectionSize(0);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Must match the table's scroll mode: Follow() copies raw bar values, and these count rows
        // or columns only when scrolling goes per item.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setWordWrap(false);
        // Stays hidden until LayoutPanes finds that there are fixed cells to show.
        hide();
    }

    void Follow()
    {
        if (followsRows_)
            Adopt(verticalScrollBar(), grid_.verticalScrollBar());
        if (followsCols_)
            Adopt(horizontalScrollBar(), grid_.horizontalScrollBar());
    }

protected:
    // The base class works out bar ranges from this pane's own size, so the table's values are
    // copied again after it.
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        Follow();
    }
    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Wheel:
            // The wheel over a heading scrolls the table.
            QCoreApplication::sendEvent(grid_.viewport(), event);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // A heading is no cell to work on.
            return true;
        default: return QTableView::viewportEvent(event);
        }
    }

private:
    CGridCtrl& grid_;
    bool followsRows_;
    bool followsCols_;
};

// Packs the modifiers into bits for the signals: Shift 1, Ctrl 2, Alt 4, so Ctrl+Alt gives 6.
int GridShiftState(Qt::KeyboardModifiers m)
{
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

// The pane of fixed rows moves sideways with the columns, the pane of fixed columns moves down
// with the rows, and the corner never moves. Refresh comes last because it needs the model and all
// three panes.
CGridCtrl::CGridCtrl(QWidget* parent)
    : QTableView(parent), model_(new GridModel(cells_, *this, this)),
      fixedRows_(new FixedPane(*this, model_, false, true)), fixedCols_(new FixedPane(*this, model_, true, false)),
      corner_(new FixedPane(*this, model_, false, false))
{
    setModel(model_);
    setFont(FormFont(QStringLiteral("Courier New")));
    fixedRows_->setObjectName(QStringLiteral("fixedRows"));
    fixedCols_->setObjectName(QStringLiteral("fixedCols"));
    corner_->setObjectName(QStringLiteral("fixedCorner"));
    // The headers only keep the room where the fixed panes sit.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // The user cannot drag the sections, so their sizes come from ApplySizes alone.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setCornerButtonEnabled(false);
    // Range changes are followed as well as values, so the panes keep the table's limits even when
    // its position stays the same.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] { FollowScroll(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this] { FollowScroll(); });
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    Refresh();
}

CGridCtrl::~CGridCtrl() = default;

QFont CGridCtrl::FormFont(const QString& face)
{
    QFont font(face);
    font.setPointSize(9);
    // The hint makes Qt look for a typewriter face when the named one is not installed.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Turns a stored colour into a Qt one. With kGridSystemColor set, the low byte picks a palette
// role, read anew on each call so that a palette change takes effect; an unlisted index gives the
// window colour. Otherwise the value holds red in its low byte, then green, then blue: 0xFF8000
// becomes red 0, green 128, blue 255.
QColor CGridCtrl::ColorOf(GridColor c) const
{
    if ((c & kGridSystemColor) != 0) {
        const QPalette& p = palette();
        switch (c & 0xFF) {
        case 15: return p.color(QPalette::Button);        // button face
        case 5: return p.color(QPalette::Base);           // window
        case 8: return p.color(QPalette::Text);           // window text
        case 13: return p.color(QPalette::Highlight);     // highlight
        case 14: return p.color(QPalette::HighlightedText);
        case 16: return p.color(QPalette::Mid);           // button shadow
        case 18: return p.color(QPalette::ButtonText);
        default: return p.color(QPalette::Window);
        }
    }
    if (c == kGridColorDefault)
        return palette().color(QPalette::Base);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Brings all views in line with cells_ after a change of content or shape. While syncing_ is set,
// currentChanged ignores what the views report, so the reset cannot overwrite the current cell in
// cells_.
void CGridCtrl::Refresh()
{
    syncing_ = true;
    static_cast<GridModel*>(model_)->Reset();
    ApplySizes();
    ApplySpans();
    syncing_ = false;
    // Called after the flag is cleared, because SyncCurrent sets and clears the same plain flag
    // itself; it restores the current cell the reset dropped.
    SyncCurrent();
}

// Widens columns in cells_ itself until their fixed-row texts fit, and never narrows one. With a
// focus margin of 2 the margins are 2 * 3 + 2 = 8 pixels, so a text 61.3 pixels wide needs 62 + 8
// = 70, and a column of 64 grows to 70.
void CGridCtrl::FitHeadings()
{
    if (cells_.FixedRows() == 0)
        return;
    const QFontMetricsF fm(font());
    // The item's text margins on both sides, the grid line, and a pixel for
    // the fractions the text is laid out with.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    for (int c = 0; c < cells_.Cols(); ++c) {
        const int w = cells_.ColWidthPixels(c);
        // Width 0 means a hidden column; widening it would bring it back.
        if (w == 0)
            continue;
        int need = 0;
        for (int r = 0; r < cells_.FixedRows(); ++r) {
            const std::string& t = cells_.TextMatrix(r, c);
            if (t.empty())
                continue;
            // A heading merged across columns has the room of them all.
            if (cells_.MergeCells() != GridCells::kMergeNever && cells_.MergeRow(r) &&
                ((c > 0 && cells_.TextMatrix(r, c - 1) == t) || (c + 1 < cells_.Cols() && cells_.TextMatrix(r, c + 1) == t)))
                continue;
            const QString shown = codePageTexts_ ? QString::fromStdString(ToUtf8(t)) : QString::fromStdString(t);
            need = std::max(need, static_cast<int>(std::ceil(fm.horizontalAdvance(shown))) + margins);
        }
        if (need > w)
            cells_.SetColWidth(c, need * GridCells::kTwipsPerPixel);
    }
}

// Gives the four views their row and column sizes and sums the fixed ones for LayoutPanes. With
// one fixed row and one fixed column, the table hides row 0 and column 0, fixedRows_ hides column
// 0 and fixedCols_ hides row 0, so each cell shows in one view only.
void CGridCtrl::ApplySizes()
{
    // A column is never narrower than its heading: a cut heading ("Addre...")
    // names nothing.
    FitHeadings();
    const int fixedRows = cells_.FixedRows();
    const int fixedCols = cells_.FixedCols();
    // The table shows the scrolling cells only; the panes show the fixed ones
    // and, along the table, the cells beside them.
    fixedWidth_ = 0;
    for (int c = 0; c < cells_.Cols(); ++c) {
        const int w = cells_.ColWidthPixels(c);
        if (c < fixedCols)
            fixedWidth_ += w;
        QTableView* views[] = {this, fixedRows_, fixedCols_, corner_};
        for (QTableView* v : views) {
            // These two panes are exactly as wide as the fixed columns, so the columns after those
            // fall outside them and need no sizing.
            const bool beside = v == fixedCols_ || v == corner_;
            if (beside && (fixedCols == 0 || c >= fixedCols))
                continue;
            if (!beside && v != this && fixedRows == 0)
                continue;
            v->setColumnHidden(c, w == 0 || (!beside && c < fixedCols));
            // A hidden column reports width 0, so its size is left alone; sizes that already match
            // are skipped to spare the view a new layout.
            if (w > 0 && v->columnWidth(c) != w)
                v->setColumnWidth(c, w);
        }
    }
    // Rows of the usual height take the header's default, so that a grid of
    // many thousand rows is shown without sizing each row on its own.
    const int usual = (GridCells::kDefaultRowHeight + GridCells::kTwipsPerPixel - 1) / GridCells::kTwipsPerPixel;
    fixedHeight_ = 0;
    for (QTableView* v : {static_cast<QTableView*>(this), static_cast<QTableView*>(fixedRows_),
                          static_cast<QTableView*>(fixedCols_), static_cast<QTableView*>(corner_)}) {
        const bool above = v == fixedRows_ || v == corner_;
        if ((above && fixedRows == 0) || (v == fixedCols_ && fixedCols == 0) || (v == corner_ && fixedCols == 0))
            continue;
        QHeaderView* rows = v->verticalHeader();
        if (rows->defaultSectionSize() != usual)
            rows->setDefaultSectionSize(usual);
        // The panes above the table need only the fixed rows sized; further rows lie below their
        // edge.
        const int last = above ? fixedRows : cells_.Rows();
        for (int r = 0; r < last; ++r) {
            const int h = cells_.RowHeightPixels(r);
            // Summed in the table's own pass only, or the height would be counted once for each
            // view.
            if (v == this && r < fixedRows)
                fixedHeight_ += h;
            const bool hidden = h == 0 || (!above && r < fixedRows);
            // Compared before setting, as on a long grid most calls would change nothing and still
            // cost header work.
            if (v->isRowHidden(r) != hidden)
                v->setRowHidden(r, hidden);
            if (h > 0 && rows->sectionSize(r) != h)
                v->setRowHeight(r, h);
        }
    }
    // The headers keep the panes' room beside the scrolling cells.
    horizontalHeader()->setFixedHeight(fixedHeight_);
    horizontalHeader()->setVisible(fixedHeight_ > 0);
    verticalHeader()->setFixedWidth(fixedWidth_);
    verticalHeader()->setVisible(fixedWidth_ > 0);
    LayoutPanes();
}

// Places the panes around the viewport, in the room the headers keep. With the viewport at (41,
// 21), a fixed width of 40 and a fixed height of 20, the corner goes to (1, 1), the fixed rows to
// (41, 1) and the fixed columns to (1, 21).
void CGridCtrl::LayoutPanes()
{
    const QRect port = viewport()->geometry();
    const int top = fixedHeight_;
    const int left = fixedWidth_;
    fixedRows_->setGeometry(port.left(), port.top() - top, port.width(), top);
    fixedCols_->setGeometry(port.left() - left, port.top(), left, port.height());
    corner_->setGeometry(port.left() - left, port.top() - top, left, top);
    fixedRows_->setVisible(top > 0);
    fixedCols_->setVisible(left > 0);
    corner_->setVisible(top > 0 && left > 0);
    // The panes share their parent with the headers and the viewport, so they have to be raised to
    // lie on top.
    for (FixedPane* p : {fixedRows_, fixedCols_, corner_})
        p->raise();
    FollowScroll();
}

void CGridCtrl::FollowScroll()
{
    fixedRows_->Follow();
    fixedCols_->Follow();
}

// The base class positions the viewport, so it must run before LayoutPanes reads the viewport's
// place.
void CGridCtrl::updateGeometries()
{
    QTableView::updateGeometries();
    LayoutPanes();
}

void CGridCtrl::ApplySpans()
{
    clearSpans();
    fixedRows_->clearSpans();
    fixedCols_->clearSpans();
    corner_->clearSpans();
    const int fr = cells_.FixedRows();
    const int fc = cells_.FixedCols();
    // A merge across the fixed edge is shown in each part on its side.
    for (const GridSpan& s : cells_.ComputeSpans()) {
        // Ends are exclusive, and clamping puts the split inside the span. With one fixed row and
        // one fixed column, a merge of rows 0 to 2 in column 2 splits at row 1: fixedRows_ gets a
        // single cell, which needs no span, and the table gets rows 1 and 2 as setSpan(1, 2, 2,
        // 1). Parts that come out empty are skipped.
        const int rowSplit = std::clamp(fr, s.row, s.row + s.rows);
        const int colSplit = std::clamp(fc, s.col, s.col + s.cols);
        const struct {
            QTableView* view;
            int r0, r1, c0, c1;
        } parts[] = {{corner_, s.row, rowSplit, s.col, colSplit},
                     {fixedRows_, s.row, rowSplit, colSplit, s.col + s.cols},
                     {fixedCols_, rowSplit, s.row + s.rows, s.col, colSplit},
                     {this, rowSplit, s.row + s.rows, colSplit, s.col + s.cols}};
        for (const auto& p : parts)
            if (p.r1 - p.r0 >= 1 && p.c1 - p.c0 >= 1 && (p.r1 - p.r0) * (p.c1 - p.c0) > 1)
                p.view->setSpan(p.r0, p.c0, p.r1 - p.r0, p.c1 - p.c0);
    }
}

// Moves the view to the current cell of cells_. As syncing_ is set, currentChanged writes nothing
// back and emits no signals, so moves made by code are silent.
void CGridCtrl::SyncCurrent()
{
    if (cells_.Rows() == 0 || cells_.Cols() == 0)
        return;
    syncing_ = true;
    setCurrentIndex(model_->index(cells_.Row(), cells_.Col()));
    syncing_ = false;
    // Setting the current index leaves just that cell selected, so the range has to be selected
    // again.
    if (rangeSelection_)
        SyncSelection();
}

// Selects the rectangle between the current cell and the far corner, whichever way it was drawn,
// without the fixed cells. With one fixed row and column, a current cell (3, 2) and a corner (1,
// 0) give rows 1 to 3 and columns 1 to 2. If it lies wholly in fixed cells, the start passes the
// end and the selection is cleared. The view's current index is not moved.
void CGridCtrl::SyncSelection()
{
    QItemSelectionModel* sel = selectionModel();
    if (sel == nullptr || cells_.Rows() == 0 || cells_.Cols() == 0)
        return;
    const int r0 = std::max(std::min(cells_.Row(), cells_.RowSel()), cells_.FixedRows());
    const int r1 = std::max(cells_.Row(), cells_.RowSel());
    const int c0 = std::max(std::min(cells_.Col(), cells_.ColSel()), cells_.FixedCols());
    const int c1 = std::max(cells_.Col(), cells_.ColSel());
    syncing_ = true;
    if (r0 <= r1 && c0 <= c1)
        sel->select(QItemSelection(model_->index(r0, c0), model_->index(r1, c1)), QItemSelectionModel::ClearAndSelect);
    else
        sel->clearSelection();
    syncing_ = false;
}

// Changes only how the view selects; a range already in cells_ shows at the next sync.
void CGridCtrl::SetRangeSelection(bool on)
{
    rangeSelection_ = on;
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

// The range is stored in either mode but shown only when range selection is on.
void CGridCtrl::SetRowSel(int row)
{
    cells_.SetRowSel(row);
    if (rangeSelection_)
        SyncSelection();
}

void CGridCtrl::SetColSel(int col)
{
    cells_.SetColSel(col);
    if (rangeSelection_)
        SyncSelection();
}

void CGridCtrl::SetRows(int n)
{
    cells_.SetRows(n);
    Refresh();
}

void CGridCtrl::SetCols(int n)
{
    cells_.SetCols(n);
    Refresh();
}

void CGridCtrl::SetFixedRows(int n)
{
    cells_.SetFixedRows(n);
    Refresh();
}

void CGridCtrl::SetFixedCols(int n)
{
    cells_.SetFixedCols(n);
    Refresh();
}

void CGridCtrl::SetTextMatrix(int row, int col, const std::string& text)
{
    cells_.SetTextMatrix(row, col, text);
    Refresh();
}

void CGridCtrl::SetTextArray(int index, const std::string& text)
{
    cells_.SetTextArray(index, text);
    Refresh();
}

// Needs no Refresh, since only the position changes.
void CGridCtrl::SetRow(int row)
{
    cells_.SetRow(row);
    SyncCurrent();
}

void CGridCtrl::SetCol(int col)
{
    cells_.SetCol(col);
    SyncCurrent();
}

// A width smaller than the heading needs does not last: ApplySizes widens the column again.
void CGridCtrl::SetColWidth(int col, int twips)
{
    cells_.SetColWidth(col, twips);
    ApplySizes();
}

void CGridCtrl::SetGridLines(int style)
{
    for (QTableView* v : {static_cast<QTableView*>(this), static_cast<QTableView*>(fixedRows_),
                          static_cast<QTableView*>(fixedCols_), static_cast<QTableView*>(corner_)})
        v->setShowGrid(style != 0);
}

// Scrolling by whole rows (columns) counts the shown ones only.
void CGridCtrl::SetTopRow(int row)
{
    // With one fixed row and row 3 hidden, asking for row 5 counts rows 1, 2 and 4 and scrolls by
    // 3. The bar clamps the value, so a row near the end may not reach the top.
    int steps = 0;
    for (int r = cells_.FixedRows(); r < std::min(row, cells_.Rows()); ++r)
        steps += isRowHidden(r) ? 0 : 1;
    verticalScrollBar()->setValue(steps);
}

void CGridCtrl::SetLeftCol(int col)
{
    int steps = 0;
    for (int c = cells_.FixedCols(); c < std::min(col, cells_.Cols()); ++c)
        steps += isColumnHidden(c) ? 0 : 1;
    horizontalScrollBar()->setValue(steps);
}

int CGridCtrl::TopRow() const
{
    // rowAt gives -1 when no row lies at the top edge, as in an empty grid; the first row after
    // the fixed ones stands in.
    const int r = rowAt(0);
    return r < 0 ? cells_.FixedRows() : std::max(r, cells_.FixedRows());
}

int CGridCtrl::LeftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? cells_.FixedCols() : std::max(c, cells_.FixedCols());
}

int CGridCtrl::BottomRow() const
{
    // The viewport leaves out the fixed rows, so their height is added back for the whole grid's
    // height.
    return cells_.BottomRow(TopRow(), viewport()->height() + fixedHeight_);
}

int CGridCtrl::RightCol() const
{
    return cells_.RightCol(LeftCol(), viewport()->width() + fixedWidth_);
}

// Width for all columns, with room for a vertical scroll bar whether it shows or not. std::clamp
// needs its upper bound at or above the lower one, so a maximum of 200 under a minimum of 300
// gives 300.
int CGridCtrl::FitWidth(int minimum, int maximum) const
{
    const int frame = 2 * frameWidth() + (showGrid() ? 1 : 0);
    const int scroll = verticalScrollBar()->sizeHint().width();
    return std::clamp(cells_.TotalWidthPixels() + frame + scroll, minimum, std::max(minimum, maximum));
}

// Handlers of KeyDown get a pointer to the key and may replace it, or set it to 0 to swallow the
// press. The base class then moves the current cell, which reaches cells_ through currentChanged
// while extending_ is in force.
void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    emit KeyDown(&key, GridShiftState(event->modifiers()));
    if (key == 0)
        return;
    // Shift with a cursor key moves the far corner of the selection only.
    extending_ = rangeSelection_ && event->modifiers().testFlag(Qt::ShiftModifier);
    // Runs on both ways out below, after the base class has handled the key. A modifier pressed
    // alone must not collapse the range, or pressing Shift to stretch a selection would first
    // destroy it.
    struct Reset {
        CGridCtrl& grid;
        bool extending;
        ~Reset()
        {
            grid.extending_ = false;
            if (!extending)
                grid.CollapseOntoCurrent();
        }
    } reset{*this, extending_ || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                       key == Qt::Key_Meta};
    // QKeyEvent keeps its key fixed, so a replaced key travels in a new event.
    if (key != event->key()) {
        QKeyEvent changed(event->type(), key, event->modifiers(), event->text());
        QTableView::keyPressEvent(&changed);
        return;
    }
    QTableView::keyPressEvent(event);
}

void CGridCtrl::keyReleaseEvent(QKeyEvent* event)
{
    int key = event->key();
    // Only 0 has an effect here; with another value the original event goes on.
    emit KeyUp(&key, GridShiftState(event->modifiers()));
    if (key != 0)
        QTableView::keyReleaseEvent(event);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    // A press starts a selection at its cell; with Shift it stretches the one there is.
    extending_ = rangeSelection_ && event->modifiers().testFlag(Qt::ShiftModifier);
    // A copy, because extending_ has to be cleared before CollapseOntoCurrent is reached.
    const bool extending = extending_;
    QTableView::mousePressEvent(event);
    extending_ = false;
    if (!extending)
        CollapseOntoCurrent();
}

// Covers the cases where currentChanged stays silent or returns early. After stretching from (2,
// 1) to (5, 3) the view is already at (5, 3) while cells_ is still at (2, 1), so a plain click on
// (5, 3) reports no change; it is caught here, and the current cell moves to (5, 3).
void CGridCtrl::CollapseOntoCurrent()
{
    // After a stretched selection the view's current cell is its far corner:
    // a plain click or key there starts afresh from that cell.
    const QModelIndex idx = currentIndex();
    if (!rangeSelection_ || !idx.isValid() || syncing_)
        return;
    const int r = idx.row(), c = idx.column();
    if (cells_.Row() == r && cells_.Col() == c && cells_.RowSel() == r && cells_.ColSel() == c)
        return;
    // Signals go out only if the current cell itself moves; a range that shrinks back to its
    // starting cell emits none.
    const bool moved = cells_.Row() != r || cells_.Col() != c;
    if (moved)
        emit SelChange();
    cells_.SetRow(r);
    cells_.SetCol(c);
    if (moved)
        emit RowColChange();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // In range mode a drag with the left button stretches the selection from the pressed cell.
    extending_ = rangeSelection_ && event->buttons().testFlag(Qt::LeftButton);
    QTableView::mouseMoveEvent(event);
    extending_ = false;
    const QPointF p = event->position();
    // The mask keeps the left (1), right (2) and middle (4) buttons and drops the extra ones.
    emit MouseMove(static_cast<int>(event->buttons().toInt() & 7), GridShiftState(event->modifiers()),
                   static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QPointF p = event->position();
    emit MouseUp(static_cast<int>(event->button()) & 7, GridShiftState(event->modifiers()),
                 static_cast<float>(p.x()), static_cast<float>(p.y()));
    // Click follows MouseUp and needs the left button released over a cell, not in the empty space
    // beyond the last one.
    if (event->button() == Qt::LeftButton && indexAt(p.toPoint()).isValid())
        emit Click();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

// Carries a move made in the view into cells_. Moves made by code and moves to the cell already
// current are dropped, and a stretch changes only the far corner.
void CGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid())
        return;
    if (current.row() == cells_.Row() && current.column() == cells_.Col())
        return;
    if (extending_) {
        // The current cell stays where the selection began.
        cells_.SetRowSel(current.row());
        cells_.SetColSel(current.column());
        return;
    }
    // SelChange goes out before cells_ changes, so its handlers still read the old cell;
    // RowColChange follows the change and shows them the new one.
    emit SelChange();
    cells_.SetRow(current.row());
    cells_.SetCol(current.column());
    // If a handler moves the cell again, the view is corrected by a queued call, as it is still in
    // the middle of its own change here.
    emit RowColChange();
    // A handler may have moved the current cell (a column kept at 0).
    if (cells_.Row() != current.row() || cells_.Col() != current.column())
        QMetaObject::invokeMethod(this, [this] { SyncCurrent(); }, Qt::QueuedConnection);
}

} // namespace korveld::platform
