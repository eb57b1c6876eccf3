/*
 * Runs the modem dialog through its modal loop and checks its texts and its result. RunModal
 * blocks until the dialog ends, so each test first queues a zero-delay timer that acts from inside
 * the loop. The result tells how it ended: the number given to End, or 1 for the Break button.
 */
#include "support/QtTestApp.h"
#include "comm/qt/CDlgModemConnect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

using korveld::comm::CDlgModemConnect;

// The system's font configuration keeps a cache it never frees; that is not
// ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

QApplication& App() { return korveld::testsupport::QtTestApp(); }

TEST(ModemConnectDialog, ProgressLinesAndEndByTheLine)
{
    App();
    CDlgModemConnect dlg;
    QString start, calling;
    bool shownInside = false;
    QTimer::singleShot(0, &dlg, [&] {
        start = dlg.ProgressText();
        shownInside = dlg.IsShown();
        dlg.ShowCalling();
        calling = dlg.ProgressText();
        // Escape does nothing.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers at once, so a dialog that closed on Escape would be gone before
        // End(2) and RunModal would not return 2.
        QApplication::sendEvent(&dlg, &esc);
        dlg.End(2);
    });
    EXPECT_EQ(dlg.RunModal("/dev/ttyS0", "0123"), 2);
    EXPECT_EQ(start, "Start modem comm. ");
    EXPECT_EQ(calling, "Calling...");
    EXPECT_TRUE(shownInside);
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_EQ(dlg.windowTitle(), "Connect");
    EXPECT_EQ(dlg.BreakButton()->text(), "Break (&B)");
}

TEST(ModemConnectDialog, BreakEndsWithOne)
{
    App();
    CDlgModemConnect dlg;
    QTimer::singleShot(0, &dlg, [&] { dlg.BreakButton()->click(); });
    EXPECT_EQ(dlg.RunModal("/dev/ttyS0", "0123"), 1);
    dlg.End(2); // after it closed: nothing happens
}

} // namespace
