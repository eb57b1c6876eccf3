// The grid widget driven by real key and mouse events: the current cell and
// its events, a key changed or swallowed by the key-down handler, double
// click, hidden columns, merged cells and the fitted width.
#include "support/QtTestApp.h"

#include "platform/qt/CGridCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace korveld::platform {
namespace {

void SendKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The application before the fixture's widget.
struct WithApp {
    WithApp() { testsupport::QtTestApp(); }
};

struct Grid : ::testing::Test, WithApp {
    void SetUp() override
    {
        grid.SetCols(4);
        grid.SetRows(6);
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        for (int c = 0; c < 4; ++c)
            grid.Cells().SetTextMatrix(0, c, c == 0 ? "No" : "Coil");
        grid.Cells().SetMergeCells(GridCells::kMergeFree);
        grid.Cells().SetMergeRow(0, true);
        grid.Refresh();
        grid.resize(400, 200);
        grid.show();
        grid.setFocus();
        QCoreApplication::processEvents();
    }
    CGridCtrl grid;
};

TEST_F(Grid, KeysMoveTheCurrentCellAndTheKeyDownHandlerMayChangeTheKey)
{
    grid.SetRow(1);
    grid.SetCol(0);
    int changes = 0;
    QObject::connect(&grid, &CGridCtrl::RowColChange, [&] { ++changes; });
    SendKey(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(changes, 1);
    // A handler that turns Right into Down, and one that swallows Up.
    QObject::connect(&grid, &CGridCtrl::KeyDown, [](int* key, int) {
        if (*key == Qt::Key_Right)
            *key = Qt::Key_Down;
        else if (*key == Qt::Key_Up)
            *key = 0;
    });
    SendKey(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 0);
    SendKey(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(changes, 2);
}

TEST_F(Grid, ARowColChangeHandlerMayMoveTheCurrentCellBack)
{
    QObject::connect(&grid, &CGridCtrl::RowColChange, [&] { grid.SetCol(0); });
    grid.SetRow(1);
    grid.SetCol(0);
    SendKey(&grid, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.currentIndex().column(), 0);
}

TEST_F(Grid, ClickAndDoubleClickOnACell)
{
    int clicks = 0;
    int doubles = 0;
    QObject::connect(&grid, &CGridCtrl::Click, [&] { ++clicks; });
    QObject::connect(&grid, &CGridCtrl::DblClick, [&] { ++doubles; });
    const QRect cell = grid.visualRect(grid.model()->index(2, 1));
    Mouse(grid.viewport(), QEvent::MouseButtonPress, cell.center());
    Mouse(grid.viewport(), QEvent::MouseButtonRelease, cell.center());
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(clicks, 1);
    Mouse(grid.viewport(), QEvent::MouseButtonDblClick, cell.center());
    EXPECT_EQ(doubles, 1);
}

QTableView* Pane(const CGridCtrl& grid, const char* name)
{
    return grid.findChild<QTableView*>(QString::fromLatin1(name));
}

TEST_F(Grid, HiddenColumnsMergedHeaderAndFittedWidth)
{
    QTableView* headings = Pane(grid, "fixedRows");
    ASSERT_NE(headings, nullptr);
    EXPECT_EQ(headings->columnSpan(0, 1), 3);
    EXPECT_EQ(headings->columnSpan(0, 0), 1);
    grid.SetColWidth(2, 0);
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_EQ(grid.columnWidth(1), 64);
    // Four columns of 64 pixels, one hidden, fit once, bounded.
    const int fit = grid.FitWidth(0, 10000);
    EXPECT_GE(fit, 3 * 64);
    EXPECT_LT(fit, 3 * 64 + 60);
    EXPECT_EQ(grid.FitWidth(0, 100), 100);
    EXPECT_EQ(grid.FitWidth(500, 1000), 500);
    // Room left beside three visible columns: one past the last.
    EXPECT_EQ(grid.RightCol(), 4);
    EXPECT_EQ(grid.ColorOf(grid.Cells().EffectiveBackColor(0, 0)), grid.palette().color(QPalette::Button));
}

// The fixed row and column stay where they are while the cells scroll under
// them, by keys, by the wheel over a heading and by TopRow / LeftCol.
TEST_F(Grid, FixedRowsAndColumnsStayWhileTheRestScrolls)
{
    grid.SetCols(12);
    grid.SetRows(60);
    grid.SetFixedCols(1);
    for (int r = 1; r < 60; ++r)
        grid.Cells().SetTextMatrix(r, 0, std::to_string(r));
    grid.Cells().SetTextMatrix(0, 0, "No");
    grid.Refresh();
    QTableView* headings = Pane(grid, "fixedRows");
    QTableView* side = Pane(grid, "fixedCols");
    QTableView* corner = Pane(grid, "fixedCorner");
    ASSERT_TRUE(headings && side && corner);
    const auto onTop = [&] {
        // Each pane shows, where the table's top and left edges are, what the
        // grid's first rows and columns hold.
        const QRect port = grid.viewport()->geometry();
        EXPECT_TRUE(headings->isVisible() && side->isVisible() && corner->isVisible());
        EXPECT_EQ(headings->geometry().bottom() + 1, port.top());
        EXPECT_EQ(side->geometry().right() + 1, port.left());
        EXPECT_EQ(headings->rowAt(0), 0);
        EXPECT_EQ(corner->rowAt(0), 0);
        EXPECT_EQ(corner->columnAt(0), 0);
        EXPECT_EQ(side->columnAt(0), 0);
        // Beside them, the rows and columns the table shows.
        EXPECT_EQ(side->rowAt(0), grid.rowAt(0));
        EXPECT_EQ(headings->columnAt(0), grid.columnAt(0));
        EXPECT_EQ(grid.rowAt(0), grid.TopRow());
        EXPECT_GE(grid.TopRow(), 1);
        EXPECT_GE(grid.LeftCol(), 1);
    };
    grid.SetRow(1);
    grid.SetCol(1);
    onTop();
    EXPECT_EQ(grid.TopRow(), 1) << "the first data row right under the headings";
    SendKey(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.TopRow(), 1);
    onTop();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&grid, &end);
    EXPECT_EQ(grid.Row(), 59);
    EXPECT_EQ(grid.Col(), 11);
    EXPECT_EQ(grid.BottomRow(), 59);
    EXPECT_GT(grid.LeftCol(), 1);
    onTop();
    // The wheel over the headings scrolls the table.
    const int before = grid.TopRow();
    QWheelEvent up(QPointF(10, 5), headings->viewport()->mapToGlobal(QPointF(10, 5)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(headings->viewport(), &up);
    EXPECT_LT(grid.TopRow(), before);
    onTop();
    grid.SetTopRow(1);
    grid.SetLeftCol(1);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_EQ(grid.LeftCol(), 1);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0) << "no scroll step that shows nothing new";
    onTop();
    // A click on a heading leaves the current cell where it is.
    grid.SetRow(5);
    Mouse(headings->viewport(), QEvent::MouseButtonPress, QPoint(10, 5));
    Mouse(headings->viewport(), QEvent::MouseButtonRelease, QPoint(10, 5));
    EXPECT_EQ(grid.Row(), 5);
}

} // namespace
} // namespace korveld::platform
