// Work kept for the outermost event loop, and the modal windows it ends.
#include "support/QtTestApp.h"
#include "platform/qt/OutermostLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include <string>
#include <vector>

namespace korveld::platform {
namespace {

// Refuses its close while its work runs, as the transfer dialog does.
class BusyDialog final : public QDialog {
public:
    bool busy = true;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++asked;
        if (busy)
            e->ignore();
        else
            QDialog::closeEvent(e);
    }
};

// Under an outer loop of the test's own, the application's; fn runs from it.
void InOuterLoop(const std::function<void(QEventLoop&)>& fn)
{
    (void)korveld::testsupport::QtTestApp();
    QEventLoop outer;
    QTimer::singleShot(0, [&] { fn(outer); });
    QTimer::singleShot(10000, &outer, [&] {
        // Left up: closed here, so that the test ends.
        while (QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                               : QApplication::activeModalWidget())
            w->hide();
        outer.quit();
    });
    outer.exec();
}

// Inside a popup menu over a modal dialog: the work waits for both to end,
// the menu first, and both end as their close button ends them; a dialog the
// code opens on its way out ends as well.
TEST(OutermostLoop, WorkWaitsForTheModalLoopsThatItEnds)
{
    std::vector<std::string> seen;
    InOuterLoop([&](QEventLoop& outer) {
        EXPECT_FALSE(OutermostLoop::Nested());
        QDialog dialog;
        QMenu menu;
        menu.addAction(QStringLiteral("item"));
        QTimer::singleShot(0, &dialog, [&] {
            QTimer::singleShot(0, &menu, [&] {
                EXPECT_TRUE(OutermostLoop::Nested());
                OutermostLoop::RunEndingModals(&outer, [&] {
                    seen.push_back(OutermostLoop::Nested() ? "work nested" : "work");
                    outer.quit();
                });
            });
            seen.push_back(menu.exec() == nullptr ? "menu ended" : "menu chosen");
        });
        seen.push_back(dialog.exec() == QDialog::Rejected ? "dialog rejected" : "dialog accepted");
        QDialog later;
        seen.push_back(later.exec() == QDialog::Rejected ? "later rejected" : "later accepted");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"menu ended", "dialog rejected", "later rejected", "work"}));
}

// A dialog that refuses is asked again until it lets itself be closed.
TEST(OutermostLoop, ADialogThatRefusesIsAskedAgain)
{
    bool ran = false;
    int asked = 0;
    InOuterLoop([&](QEventLoop& outer) {
        BusyDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            OutermostLoop::RunEndingModals(&outer, [&] {
                ran = true;
                outer.quit();
            });
            // Its work ends a little later.
            QTimer::singleShot(300, &dialog, [&] { dialog.busy = false; });
        });
        (void)dialog.exec();
        asked = dialog.asked;
        EXPECT_FALSE(ran) << "not while the dialog's code is on the stack";
    });
    EXPECT_TRUE(ran);
    EXPECT_GE(asked, 2);
}

// Plain work waits for the loop without ending it; work whose context has
// gone is dropped.
TEST(OutermostLoop, PlainWorkLeavesTheDialogAndIsDroppedWithItsContext)
{
    std::vector<std::string> seen;
    InOuterLoop([&](QEventLoop& outer) {
        QDialog dialog;
        auto gone = std::make_unique<QObject>();
        QTimer::singleShot(0, &dialog, [&] {
            OutermostLoop::Run(gone.get(), [&] { seen.push_back("dropped work ran"); });
            gone.reset();
            OutermostLoop::Run(&outer, [&] {
                seen.push_back("work");
                outer.quit();
            });
            QTimer::singleShot(50, &dialog, [&] {
                seen.push_back(dialog.isVisible() ? "dialog still up" : "dialog ended");
                dialog.accept();
            });
        });
        (void)dialog.exec();
        seen.push_back("dialog returned");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog still up", "dialog returned", "work"}));
}

} // namespace
} // namespace korveld::platform
