// The shell's window handling as a user meets it: Ctrl+F4 closes the active
// child window, the Window menu reaches windows past the ninth through More
// windows..., File > New's chooser carries the program's title, and the
// application's printer is chosen by File > Printer setup and by every Set
// page dialog's Printer setup button.
#include "support/QtTestApp.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDlgNewType.h"
#include "app/qt/CDocument.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/qt/CDlgLadSetPage.h"
#include "platform/Settings.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/CDlgPrinterSetup.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "project/qt/CDlgSetPageProject.h"
#include "res/Resources.h"
#include "tables/CommentPrintLayout.h"
#include "tables/FileRegisterPrint.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/CDlgSetPageComment.h"
#include "tables/qt/CDlgSetPageFileRegister.h"
#include "tables/qt/CDlgSetPageRegister.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;

using korveld::testsupport::MakeTempDir;

class PlainDocument final : public CDocument {
public:
    bool OnOpenDocument(const std::string& path) override { return fs::exists(path); }
    QWidget* CreateView(QWidget* parent) override { return new QLabel(QStringLiteral("plain document"), parent); }
};

// Builds a template from the newline-separated document string. For ".kpl" the fields are an empty
// one, "Plain.kpl" twice, "Plain.kpl (*.kpl)", ".kpl", "Plain.Document" and "Plain Document". The
// extension is part of the name, so two templates made here can be told apart by their text in the
// File > New list.
CDocTemplate PlainTemplate(std::uint32_t resourceId, const std::string& extension)
{
    CDocTemplate t;
    t.resourceId = resourceId;
    const std::string name = "Plain" + extension;
    t.strings = DocumentString::Parse("\n" + name + "\n" + name + "\n" + name + " (*" + extension + ")\n" + extension +
                                      "\nPlain.Document\nPlain Document");
    t.makeDocument = [] { return std::make_unique<PlainDocument>(); };
    return t;
}

using testsupport::PumpPostedAndDeletes;

// Gives each test a freshly started application with a shown main frame, its own temporary
// directories and two plain document kinds. Tests open windows with OpenPlain() and answer modal
// dialogs through WatchModals().
class ShellWindows : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        configDir_ = MakeTempDir("cfg");
        runtimeDir_ = MakeTempDir("rt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        // The dispatcher, the settings store and the printer reset are in place before the
        // application is constructed, and both directories are in the environment before the store
        // asks for its default path.
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        platform::ResetApplicationPrinter();
        app_ = std::make_unique<CKorveldApp>();
        // Both kinds are registered before InitInstance(). The ids 144 and 149 are what a test
        // compares to learn which template a new window was made from.
        app_->RegisterTemplate(PlainTemplate(144, ".kpl"));
        app_->RegisterTemplate(PlainTemplate(149, ".kp2"));
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->show();
        // Qt gives keyboard focus and matches window shortcuts within the active window, so the
        // frame is activated before a test sends keys.
        QApplication::setActiveWindow(Frame());
        PumpPostedAndDeletes();
    }
    void TearDown() override
    {
        // The timer stops first because its callback may hold references to locals of the test
        // body. Those are gone by now, also when a failed ASSERT left the test early with the
        // timer still running.
        watch_.stop();
        // The application goes while the dispatcher and the test's settings store are still
        // installed, and events posted during its destruction are delivered before those are taken
        // away.
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::ResetApplicationPrinter();
        platform::SetDispatcher(nullptr);
        // The earlier store is put back before the directories are removed, so the test's own
        // store is no longer installed when its directory disappears.
        platform::SetSettingsStore(std::move(previousStore_));
        CommandLine() = CommandOptions{};
        fs::remove_all(configDir_);
        fs::remove_all(runtimeDir_);
    }
    CMfrmKorveld* Frame() const { return app_->MainFrame(); }
    // Creates a one-byte file and opens it as the program would. The name has to end in .kpl or
    // .kp2 to match a registered template. The result is whatever child window is active
    // afterwards, which relies on a newly opened window becoming the active one; a failed open is
    // recorded but does not stop the test.
    QMdiSubWindow* OpenPlain(const std::string& name)
    {
        const std::string p = runtimeDir_ + "/" + name;
        std::ofstream(p) << "x";
        EXPECT_NE(app_->OpenFile(p), nullptr) << name;
        PumpPostedAndDeletes();
        return Frame()->MdiArea()->activeSubWindow();
    }
    // Every modal window that opens meanwhile goes to `onModal`.
    void WatchModals(std::function<void(QWidget*)> onModal)
    {
        // Drops the callback of an earlier call, so that a second WatchModals() in the same test
        // replaces the first instead of adding to it.
        QObject::disconnect(&watch_, nullptr, nullptr, nullptr);
        // A modal dialog blocks the code that opened it, but its nested event loop still runs
        // timers, so polling lets the test act on the dialog from inside. The callback can get the
        // same window on several ticks and must cope with that. It is copied, yet what it captures
        // by reference has to live until watch_ is stopped.
        QObject::connect(&watch_, &QTimer::timeout, [onModal] {
            if (QWidget* w = QApplication::activeModalWidget())
                onModal(w);
        });
        watch_.start(10);
    }

    // Installed by address, so it has to outlive the application; TearDown() destroys app_ and
    // uninstalls the dispatcher before the members are destroyed.
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<CKorveldApp> app_;
    std::string configDir_;
    std::string runtimeDir_;
    QTimer watch_;
};

TEST_F(ShellWindows, CtrlF4ClosesTheActiveChildWindowOnly)
{
    QMdiSubWindow* first = OpenPlain("first.kpl");
    QMdiSubWindow* second = OpenPlain("second.kpl");
    ASSERT_NE(first, second);
    ASSERT_EQ(Frame()->MdiArea()->activeSubWindow(), second);
    // QPointer turns null when its object is destroyed, which shows that the window was really
    // deleted and not just hidden. The raw pointers would dangle at that point.
    QPointer<QMdiSubWindow> kept(first), closing(second);
    second->widget()->setFocus();
    // The key goes to the widget with the focus, as a real key press would, and to the frame if
    // nothing has it.
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Frame();
    QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
    // Deletion can be deferred to the event loop, so the pointer is checked after pumping.
    PumpPostedAndDeletes();
    EXPECT_TRUE(closing.isNull()) << "the active window closed";
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(Frame()->MdiArea()->subWindowList().size(), 1);

    // The one left is active now; Ctrl+F4 again leaves none.
    Frame()->MdiArea()->setActiveSubWindow(kept);
    kept->widget()->setFocus();
    // Asked for again, because the widget that had the focus before may have been deleted together
    // with its window.
    focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Frame();
    QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
    PumpPostedAndDeletes();
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(Frame()->MdiArea()->subWindowList().isEmpty());
    // With no child window the key does nothing.
    QTest::keyClick(Frame(), Qt::Key_F4, Qt::ControlModifier);
    PumpPostedAndDeletes();
    // Without a child window, Ctrl+F4 must not fall through to the main frame and close it.
    EXPECT_TRUE(Frame()->isVisible());
}

TEST_F(ShellWindows, MoreWindowsPastTheNinthPicksAnyWindow)
{
    // Emitting aboutToShow gives the menu the chance to refresh its window entries without popping
    // up. The prefix also matches "windowItemMore", so the result counts that entry along with the
    // windows.
    const auto items = [this] {
        emit Frame()->WindowMenu()->aboutToShow();
        QStringList t;
        for (QAction* a : Frame()->WindowMenu()->actions())
            if (a->objectName().startsWith(QStringLiteral("windowItem")))
                t << a->objectName();
        return t;
    };
    for (int i = 1; i <= 9; ++i)
        OpenPlain("w" + std::to_string(i) + ".kpl");
    EXPECT_EQ(items().size(), 9);
    EXPECT_FALSE(items().contains(QStringLiteral("windowItemMore"))) << "nine windows fit the menu";
    OpenPlain("w10.kpl");
    // Ten windows still give ten names: nine window entries and the More entry, which comes last.
    ASSERT_EQ(items().size(), 10);
    EXPECT_EQ(items().last(), QStringLiteral("windowItemMore"));
    QAction* more = Frame()->WindowMenu()->findChild<QAction*>(QStringLiteral("windowItemMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("More windows..."));

    // The dialog lists all ten; the tenth is picked with the mouse, then OK.
    const auto windows = Frame()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    // The tenth window was opened last and would be active already. Activating the first one makes
    // the final check prove that the dialog switched windows.
    Frame()->MdiArea()->setActiveSubWindow(windows.front());
    QStringList listed;
    int shown = 0;
    WatchModals([&](QWidget* w) {
        // The count rises on each tick that sees this dialog. The first tick does the work and
        // later ones return, so a final count of 1 also shows that the dialog closed before
        // another tick.
        if (w->objectName() != QStringLiteral("SelectWindowDialog") || shown++ > 0)
            return;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Select window"));
        auto* list = w->findChild<QListWidget*>(QStringLiteral("WindowList"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // Rows count from 0, so 9 is the tenth. The rectangle is in viewport coordinates, which is
        // why the click goes to the viewport; if the row has no valid rectangle, it is selected
        // directly.
        const QRect row = list->visualItemRect(list->item(9));
        if (row.isValid())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        else
            list->setCurrentRow(9);
        QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Returns after the dialog has closed, so the values gathered by the callback can be checked
    // right below.
    more->trigger();
    watch_.stop();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(listed.size(), 10);
    EXPECT_EQ(listed.front(), QStringLiteral("w1.kpl"));
    EXPECT_EQ(listed.last(), QStringLiteral("w10.kpl"));
    EXPECT_EQ(Frame()->MdiArea()->activeSubWindow(), windows.last());
    Frame()->MdiArea()->closeAllSubWindows();
    PumpPostedAndDeletes();
}

// File > New asks for the kind in a window of its own texts; a double click
// on a kind makes a new document of it.
TEST_F(ShellWindows, FileNewChoosesTheKindInItsOwnDialog)
{
    QString title;
    QStringList labels;
    QStringList listed;
    int shown = 0;
    WatchModals([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgNewType*>(w);
        if (dlg == nullptr || shown++ > 0)
            return;
        title = dlg->windowTitle();
        for (const QLabel* l : dlg->findChildren<QLabel*>()) {
            labels << l->text();
            // Being the list's buddy, the label passes its Alt+N mnemonic on to the list.
            EXPECT_EQ(l->buddy(), dlg->List());
        }
        for (int i = 0; i < dlg->List()->count(); ++i)
            listed << dlg->List()->item(i)->text();
        EXPECT_EQ(dlg->List()->currentRow(), 0);
        const auto found = dlg->List()->findItems(QStringLiteral("Plain.kp2"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // Scrolled into view first, because a position outside the viewport could not be clicked.
        dlg->List()->scrollToItem(found.front());
        const QPoint at = dlg->List()->visualItemRect(found.front()).center();
        QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(dlg->List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    // Refreshes the enabled state of the commands; trigger() does nothing on a disabled action.
    Frame()->UpdateCommandUi();
    QAction* fileNew = Frame()->Action(res::cmd::kFileNew);
    ASSERT_NE(fileNew, nullptr);
    ASSERT_TRUE(fileNew->isEnabled());
    fileNew->trigger();
    watch_.stop();
    PumpPostedAndDeletes();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(title, QStringLiteral("New"));
    EXPECT_EQ(labels, QStringList{QStringLiteral("&New")});
    EXPECT_TRUE(listed.contains(QStringLiteral("Plain.kpl")) && listed.contains(QStringLiteral("Plain.kp2")));
    auto* made = qobject_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow());
    ASSERT_NE(made, nullptr);
    // 149 is the id the .kp2 template was registered with, so the document is of the kind that was
    // double-clicked.
    EXPECT_EQ(made->Template().resourceId, 149u);

    // Cancel makes nothing.
    const auto before = Frame()->MdiArea()->subWindowList().size();
    // Replaces the first callback. Rejecting needs no count, as the check is that the number of
    // child windows stays the same.
    WatchModals([&](QWidget* w) {
        if (auto* dlg = qobject_cast<CDlgNewType*>(w))
            dlg->reject();
    });
    fileNew->trigger();
    watch_.stop();
    PumpPostedAndDeletes();
    EXPECT_EQ(Frame()->MdiArea()->subWindowList().size(), before);
    Frame()->MdiArea()->closeAllSubWindows();
    PumpPostedAndDeletes();
}

TEST_F(ShellWindows, PrinterSetupFromTheFileMenuAndFromEverySetPageDialog)
{
    // File > Printer setup is enabled and opens the set-up of the application's printer.
    int setups = 0;
    // Counts the printer dialogs and cancels them at once, so no printer is chosen. Other modal
    // windows are ignored. The one callback serves the whole test, with the count set back to 0
    // before each click.
    WatchModals([&](QWidget* w) {
        if (qobject_cast<platform::CDlgPrinterSetup*>(w) == nullptr)
            return;
        ++setups;
        qobject_cast<QDialog*>(w)->reject();
    });
    Frame()->UpdateCommandUi();
    QAction* setup = Frame()->Action(res::cmd::kFilePrintSetup);
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());
    setup->trigger();
    EXPECT_EQ(setups, 1);

    // Each Set page dialog shows the printer's name and has the button.
    const plcdef::PrintSettings page;
    struct Case {
        const char* name;
        // A factory rather than a finished dialog, so that a dialog is created when its turn comes
        // and destroyed before the next one.
        std::function<std::unique_ptr<QDialog>()> make;
        const char* nameLabel;
        const char* button;
        // Compared exactly: the file register dialog has no space before "(&C)", the other rows
        // do.
        const char* buttonText;
    };
    const Case cases[] = {
        {"table", [&] { return std::make_unique<tables::qt::CDlgSetPageTable>(page, Frame()); }, "static1315",
         "button1312", "Printer setup (&C)..."},
        {"register",
         [&] {
             return std::make_unique<tables::qt::CDlgSetPageRegister>(page, tables::RegisterPrintRange{}, false,
                                                                     Frame());
         },
         "static1316", "button1313", "Printer setup (&C)..."},
        {"file register",
         [&] {
             return std::make_unique<tables::qt::CDlgSetPageFileRegister>(page, tables::FileRegisterPrintRange{},
                                                                         Frame());
         },
         "static1326", "button1294", "Printer setup(&C)..."},
        {"ladder",
         [&] { return std::make_unique<editor::qt::CDlgLadSetPage>(page, editor::LadderPrintSettings{}, false, Frame()); },
         "static1239", "button1236", "Printer setup (&C)..."},
        {"project",
         [&] {
             auto dlg = std::make_unique<project::qt::CDlgSetPageProject>(Frame());
             // This dialog takes no page settings in its constructor and loads its own before it
             // is shown.
             dlg->LoadSettings();
             return dlg;
         },
         "id1347", "id1346", "Printer setup (&C)..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dlg = c.make();
        // show() returns at once, unlike exec(), so the test can go on to click the button itself.
        dlg->show();
        auto* shown = dlg->findChild<QLabel*>(QLatin1String(c.nameLabel));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), platform::ApplicationPrinterName());
        auto* button = dlg->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QLatin1String(c.buttonText));
        setups = 0;
        // The click returns once the watcher has cancelled the printer dialog it opened.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(setups, 1);
        EXPECT_TRUE(dlg->isVisible()) << "the Set page dialog stays open";
    }
    // The comment editor's dialog puts the name behind its label.
    {
        tables::qt::CDlgSetPageComment dlg(page, tables::CommentPrintFilter{}, Frame());
        dlg.show();
        QPushButton* button = nullptr;
        // Found by its text here, not by an object name as in the table above.
        for (auto* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Printer setup (&C)..."))
                button = b;
        ASSERT_NE(button, nullptr);
        setups = 0;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(setups, 1);
        // The caption and the printer's name share one label here, so the whole text is compared.
        bool named = false;
        for (auto* l : dlg.findChildren<QLabel*>())
            named = named || l->text() == QStringLiteral("Printer name: ") + platform::ApplicationPrinterName();
        EXPECT_TRUE(named);
    }
    watch_.stop();
}

// The ladder tool bars show a picture on every button, no two edit, search,
// mode or transfer buttons alike, in the disabled state as well.
TEST_F(ShellWindows, LadderToolBarsShowPicturesOfWhatTheyDo)
{
    CMfrmKorveld* f = Frame();
    // Command ids with their 16-pixel pictures in the normal state, for the comparison in pairs
    // and the sheet further down.
    std::vector<std::pair<std::uint32_t, QImage>> pictures;
    for (std::uint32_t bar : {136u, 137u, 138u}) {
        // A bar's pictures come with its first showing, as a ladder window shows it.
        auto* tb = f->findChild<QToolBar*>(QStringLiteral("ToolBar%1").arg(bar));
        ASSERT_NE(tb, nullptr) << bar;
        tb->show();
        for (std::uint32_t c : res::LadderToolBarButtons(bar)) {
            // A zero in the button list stands for no command, so there is no action to look up.
            if (c == 0)
                continue;
            QAction* a = f->Action(c);
            ASSERT_NE(a, nullptr) << c;
            ASSERT_FALSE(a->icon().isNull()) << bar << " " << c;
        }
    }
    for (std::uint32_t c : {57635u, 57634u, 57637u, 32807u, 32809u, 32803u, 32801u, 32802u, 32887u, 32888u, 32875u}) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage image = f->Action(c)->icon().pixmap(QSize(16, 16), mode).toImage();
            ASSERT_FALSE(image.isNull()) << c;
            // A picture fills its button; a letter or two in the middle would not.
            int inked = 0;
            // Starts as a null rectangle, and uniting that with the first visible pixel gives just
            // that pixel. It grows to the bounds of everything not fully transparent: pixels from
            // x = 2 to x = 13 give a width of 12, which passes, while a letter 7 pixels wide
            // fails. An empty picture leaves the width at 0.
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0) {
                        ++inked;
                        box |= QRect(x, y, 1, 1);
                    }
            EXPECT_GT(inked, 12) << c << " " << mode;
            EXPECT_GE(box.width(), 11) << c << " " << mode;
            EXPECT_GE(box.height(), 11) << c << " " << mode;
            if (mode == QIcon::Normal)
                pictures.emplace_back(c, image);
        }
    }
    // Starting j at i + 1 compares each pair once and no picture with itself; the 11 pictures make
    // 55 comparisons.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i].second, pictures[j].second) << pictures[i].first << " " << pictures[j].first;
    // The pictures enabled, at 16 and 32 pixels, to look at.
    QImage sheet(static_cast<int>(pictures.size()) * 40, 56, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    sheet.fill(Qt::white);
    {
        // The inner block ends the painter before the sheet is saved.
        QPainter p(&sheet);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const QIcon icon = f->Action(pictures[i].first)->icon();
            // Each picture has a column 40 pixels wide. The small one is centred by 12 + 16 + 12
            // and the large one by 4 + 32 + 4, in rows starting at y = 2 and y = 22, so the lower
            // row ends within the height of 56.
            p.drawPixmap(static_cast<int>(i) * 40 + 12, 2, icon.pixmap(QSize(16, 16)));
            p.drawPixmap(static_cast<int>(i) * 40 + 4, 22, icon.pixmap(QSize(32, 32)));
        }
    }
    // save() does not create directories, so the output directory has to exist or this check
    // fails.
    EXPECT_TRUE(sheet.save(QStringLiteral(KORVELD_TEST_OUT "/ladder-toolbar-pictures.png")));

    // As the ladder window shows them.
    f->resize(1280, 600);
    for (std::uint32_t bar : {136u, 137u}) {
        f->ShowToolBar(bar, true);
        // Lets the posted layout and show events run before the bar is checked and grabbed.
        PumpPostedAndDeletes();
        QToolBar* b = f->GetToolBar(bar);
        ASSERT_TRUE(b->isVisible());
        EXPECT_TRUE(b->grab().save(QStringLiteral(KORVELD_TEST_OUT "/ladder-toolbar-%1.png").arg(bar)));
    }
}

} // namespace
} // namespace korveld::app
