#pragma once
// The table windows' grid: a table view over GridCells. Fixed rows and
// columns are painted in the fixed colour and stay where they are while the
// rest scrolls, a width or height of 0 hides, equal neighbours merge as the
// cells say, and the current cell follows the view's. Callers change the
// cells through Cells() and call Refresh(); the cell index properties below
// refresh on their own.

#include "platform/GridCells.h"

#include <QTableView>

class QAbstractTableModel;

namespace korveld::platform {

class CGridCtrl final : public QTableView {
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    [[nodiscard]] GridCells& Cells() { return cells_; }
    [[nodiscard]] const GridCells& Cells() const { return cells_; }
    // Shows the cells as they are now (shape, texts, sizes, spans, current cell).
    void Refresh();

    // The properties the table windows use most, refreshed at once.
    [[nodiscard]] int Rows() const { return cells_.Rows(); }
    [[nodiscard]] int Cols() const { return cells_.Cols(); }
    void SetRows(int n);
    void SetCols(int n);
    void SetFixedRows(int n);
    void SetFixedCols(int n);
    [[nodiscard]] std::string TextMatrix(int row, int col) const { return cells_.TextMatrix(row, col); }
    void SetTextMatrix(int row, int col, const std::string& text);
    void SetTextArray(int index, const std::string& text);
    [[nodiscard]] std::string Text() const { return cells_.Text(); }
    [[nodiscard]] int Row() const { return cells_.Row(); }
    [[nodiscard]] int Col() const { return cells_.Col(); }
    void SetRow(int row);
    void SetCol(int col);
    void SetColWidth(int col, int twips);
    void SetTopRow(int row);
    void SetLeftCol(int col);
    [[nodiscard]] int TopRow() const;
    [[nodiscard]] int LeftCol() const;
    // The last visible row (column), or one past the last while room is left.
    [[nodiscard]] int BottomRow() const;
    [[nodiscard]] int RightCol() const;
    // The widget's width for showing every column: the columns' widths once,
    // plus the frame and a vertical scroll bar's room, bounded by [min, max].
    [[nodiscard]] int FitWidth(int minimum, int maximum) const;
    void SetScrollTrack(bool on) { scrollTrack_ = on; }
    void SetFocusRect(int style) { focusRect_ = style; }
    void SetGridLines(int style);

    // The font a window's grid comes with: 9 points of the face its form
    // names ("Courier New" unless the form says otherwise); where the face is
    // not installed, the nearest fixed-pitch one.
    [[nodiscard]] static QFont FormFont(const QString& face);

    // A colour of the cells as the window system paints it.
    [[nodiscard]] QColor ColorOf(GridColor c) const;

    // A mouse drag or Shift with a cursor key stretches a selection from the
    // current cell (Row, Col) to RowSel, ColSel.
    void SetRangeSelection(bool on);
    // The cells hold the program's code-page bytes, converted only for display.
    void SetCodePageTexts(bool on) { codePageTexts_ = on; }
    [[nodiscard]] bool CodePageTexts() const { return codePageTexts_; }
    void SetRowSel(int row);
    void SetColSel(int col);

signals:
    void Click();
    void DblClick();
    // The handler may change the key (0 swallows it).
    void KeyDown(int* key, int shift);
    void KeyUp(int* key, int shift);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    // Before and after the current cell changes (events 2 and 3).
    void SelChange();
    void RowColChange();

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class FixedPane;
    void ApplySizes();
    void LayoutPanes();
    void FollowScroll();
    void FitHeadings();
    void ApplySpans();
    void SyncCurrent();
    void SyncSelection();
    void CollapseOntoCurrent();

    GridCells cells_;
    QAbstractTableModel* model_;
    // The fixed rows above the scrolling cells, the fixed columns beside
    // them, and the corner where both meet: views of the same cells that sit
    // where the table's own headers would, and scroll only along the table.
    FixedPane* fixedRows_;
    FixedPane* fixedCols_;
    FixedPane* corner_;
    int fixedHeight_ = 0; // pixels of the fixed rows
    int fixedWidth_ = 0;  // pixels of the fixed columns
    bool syncing_ = false;
    bool scrollTrack_ = true;
    int focusRect_ = 1;
    bool rangeSelection_ = false;
    bool extending_ = false;
    bool codePageTexts_ = false;
};

// The Shift, Ctrl and Alt state as the grid's events report it (1, 2, 4).
[[nodiscard]] int GridShiftState(Qt::KeyboardModifiers modifiers);

} // namespace korveld::platform
