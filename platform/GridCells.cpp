/*
 * Keeps a grid's texts and colours in flat row-by-row arrays, and its sizes, alignments and merge
 * flags in arrays per column or per row. Reshape alone changes the lengths of these arrays, so
 * they stay matched to the row and column counts. AddItem grows the grid before it shifts rows
 * down, and RemoveItem shifts rows up before it shrinks the grid. The merged spans and the last
 * visible row and column are worked out from this state on each call and are not stored.
 */
#include "platform/GridCells.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace korveld::platform {

namespace {

const std::string& Empty()
{
    // Static because TextMatrix hands out a reference, which must stay valid after the call.
    static const std::string e;
    return e;
}

double NumberOf(const std::string& s)
{
    const char* begin = s.c_str();
    char* end = nullptr;
    // Reads the number at the start and ignores what follows, so "12 ms" gives 12. Text that
    // starts with no number counts as 0.
    const double v = std::strtod(begin, &end);
    return end == begin ? 0.0 : v;
}

} // namespace

GridCells::GridCells()
{
    // A new grid has the shape a freshly placed control has: one fixed row
    // and column and one data cell below and beside them.
    Reshape(2, 2);
    // Reshape leaves the cursor at (0, 0), which becomes a header cell here, so it is moved to the
    // data cell (1, 1).
    fixedRows_ = 1;
    fixedCols_ = 1;
    row_ = rowSel_ = 1;
    col_ = colSel_ = 1;
}

void GridCells::Reshape(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    // A cell's place depends on the column count: (1, 0) is element 2 with two columns but element
    // 3 with three. The cells are therefore copied into new arrays, not resized in place.
    std::vector<std::string> texts(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    std::vector<GridColor> colors(texts.size(), kGridColorDefault);
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c) {
            const std::size_t to = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + c;
            // Index still counts with the old cols_ here, while the target is worked out with the
            // new count. rows_ and cols_ must not change before this loop is done.
            texts[to] = std::move(texts_[Index(r, c)]);
            colors[to] = colors_[Index(r, c)];
        }
    texts_ = std::move(texts);
    colors_ = std::move(colors);
    // -1 marks a size that was not set and reads as the default; 0 could not serve, as it hides
    // the column.
    colWidths_.resize(static_cast<std::size_t>(cols), -1);
    colAlign_.resize(static_cast<std::size_t>(cols), kAlignLeft);
    fixedAlign_.resize(static_cast<std::size_t>(cols), kAlignLeft);
    mergeCols_.resize(static_cast<std::size_t>(cols), 0);
    rowHeights_.resize(static_cast<std::size_t>(rows), -1);
    mergeRows_.resize(static_cast<std::size_t>(rows), 0);
    rows_ = rows;
    cols_ = cols;
    // The fixed counts shrink with the grid but do not grow back when rows or columns are added
    // again.
    fixedRows_ = std::min(fixedRows_, rows_);
    fixedCols_ = std::min(fixedCols_, cols_);
    ClampCursor();
}

void GridCells::ClampCursor()
{
    // In an empty grid the upper bound is held at 0, so the cursor rests at 0 and std::clamp gets
    // a valid range. Inside then rejects that cell.
    const auto clamp = [](int v, int hi) { return std::clamp(v, 0, std::max(0, hi - 1)); };
    row_ = clamp(row_, rows_);
    col_ = clamp(col_, cols_);
    rowSel_ = clamp(rowSel_, rows_);
    colSel_ = clamp(colSel_, cols_);
}

void GridCells::SetRows(int rows) { Reshape(rows, cols_); }
void GridCells::SetCols(int cols) { Reshape(rows_, cols); }
void GridCells::SetFixedRows(int n) { fixedRows_ = std::clamp(n, 0, rows_); }
void GridCells::SetFixedCols(int n) { fixedCols_ = std::clamp(n, 0, cols_); }

const std::string& GridCells::TextMatrix(int row, int col) const
{
    return Inside(row, col) ? texts_[Index(row, col)] : Empty();
}

void GridCells::SetTextMatrix(int row, int col, const std::string& text)
{
    if (Inside(row, col))
        texts_[Index(row, col)] = text;
}

void GridCells::SetTextArray(int index, const std::string& text)
{
    // The column check also prevents a division by zero. With 3 columns, index 7 is row 2, column
    // 1.
    if (cols_ > 0 && index >= 0)
        SetTextMatrix(index / cols_, index % cols_, text);
}

void GridCells::AddItem(const std::string& tabbedText, int index)
{
    if (index < 0 || index > rows_)
        index = rows_;
    // The extra row is added at the end, then the rows are shifted from the bottom up so that each
    // is read before it is overwritten. Inserting at 1 into three rows moves row 2 to 3, then row
    // 1 to 2.
    Reshape(rows_ + 1, cols_);
    // Move the rows at and below the index one down, the new row into place.
    for (int r = rows_ - 1; r > index; --r) {
        for (int c = 0; c < cols_; ++c) {
            texts_[Index(r, c)] = std::move(texts_[Index(r - 1, c)]);
            colors_[Index(r, c)] = colors_[Index(r - 1, c)];
        }
        rowHeights_[static_cast<std::size_t>(r)] = rowHeights_[static_cast<std::size_t>(r - 1)];
        mergeRows_[static_cast<std::size_t>(r)] = mergeRows_[static_cast<std::size_t>(r - 1)];
    }
    // The row at the index still has the height and merge flag of the row that moved down, so both
    // are reset.
    rowHeights_[static_cast<std::size_t>(index)] = -1;
    mergeRows_[static_cast<std::size_t>(index)] = 0;
    std::size_t start = 0;
    for (int c = 0; c < cols_; ++c) {
        colors_[Index(index, c)] = kGridColorDefault;
        // A start equal to the size is still a field, the empty one after a final tab; only a
        // start past the size means the text is used up. "a\tb" in three columns fills two cells
        // and clears the third, and fields beyond the last column are dropped.
        if (start > tabbedText.size()) {
            texts_[Index(index, c)].clear();
            continue;
        }
        const std::size_t tab = tabbedText.find('\t', start);
        texts_[Index(index, c)] = tabbedText.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        start = tab == std::string::npos ? tabbedText.size() + 1 : tab + 1;
    }
}

bool GridCells::RemoveItem(int index)
{
    // fixedRows_ is not below 0, so this turns away negative indexes too.
    if (index < fixedRows_ || index >= rows_)
        return false;
    for (int r = index; r + 1 < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            texts_[Index(r, c)] = std::move(texts_[Index(r + 1, c)]);
            colors_[Index(r, c)] = colors_[Index(r + 1, c)];
        }
        rowHeights_[static_cast<std::size_t>(r)] = rowHeights_[static_cast<std::size_t>(r + 1)];
        mergeRows_[static_cast<std::size_t>(r)] = mergeRows_[static_cast<std::size_t>(r + 1)];
    }
    // The last row is now a leftover of the shift. Reshape cuts it off and pulls the cursor back
    // if it stood there.
    Reshape(rows_ - 1, cols_);
    return true;
}

void GridCells::Clear()
{
    // Only the texts go; shape, colours, sizes, merge flags and cursor stay.
    for (auto& t : texts_)
        t.clear();
}

void GridCells::SetRow(int row)
{
    // Collapses the selection in the row direction only; a range of columns stays until SetCol. To
    // select rows, call SetRow first and SetRowSel after it.
    row_ = rowSel_ = row;
    ClampCursor();
}

void GridCells::SetCol(int col)
{
    col_ = colSel_ = col;
    ClampCursor();
}

void GridCells::SetRowSel(int row)
{
    rowSel_ = row;
    ClampCursor();
}

void GridCells::SetColSel(int col)
{
    colSel_ = col;
    ClampCursor();
}

int GridCells::ColWidth(int col) const
{
    if (col < 0 || col >= cols_)
        return 0;
    const int w = colWidths_[static_cast<std::size_t>(col)];
    // Any negative width reads as the default, so SetColWidth with -1 twips undoes an earlier
    // width.
    return w < 0 ? kDefaultColWidth : w;
}

void GridCells::SetColWidth(int col, int twips)
{
    if (col == -1)
        std::fill(colWidths_.begin(), colWidths_.end(), twips);
    else if (col >= 0 && col < cols_)
        colWidths_[static_cast<std::size_t>(col)] = twips;
}

int GridCells::RowHeight(int row) const
{
    if (row < 0 || row >= rows_)
        return 0;
    const int h = rowHeights_[static_cast<std::size_t>(row)];
    return h < 0 ? kDefaultRowHeight : h;
}

void GridCells::SetRowHeight(int row, int twips)
{
    if (row == -1)
        std::fill(rowHeights_.begin(), rowHeights_.end(), twips);
    else if (row >= 0 && row < rows_)
        rowHeights_[static_cast<std::size_t>(row)] = twips;
}

int GridCells::TotalWidthPixels() const
{
    int w = 0;
    // Adds widths already rounded up to whole pixels, not the twips: two columns of 20 twips take
    // 2 pixels each, 4 together, where 40 twips at once would give 3.
    for (int c = 0; c < cols_; ++c)
        w += ColWidthPixels(c);
    return w;
}

int GridCells::TotalHeightPixels() const
{
    int h = 0;
    for (int r = 0; r < rows_; ++r)
        h += RowHeightPixels(r);
    return h;
}

int GridCells::ColAlignment(int col) const
{
    return col >= 0 && col < cols_ ? colAlign_[static_cast<std::size_t>(col)] : kAlignLeft;
}

void GridCells::SetColAlignment(int col, int alignment)
{
    if (col == -1)
        std::fill(colAlign_.begin(), colAlign_.end(), alignment);
    else if (col >= 0 && col < cols_)
        colAlign_[static_cast<std::size_t>(col)] = alignment;
}

int GridCells::FixedAlignment(int col) const
{
    return col >= 0 && col < cols_ ? fixedAlign_[static_cast<std::size_t>(col)] : kAlignLeft;
}

void GridCells::SetFixedAlignment(int col, int alignment)
{
    if (col == -1)
        std::fill(fixedAlign_.begin(), fixedAlign_.end(), alignment);
    else if (col >= 0 && col < cols_)
        fixedAlign_[static_cast<std::size_t>(col)] = alignment;
}

GridColor GridCells::CellBackColorAt(int row, int col) const
{
    return Inside(row, col) ? colors_[Index(row, col)] : kGridColorDefault;
}

void GridCells::SetCellBackColorAt(int row, int col, GridColor c)
{
    if (Inside(row, col))
        colors_[Index(row, col)] = c;
}

GridColor GridCells::EffectiveBackColor(int row, int col) const
{
    const GridColor own = CellBackColorAt(row, col);
    if (own != kGridColorDefault)
        return own;
    return row < fixedRows_ || col < fixedCols_ ? backColorFixed_ : kGridColorWindow;
}

void GridCells::SetMergeRow(int row, bool merge)
{
    if (row == -1)
        std::fill(mergeRows_.begin(), mergeRows_.end(), merge ? 1 : 0);
    else if (row >= 0 && row < rows_)
        mergeRows_[static_cast<std::size_t>(row)] = merge ? 1 : 0;
}

void GridCells::SetMergeCol(int col, bool merge)
{
    if (col == -1)
        std::fill(mergeCols_.begin(), mergeCols_.end(), merge ? 1 : 0);
    else if (col >= 0 && col < cols_)
        mergeCols_[static_cast<std::size_t>(col)] = merge ? 1 : 0;
}

bool GridCells::MergeRow(int row) const
{
    return row >= 0 && row < rows_ && mergeRows_[static_cast<std::size_t>(row)] != 0;
}

bool GridCells::MergeCol(int col) const
{
    return col >= 0 && col < cols_ && mergeCols_[static_cast<std::size_t>(col)] != 0;
}

std::vector<GridSpan> GridCells::ComputeSpans() const
{
    std::vector<GridSpan> spans;
    // In other modes nothing merges, but the row and column flags are kept for a later change of
    // mode.
    if (mergeMode_ != kMergeFree && mergeMode_ != kMergeRestrictColumns)
        return spans;
    // Which cells are taken by an across merge, and for every cell the top
    // of its down merge (to tell whether the cell on the left is merged down).
    std::vector<char> across(texts_.size(), 0);
    for (int r = 0; r < rows_; ++r) {
        if (!MergeRow(r))
            continue;
        for (int c = 0; c < cols_;) {
            const std::string& t = texts_[Index(r, c)];
            int end = c + 1;
            // An empty text does not extend a run, so "A", "A", "", "" gives one span of two
            // cells.
            while (!t.empty() && end < cols_ && texts_[Index(r, end)] == t)
                ++end;
            if (end - c > 1) {
                spans.push_back({r, c, 1, end - c});
                for (int k = c; k < end; ++k)
                    across[Index(r, k)] = 1;
            }
            c = end;
        }
    }
    std::vector<int> top(texts_.size());
    // Each cell starts as its own top: with 3 columns, element 7 gives row 2. A down merge
    // overwrites this with its first row.
    for (std::size_t i = 0; i < top.size(); ++i)
        top[i] = static_cast<int>(i / static_cast<std::size_t>(std::max(1, cols_)));
    // Columns must go from left to right, as the restricted mode reads the finished tops of the
    // column before.
    for (int c = 0; c < cols_; ++c) {
        if (!MergeCol(c))
            continue;
        for (int r = 0; r < rows_;) {
            const std::string& t = texts_[Index(r, c)];
            int end = r + 1;
            const auto joins = [&](int below) {
                if (t.empty() || across[Index(r, c)] || across[Index(below, c)] || texts_[Index(below, c)] != t)
                    return false;
                // Restricted: the cells on the left must be one merged piece too.
                return mergeMode_ != kMergeRestrictColumns || c == 0 ||
                       top[Index(below, c - 1)] == top[Index(r, c - 1)];
            };
            // In restricted mode, with both columns merging, X, X, Y on the left and A, A, A here
            // merge only rows 0 and 1: the tops on the left are 0, 0, 2.
            while (end < rows_ && joins(end))
                ++end;
            if (end - r > 1) {
                spans.push_back({r, c, end - r, 1});
                for (int k = r; k < end; ++k)
                    top[Index(k, c)] = r;
            }
            r = end;
        }
    }
    return spans;
}

void GridCells::SetSort(int order)
{
    // The selection may run upwards, so the two ends are put in order first.
    int first = std::min(row_, rowSel_);
    int last = std::max(row_, rowSel_);
    if (first == last) {
        first = fixedRows_;
        last = rows_ - 1;
    }
    // Header rows are left out even when the selection reaches into them.
    first = std::max(first, fixedRows_);
    if (first >= last)
        return;
    const int keyFirst = std::min(col_, colSel_);
    const int keyLast = std::max(col_, colSel_);
    std::vector<int> order_(static_cast<std::size_t>(last - first + 1));
    // Sorts row numbers instead of rows, so that each row's contents are moved only once the order
    // is known.
    std::iota(order_.begin(), order_.end(), first);
    const auto less = [&](int a, int b) {
        // A later key column is looked at only when the earlier ones are equal. An unknown order
        // makes all rows equal, and the stable sort then changes nothing.
        for (int c = keyFirst; c <= keyLast; ++c) {
            const std::string& x = texts_[Index(a, c)];
            const std::string& y = texts_[Index(b, c)];
            switch (order) {
            case kSortTextUp:
                if (x != y)
                    return x < y;
                break;
            case kSortTextDown:
                if (x != y)
                    return x > y;
                break;
            case kSortNumberUp:
            case kSortNumberDown: {
                // Compares by value, so "9" comes before "10" going up, while the text orders put
                // "10" first. "7" and "7.0" tie here.
                const double nx = NumberOf(x);
                const double ny = NumberOf(y);
                if (nx != ny)
                    return order == kSortNumberUp ? nx < ny : nx > ny;
                break;
            }
            default: return false;
            }
        }
        return false;
    };
    std::stable_sort(order_.begin(), order_.end(), less);
    // The rows go through temporary arrays because a target row may still be the source of
    // another. Colours and heights travel with their texts.
    std::vector<std::string> texts(order_.size() * static_cast<std::size_t>(cols_));
    std::vector<GridColor> colors(texts.size());
    std::vector<int> heights(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        for (int c = 0; c < cols_; ++c) {
            texts[i * cols_ + c] = std::move(texts_[Index(order_[i], c)]);
            colors[i * cols_ + c] = colors_[Index(order_[i], c)];
        }
        heights[i] = rowHeights_[static_cast<std::size_t>(order_[i])];
    }
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const int r = first + static_cast<int>(i);
        for (int c = 0; c < cols_; ++c) {
            texts_[Index(r, c)] = std::move(texts[i * cols_ + c]);
            colors_[Index(r, c)] = colors[i * cols_ + c];
        }
        rowHeights_[static_cast<std::size_t>(r)] = heights[i];
    }
}

int GridCells::BottomRow(int topRow, int clientHeight) const
{
    int y = 0;
    for (int r = 0; r < fixedRows_; ++r)
        y += RowHeightPixels(r);
    // The answer when no data row starts inside the window: the last fixed row, or -1 without
    // fixed rows.
    int last = fixedRows_ - 1;
    for (int r = std::max(topRow, fixedRows_); r < rows_; ++r) {
        // Tests where the row starts, so a row cut off at the bottom still counts. Rows of 255
        // twips are 17 pixels high: with one fixed row and a height of 40, data rows start at 17,
        // 34 and 51, and the second is the last.
        if (y >= clientHeight)
            return last;
        if (RowHeightPixels(r) == 0)
            continue; // hidden rows are never the last one shown
        y += RowHeightPixels(r);
        last = r;
    }
    // Rows that fill the window exactly leave no room, so the last row itself is returned and not
    // rows_.
    return y < clientHeight ? rows_ : last;
}

// Walks the columns as BottomRow walks the rows, with the fixed columns taking their width first.
int GridCells::RightCol(int leftCol, int clientWidth) const
{
    int x = 0;
    for (int c = 0; c < fixedCols_; ++c)
        x += ColWidthPixels(c);
    int last = fixedCols_ - 1;
    for (int c = std::max(leftCol, fixedCols_); c < cols_; ++c) {
        if (x >= clientWidth)
            return last;
        // A hidden column takes no space and must not be reported as the last one shown.
        if (ColWidthPixels(c) == 0)
            continue;
        x += ColWidthPixels(c);
        last = c;
    }
    return x < clientWidth ? cols_ : last;
}

} // namespace korveld::platform
