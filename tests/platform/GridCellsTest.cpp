// The grid's rules without a window: merging of equal neighbours, hidden
// rows and columns, the last visible row and column, sorting of a range and
// rows added and removed.
#include "platform/GridCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korveld::platform {
namespace {

// A grid filled row by row from the strings ("." for an empty cell).
GridCells Make(const std::vector<std::vector<std::string>>& rows, int fixedRows = 0, int fixedCols = 0)
{
    GridCells g;
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetRows(static_cast<int>(rows.size()));
    g.SetCols(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            g.SetTextMatrix(r, c, rows[r][c] == "." ? "" : rows[r][c]);
    g.SetFixedRows(fixedRows);
    g.SetFixedCols(fixedCols);
    return g;
}

TEST(GridCells, MergedCellsFromEqualNeighbours)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> cells;
        int mode;
        std::vector<int> mergeRows;
        std::vector<int> mergeCols;
        std::vector<GridSpan> spans;
    };
    const Case cases[] = {
        {"header row of equal texts", {{"No", "Coil", "Coil", "Coil"}, {"1", "Y1", "Y1", "."}}, 1, {0}, {},
         {{0, 1, 1, 3}}},
        {"no merging with mode 0", {{"a", "a"}, {"a", "a"}}, 0, {0, 1}, {0, 1}, {}},
        {"only merging rows merge", {{"a", "a"}, {"b", "b"}}, 1, {1}, {}, {{1, 0, 1, 2}}},
        {"empty cells never merge", {{".", ".", "x"}}, 1, {0}, {}, {}},
        {"a column merges down", {{"1", "a"}, {"1", "b"}, {"2", "c"}}, 1, {}, {0}, {{0, 0, 2, 1}}},
        {"a cell merged across merges no further down", {{"a", "a"}, {"a", "b"}}, 1, {0}, {0}, {{0, 0, 1, 2}}},
        // Mode 3: column 1 merges down only inside a merged piece of column 0.
        {"restricted: inside the left piece", {{"1", "x"}, {"1", "x"}, {"2", "x"}}, 3, {}, {0, 1},
         {{0, 0, 2, 1}, {0, 1, 2, 1}}},
        {"free: across the left pieces", {{"1", "x"}, {"1", "x"}, {"2", "x"}}, 1, {}, {0, 1},
         {{0, 0, 2, 1}, {0, 1, 3, 1}}},
    };
    for (const Case& c : cases) {
        GridCells g = Make(c.cells);
        g.SetMergeCells(c.mode);
        for (int r : c.mergeRows)
            g.SetMergeRow(r, true);
        for (int col : c.mergeCols)
            g.SetMergeCol(col, true);
        EXPECT_EQ(g.ComputeSpans(), c.spans) << c.name;
    }
}

TEST(GridCells, RightColumnAndBottomRowReportOnePastTheLastWhileRoomIsLeft)
{
    // Five columns of 960 twips (64 pixels) each, one fixed.
    GridCells g = Make({{".", ".", ".", ".", "."}, {".", ".", ".", ".", "."}, {".", ".", ".", ".", "."}}, 1, 1);
    struct Case {
        int left;
        int width;
        int hiddenCol;
        int right;
    };
    const Case cases[] = {
        {1, 320, -1, 4}, // exactly filled: the last column, no room left
        {1, 321, -1, 5}, // room left: one past the last
        {1, 319, -1, 4}, // the last column starts inside but does not end: still shown
        {1, 256, -1, 3}, // column 4 would start at 256: not inside
        {1, 257, -1, 4},
        {3, 200, -1, 5}, // scrolled: fixed 0, then 3 and 4 end at 192, room left
        {3, 192, -1, 4},
        {1, 257, 2, 5},  // column 2 hidden: the rest end at 256, room left
        {1, 64, -1, 0},  // only the fixed column fits
    };
    for (const Case& c : cases) {
        GridCells h = g;
        if (c.hiddenCol >= 0)
            h.SetColWidth(c.hiddenCol, 0);
        EXPECT_EQ(h.RightCol(c.left, c.width), c.right) << c.left << " " << c.width << " " << c.hiddenCol;
    }
    // Rows of 255 twips (17 pixels): three rows end at 51.
    EXPECT_EQ(g.BottomRow(1, 60), 3);
    EXPECT_EQ(g.BottomRow(1, 51), 2);
    EXPECT_EQ(g.BottomRow(1, 30), 1);
    g.SetRowHeight(2, 0);
    EXPECT_EQ(g.BottomRow(1, 40), 3); // the hidden row takes no room
    EXPECT_EQ(g.BottomRow(1, 34), 1);
}

TEST(GridCells, HiddenRowsAndColumnsAndTheFitWidth)
{
    GridCells g = Make({{"a", "b", "c"}});
    EXPECT_EQ(g.TotalWidthPixels(), 3 * 64);
    g.SetColWidth(1, 0);
    EXPECT_EQ(g.ColWidthPixels(1), 0);
    EXPECT_EQ(g.TotalWidthPixels(), 2 * 64);
    g.SetColWidth(-1, 1500); // 100 pixels each
    EXPECT_EQ(g.TotalWidthPixels(), 300);
    EXPECT_EQ(g.TextMatrix(0, 1), "b"); // hidden, not gone
}

TEST(GridCells, SortOfARangeByAColumnRange)
{
    struct Case {
        const char* name;
        int row, rowSel, col, colSel, order;
        std::vector<std::string> column0; // column 0 after the sort, data rows
        std::vector<std::string> column1;
    };
    // Header row, then rows (key0, key1).
    const std::vector<std::vector<std::string>> cells = {
        {"h0", "h1"}, {"b", "2"}, {"a", "10"}, {"b", "1"}, {"a", "9"}};
    const Case cases[] = {
        {"all data rows when Row equals RowSel, by text up", 1, 1, 0, 0, 1, {"a", "a", "b", "b"}, {"10", "9", "2", "1"}},
        {"by two columns, text up", 1, 1, 0, 1, 1, {"a", "a", "b", "b"}, {"10", "9", "1", "2"}},
        {"text down", 1, 1, 0, 0, 2, {"b", "b", "a", "a"}, {"2", "1", "10", "9"}},
        {"numbers up in column 1", 1, 1, 1, 1, 3, {"b", "b", "a", "a"}, {"1", "2", "9", "10"}},
        {"only rows 2 to 3", 2, 3, 1, 1, 3, {"b", "b", "a", "a"}, {"2", "1", "10", "9"}},
        {"the range given upside down", 3, 2, 1, 1, 3, {"b", "b", "a", "a"}, {"2", "1", "10", "9"}},
    };
    for (const Case& c : cases) {
        GridCells g = Make(cells, 1, 0);
        g.SetRow(c.row);
        g.SetRowSel(c.rowSel);
        g.SetCol(c.col);
        g.SetColSel(c.colSel);
        g.SetSort(c.order);
        std::vector<std::string> k0, k1;
        for (int r = 1; r < g.Rows(); ++r) {
            k0.push_back(g.TextMatrix(r, 0));
            k1.push_back(g.TextMatrix(r, 1));
        }
        EXPECT_EQ(k0, c.column0) << c.name;
        EXPECT_EQ(k1, c.column1) << c.name;
        EXPECT_EQ(g.TextMatrix(0, 0), "h0") << c.name;
    }
}

TEST(GridCells, RowsAddedRemovedAndCellsByIndex)
{
    GridCells g = Make({{"h", "h"}, {"1", "x"}}, 1, 0);
    g.AddItem("2\ty");
    g.AddItem("0", 1);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 0), "0");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_EQ(g.TextMatrix(3, 1), "y");
    EXPECT_FALSE(g.RemoveItem(0)); // a fixed row stays
    EXPECT_FALSE(g.RemoveItem(4));
    EXPECT_TRUE(g.RemoveItem(1));
    EXPECT_EQ(g.TextMatrix(1, 0), "1");
    g.SetTextArray(5, "z"); // row 2, column 1
    EXPECT_EQ(g.TextMatrix(2, 1), "z");
    g.SetTextArray(99, "out"); // outside: nothing
    EXPECT_EQ(g.Rows(), 3);
    // Shrinking keeps what is left and the current cell inside.
    g.SetRow(2);
    g.SetCol(1);
    g.SetRows(2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.TextMatrix(1, 0), "1");
    g.SetRows(4);
    EXPECT_EQ(g.TextMatrix(3, 0), "");
}

TEST(GridCells, FixedCellsTakeTheFixedColourUnlessTheyHaveTheirOwn)
{
    GridCells g = Make({{".", "."}, {".", "."}}, 1, 0);
    EXPECT_EQ(g.EffectiveBackColor(0, 1), kGridColorButtonFace);
    EXPECT_EQ(g.EffectiveBackColor(1, 1), kGridColorWindow);
    g.SetRow(1);
    g.SetCol(0);
    g.SetCellBackColor(g.BackColorFixed());
    EXPECT_EQ(g.EffectiveBackColor(1, 0), kGridColorButtonFace);
    EXPECT_EQ(g.CellBackColor(), kGridColorButtonFace);
    g.SetCellBackColorAt(1, 1, 0x0000FF);
    EXPECT_EQ(g.EffectiveBackColor(1, 1), 0x0000FFu);
}

} // namespace
} // namespace korveld::platform
