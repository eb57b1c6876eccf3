#pragma once
// The contents and rules of a table window's grid, apart from its widget:
// cells by (row, column) with the fixed (header) rows and columns first,
// sizes in twips where 0 hides a row or column, the current cell and the far
// corner of the selection, merging of equal neighbours, sorting of a range
// and the last visible row and column for a given window size. The Qt grid
// widget shows one of these; the rules are tested here without a window.

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::platform {

// A colour: 0x00BBGGRR, or a system colour 0x80000000 + its index.
using GridColor = std::uint32_t;
inline constexpr GridColor kGridSystemColor = 0x80000000u;
inline constexpr GridColor kGridColorButtonFace = kGridSystemColor + 15; // fixed cells
inline constexpr GridColor kGridColorWindow = kGridSystemColor + 5;      // other cells
inline constexpr GridColor kGridColorDefault = 0xFFFFFFFFu;              // no colour of its own

// A merged rectangle of cells (its top-left cell shows the text).
struct GridSpan {
    int row = 0;
    int col = 0;
    int rows = 1;
    int cols = 1;
    friend bool operator==(const GridSpan&, const GridSpan&) = default;
};

class GridCells {
public:
    static constexpr int kDefaultColWidth = 960;  // twips
    static constexpr int kDefaultRowHeight = 255; // twips
    static constexpr int kTwipsPerPixel = 15;     // at 96 dots per inch

    enum Alignment : int { kAlignLeft = 1, kAlignCenter = 4 };
    enum MergeMode : int { kMergeNever = 0, kMergeFree = 1, kMergeRestrictColumns = 3 };
    enum SortOrder : int { kSortTextUp = 1, kSortTextDown = 2, kSortNumberUp = 3, kSortNumberDown = 4 };

    GridCells();

    // ---- shape. New rows and columns are empty; fixed counts stay within the shape.
    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int Cols() const { return cols_; }
    void SetRows(int rows);
    void SetCols(int cols);
    [[nodiscard]] int FixedRows() const { return fixedRows_; }
    [[nodiscard]] int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int n);
    void SetFixedCols(int n);

    // ---- texts. Outside the grid: empty, and a put does nothing.
    [[nodiscard]] const std::string& TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const std::string& text);
    // Cell (index / Cols, index mod Cols).
    void SetTextArray(int index, const std::string& text);
    [[nodiscard]] const std::string& Text() const { return TextMatrix(row_, col_); }
    void SetText(const std::string& text) { SetTextMatrix(row_, col_, text); }
    // Inserts a row at the index (at the end when -1 or past it), its cells
    // taken from the tab-separated text.
    void AddItem(const std::string& tabbedText, int index = -1);
    // False when the index is no row or a fixed one.
    bool RemoveItem(int index);
    void Clear();

    // ---- current cell and selection (clamped into the grid).
    [[nodiscard]] int Row() const { return row_; }
    [[nodiscard]] int Col() const { return col_; }
    [[nodiscard]] int RowSel() const { return rowSel_; }
    [[nodiscard]] int ColSel() const { return colSel_; }
    // Setting the current cell collapses the selection onto it.
    void SetRow(int row);
    void SetCol(int col);
    void SetRowSel(int row);
    void SetColSel(int col);

    // ---- sizes in twips; 0 hides. -1 as the index sets every one.
    [[nodiscard]] int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    [[nodiscard]] int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    [[nodiscard]] int ColWidthPixels(int col) const { return (ColWidth(col) + kTwipsPerPixel - 1) / kTwipsPerPixel; }
    [[nodiscard]] int RowHeightPixels(int row) const { return (RowHeight(row) + kTwipsPerPixel - 1) / kTwipsPerPixel; }
    // The sum of every column's width in pixels.
    [[nodiscard]] int TotalWidthPixels() const;
    [[nodiscard]] int TotalHeightPixels() const;

    // ---- alignment (-1 as the column: every one)
    [[nodiscard]] int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    [[nodiscard]] int FixedAlignment(int col) const;
    void SetFixedAlignment(int col, int alignment);

    // ---- colours
    [[nodiscard]] GridColor BackColorFixed() const { return backColorFixed_; }
    void SetBackColorFixed(GridColor c) { backColorFixed_ = c; }
    // The current cell's colour; kGridColorDefault when it has none of its own.
    [[nodiscard]] GridColor CellBackColor() const { return CellBackColorAt(row_, col_); }
    void SetCellBackColor(GridColor c) { SetCellBackColorAt(row_, col_, c); }
    [[nodiscard]] GridColor CellBackColorAt(int row, int col) const;
    void SetCellBackColorAt(int row, int col, GridColor c);
    // What the cell is painted with: its own colour, else the fixed or window colour.
    [[nodiscard]] GridColor EffectiveBackColor(int row, int col) const;

    // ---- merging
    [[nodiscard]] int MergeCells() const { return mergeMode_; }
    void SetMergeCells(int mode) { mergeMode_ = mode; }
    void SetMergeRow(int row, bool merge);
    void SetMergeCol(int col, bool merge);
    [[nodiscard]] bool MergeRow(int row) const;
    [[nodiscard]] bool MergeCol(int col) const;
    // The merged rectangles (more than one cell each). In a merging row equal
    // non-empty neighbours merge across; in a merging column equal non-empty
    // neighbours merge down (with mode 3 only where the cells on the left of
    // both are merged down as well). A cell merged across merges no further.
    [[nodiscard]] std::vector<GridSpan> ComputeSpans() const;

    // ---- sort: the rows Row..RowSel (every data row when equal) by the
    // columns Col..ColSel, the first column deciding first; equal rows keep
    // their order.
    void SetSort(int order);

    // ---- visibility for a window of the given client size, scrolled to the
    // top row and left column given (fixed ones are always shown first).
    // The last row (column) that starts inside the window, or one past the
    // last when all are shown with room left.
    [[nodiscard]] int BottomRow(int topRow, int clientHeight) const;
    [[nodiscard]] int RightCol(int leftCol, int clientWidth) const;

private:
    [[nodiscard]] std::size_t Index(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
    }
    [[nodiscard]] bool Inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
    void Reshape(int rows, int cols);
    void ClampCursor();

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0;
    int col_ = 0;
    int rowSel_ = 0;
    int colSel_ = 0;
    int mergeMode_ = kMergeNever;
    GridColor backColorFixed_ = kGridColorButtonFace;
    std::vector<std::string> texts_;
    std::vector<GridColor> colors_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    std::vector<int> colAlign_;
    std::vector<int> fixedAlign_;
    std::vector<char> mergeRows_;
    std::vector<char> mergeCols_;
};

} // namespace korveld::platform
