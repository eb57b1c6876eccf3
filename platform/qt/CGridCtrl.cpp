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

class GridModel final : public QAbstractTableModel {
public:
    GridModel(const GridCells& cells, const CGridCtrl& grid, QObject* parent)
        : QAbstractTableModel(parent), cells_(cells), grid_(grid)
    {
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cells_.Rows(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cells_.Cols(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (grid_.CodePageTexts())
                return QString::fromStdString(ToUtf8(cells_.TextMatrix(r, c)));
            return QString::fromStdString(cells_.TextMatrix(r, c));
        case Qt::BackgroundRole: return grid_.ColorOf(cells_.EffectiveBackColor(r, c));
        case Qt::TextAlignmentRole: {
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
        if (index.row() < cells_.FixedRows() || index.column() < cells_.FixedCols())
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const GridCells& cells_;
    const CGridCtrl& grid_;
};

} // namespace

int GridShiftState(Qt::KeyboardModifiers m)
{
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), model_(new GridModel(cells_, *this, this))
{
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    Refresh();
}

CGridCtrl::~CGridCtrl() = default;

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

void CGridCtrl::Refresh()
{
    syncing_ = true;
    static_cast<GridModel*>(model_)->Reset();
    ApplySizes();
    ApplySpans();
    syncing_ = false;
    SyncCurrent();
}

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

void CGridCtrl::ApplySizes()
{
    // A column is never narrower than its heading: a cut heading ("Addre...")
    // names nothing.
    FitHeadings();
    for (int c = 0; c < cells_.Cols(); ++c) {
        const int w = cells_.ColWidthPixels(c);
        setColumnHidden(c, w == 0);
        if (w > 0)
            setColumnWidth(c, w);
    }
    // Rows of the usual height take the header's default, so that a grid of
    // many thousand rows is shown without sizing each row on its own.
    const int usual = (GridCells::kDefaultRowHeight + GridCells::kTwipsPerPixel - 1) / GridCells::kTwipsPerPixel;
    QHeaderView* rows = verticalHeader();
    if (rows->defaultSectionSize() != usual)
        rows->setDefaultSectionSize(usual);
    for (int r = 0; r < cells_.Rows(); ++r) {
        const int h = cells_.RowHeightPixels(r);
        if (isRowHidden(r) != (h == 0))
            setRowHidden(r, h == 0);
        if (h > 0 && rows->sectionSize(r) != h)
            setRowHeight(r, h);
    }
}

void CGridCtrl::ApplySpans()
{
    clearSpans();
    for (const GridSpan& s : cells_.ComputeSpans())
        setSpan(s.row, s.col, s.rows, s.cols);
}

void CGridCtrl::SyncCurrent()
{
    if (cells_.Rows() == 0 || cells_.Cols() == 0)
        return;
    syncing_ = true;
    setCurrentIndex(model_->index(cells_.Row(), cells_.Col()));
    syncing_ = false;
    if (rangeSelection_)
        SyncSelection();
}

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

void CGridCtrl::SetRangeSelection(bool on)
{
    rangeSelection_ = on;
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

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

void CGridCtrl::SetColWidth(int col, int twips)
{
    cells_.SetColWidth(col, twips);
    ApplySizes();
}

void CGridCtrl::SetGridLines(int style)
{
    setShowGrid(style != 0);
}

void CGridCtrl::SetTopRow(int row)
{
    verticalScrollBar()->setValue(std::max(0, row - cells_.FixedRows()));
}

void CGridCtrl::SetLeftCol(int col)
{
    horizontalScrollBar()->setValue(std::max(0, col - cells_.FixedCols()));
}

int CGridCtrl::TopRow() const
{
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
    return cells_.BottomRow(TopRow(), viewport()->height());
}

int CGridCtrl::RightCol() const
{
    return cells_.RightCol(LeftCol(), viewport()->width());
}

int CGridCtrl::FitWidth(int minimum, int maximum) const
{
    const int frame = 2 * frameWidth() + (showGrid() ? 1 : 0);
    const int scroll = verticalScrollBar()->sizeHint().width();
    return std::clamp(cells_.TotalWidthPixels() + frame + scroll, minimum, std::max(minimum, maximum));
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    emit KeyDown(&key, GridShiftState(event->modifiers()));
    if (key == 0)
        return;
    // Shift with a cursor key moves the far corner of the selection only.
    extending_ = rangeSelection_ && event->modifiers().testFlag(Qt::ShiftModifier);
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
    emit KeyUp(&key, GridShiftState(event->modifiers()));
    if (key != 0)
        QTableView::keyReleaseEvent(event);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    // A press starts a selection at its cell; with Shift it stretches the one there is.
    extending_ = rangeSelection_ && event->modifiers().testFlag(Qt::ShiftModifier);
    const bool extending = extending_;
    QTableView::mousePressEvent(event);
    extending_ = false;
    if (!extending)
        CollapseOntoCurrent();
}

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
    extending_ = rangeSelection_ && event->buttons().testFlag(Qt::LeftButton);
    QTableView::mouseMoveEvent(event);
    extending_ = false;
    const QPointF p = event->position();
    emit MouseMove(static_cast<int>(event->buttons().toInt() & 7), GridShiftState(event->modifiers()),
                   static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QPointF p = event->position();
    emit MouseUp(static_cast<int>(event->button()) & 7, GridShiftState(event->modifiers()),
                 static_cast<float>(p.x()), static_cast<float>(p.y()));
    if (event->button() == Qt::LeftButton && indexAt(p.toPoint()).isValid())
        emit Click();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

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
    emit SelChange();
    cells_.SetRow(current.row());
    cells_.SetCol(current.column());
    emit RowColChange();
    // A handler may have moved the current cell (a column kept at 0).
    if (cells_.Row() != current.row() || cells_.Col() != current.column())
        QMetaObject::invokeMethod(this, [this] { SyncCurrent(); }, Qt::QueuedConnection);
}

} // namespace korveld::platform
