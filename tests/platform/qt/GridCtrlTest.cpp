// The grid widget driven by real key and mouse events: the current cell and
// its events, a key changed or swallowed by the key-down handler, double
// click, hidden columns, merged cells and the fitted width.
#include "support/QtTestApp.h"

#include "platform/qt/CGridCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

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

TEST_F(Grid, HiddenColumnsMergedHeaderAndFittedWidth)
{
    EXPECT_EQ(grid.columnSpan(0, 1), 3);
    EXPECT_EQ(grid.columnSpan(0, 0), 1);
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

} // namespace
} // namespace korveld::platform
