// The ladder window's own menu bar, accelerators, tool bars and view
// commands in the running shell, driven by key clicks (through the shortcut
// map, as a user's are), mouse events and the menus' own actions.
#include "comm/CCommThread.h"
#include "support/DrivenStart.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "../EditorFixture.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/MemoryCardExport.h"
#include "app/qt/CFolderBrowse.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgLadInputComment.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CLadderClipboard.h"
#include "ladder/CRecordingCanvas.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Globals.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"

#include "tests/support/MenuBarItem.h"
#include "support/state/ProcessState.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;

using testsupport::PumpPosted;

// Joins the file name to the KORVELD_TEST_OUT folder, where the tests leave their pictures.
// Nothing here creates that folder, and QImage::save does not create one either, so it has to
// exist before the run.
std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

// Reads in binary so that two reads of one file can be compared byte for byte. A file that cannot
// be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// QAction::text() keeps the mnemonic ampersand, so callers compare with "&Edit" and not "Edit".
QStringList MenuTitles(QMenuBar* bar)
{
    QStringList t;
    for (QAction* a : bar->actions())
        t << a->text();
    return t;
}

// Fixture that runs the real application object inside the test process. A test calls Start, then
// Open, works the window through Key, Pick and mouse events, and reads the result from the
// document and the view core. Stop takes the application down again and runs at the head of every
// Start and in TearDown, so one test may start several times. keep_ is the first member and is
// therefore destroyed last, after the application and the settings store.
class LadderMenuWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        korveld::testsupport::QtTestApp();
        // The symbol bitmaps are global to the process, so a later test finds them loaded and
        // skips Load. If loading fails, the ASSERT leaves SetUp and the test body is skipped, but
        // TearDown still runs; it copes because Stop returns at once without an application.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        platform::SetDispatcher(&dispatcher_);
        RegisterLadderTemplates();
        // The line clipboard outlives a test. Emptying it keeps lines copied by one test from
        // enabling menu items in another, which the context menu test relies on.
        ladder::CLadderClipboard::Global().RemoveAll();
    }
    void TearDown() override
    {
        // Stop comes before the dispatcher is cleared, since it still pumps events and waits for
        // workers. The pointer must then go, because dispatcher_ dies with the fixture.
        Stop();
        platform::SetDispatcher(nullptr);
    }

    // Builds a fresh application with the given command line arguments. The order matters: folder,
    // environment variables, settings store and settings are in place before InitInstance, so the
    // application starts on them. The ASSERT leaves this helper but not the calling test.
    void Start(const std::vector<std::string>& args, bool undo = true)
    {
        Stop();
        // The first start of a test uses menu_1, the second menu_2, so a second application does
        // not read what the first one stored.
        dir_ = (test::ScratchDir() / ("menu_" + std::to_string(++starts_))).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        // DefaultPath() is evaluated after the two setenv calls, with the scratch folder already
        // set as the configuration home. The store that was in force is handed back here and kept
        // until Stop reinstalls it.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        if (undo) {
            platform::SettingsStore().WriteNumber("EnableLadderUndo", 1);
            platform::SettingsStore().WriteNumber("LadderUndo", 50);
        }
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance(args));
        Frame()->resize(1000, 700);
        Frame()->show();
        Frame()->activateWindow();
        // Qt matches a window's shortcuts only while that window is active, and the offscreen
        // platform does not activate it by itself. Without this the key clicks would not reach the
        // menu accelerators.
        QApplication::setActiveWindow(Frame());
        PumpPosted();
    }
    // Takes the application down in the reverse order of Start. With no application it does
    // nothing, so calling it twice, or before the first Start, is harmless.
    void Stop()
    {
        if (!app_)
            return;
        // A driven start's own connection ends before its frame goes.
        if (app::CommandLine().IsDriven() && Frame()) {
            EXPECT_TRUE(testsupport::PumpUntilDrivenConnectionEnded(*Frame()));
        }
        // Frame() can be null when InitInstance failed; the application object and the
        // process-wide settings are still cleaned up below.
        if (Frame()) {
            // Clears the modified flags before the windows close, so the close finds no changed
            // program to ask about. A test's scripted prompt is a local of the test body and is
            // already gone when TearDown gets here.
            for (QMdiSubWindow* sub : Frame()->MdiArea()->subWindowList())
                if (auto* v = qobject_cast<CViewLadder*>(sub->widget()))
                    v->Doc().SetModifiedFlag(false);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        // The application is destroyed while its own settings store is still installed. Only then
        // are the workers awaited, the leftover posted events delivered and the previous store put
        // back.
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        // Moving previousStore_ in leaves it empty, and the scratch store that the call returns is
        // dropped at the end of the statement.
        platform::SetSettingsStore(std::move(previousStore_));
        // Options and settings are process-wide and would otherwise leak into the next Start, for
        // example run mode 2 into a test that passes no arguments. The reset has to follow the
        // IsDriven() check above, which still reads them.
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
        EditorGlobals() = LadderEditorGlobals{};
        DocSettings() = LadderDocSettings{};
        platform::Globals().EnableUserFunction = 0;
    }
    // Valid only between Start and Stop, as app_ is dereferenced unchecked. The result itself may
    // be null after a failed start.
    app::CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    // Writes the bytes to a file, opens it through the application and makes its window the
    // active, maximized one with the focus in the view, so that keys land there. Returns null if
    // the application opened no ladder document, which callers assert on. path_ keeps the file for
    // later comparisons with the disk.
    CLadderDocument* Open(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        path_ = test::WriteFile(name, bytes);
        auto* doc = dynamic_cast<CLadderDocument*>(app_->OpenFile(path_));
        if (doc != nullptr) {
            // subWindowList() is in creation order by default, so the last entry is the window
            // just opened.
            QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            Frame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // keyClick delivers press and release at once; pumping afterwards runs whatever they
        // posted, so the caller can check the effect on its next line.
        QTest::keyClick(w, key, mods);
        PumpPosted();
    }
    // Return on the END line: one edit, one new line.
    static void AddLines(CViewLadder* view, int count)
    {
        // Each round goes back to the END line, as the edit may have moved the cursor. The new
        // line lands above END: the 3 lines X001, X002, END become 4 with an empty line before
        // END, and 63 after 60 rounds.
        for (int i = 0; i < count; ++i) {
            Key(view, Qt::Key_End, Qt::ControlModifier);
            Key(view, Qt::Key_Return);
        }
    }
    // The window's menu item of that command, as the user picks it.
    QAction* Item(std::uint32_t command) const
    { return testsupport::MenuBarItem(*Frame()->menuBar(), command); }
    void Pick(std::uint32_t command)
    {
        // Brings the enabled states up to date first. trigger() on a disabled action silently does
        // nothing, so the ASSERT below turns that into a visible failure. A failed ASSERT leaves
        // Pick but not the calling test.
        Frame()->UpdateCommandUi();
        QAction* a = Item(command);
        ASSERT_NE(a, nullptr) << command;
        ASSERT_TRUE(a->isEnabled()) << command;
        a->trigger();
        PumpPosted();
    }
    // A point on the first cell of a line as the window shows it now.
    static QPoint LinePoint(CViewLadder* view, int line)
    {
        // Finds the point by probing, with no knowledge of line heights: it walks the viewport in
        // steps of 2 pixels down and 4 across, over the first 300 pixels of width, and asks the
        // document what lies there. The line must be scrolled into view, otherwise the test fails
        // and (-1, -1) comes back.
        CLadderViewCore& core = view->Core();
        for (int y = 0; y < view->viewport()->height(); y += 2)
            for (int x = 0; x < 300; x += 4) {
                // HitTest takes the pixel position in p and leaves the cell position in it, so p
                // is built anew for each probe and p.y is a line number afterwards.
                ladder::LadderPoint p{x, y};
                const int r = view->Doc().HitTest(core.Measure(), core.XOrigin() + core.Measure().TextMetrics().charWidth,
                                                  core.HeaderHeight(), core.FirstVisibleLine(), p, core.Options());
                // The scan runs from the top, so the first match lies at the upper edge of the
                // line. The small offset moves the returned point off that edge into the cell.
                if (r >= 1 && r <= 3 && p.y == line)
                    return {x + 2, y + 3};
            }
        ADD_FAILURE() << "line " << line << " not shown";
        return {-1, -1};
    }

    // Declared before app_, so it is destroyed after the application that may still dispatch
    // through it.
    platform::QtDispatcher dispatcher_;
    // Holds the displaced settings store from Start until Stop gives it back; empty the rest of
    // the time.
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    std::string path_;
    // Counts starts within one test. Every test has its own fixture object and begins again at 0,
    // which is why Start empties the numbered folder before using it.
    int starts_ = 0;
};

TEST_F(LadderMenuWindow, TheWindowsMenuReplacesTheMainMenuExceptInRunModeTwo)
{
    struct Case {
        std::vector<std::string> args;
        bool ownMenu;
    };
    // One round per run mode; each Start ends the application of the round before.
    const Case cases[] = {{{}, true}, {{"/MD:1"}, true}, {{"/MD:2"}, false}};
    for (const Case& c : cases) {
        const std::string mode = c.args.empty() ? "0" : c.args.front();
        Start(c.args);
        // Comparing data() checks that the very same menu table is shown, not merely one with
        // equal entries. The titles on the bar are compared separately.
        EXPECT_EQ(Frame()->ShownMenu().data(), res::MainMenu().data()) << mode;
        const QStringList mainTitles = MenuTitles(Frame()->menuBar());
        CLadderDocument* doc = Open("menu.ksq", test::TwoCircuitImage());
        ASSERT_NE(doc, nullptr) << mode;
        const auto want = c.ownMenu ? res::LadderMenu() : res::MainMenu();
        EXPECT_EQ(Frame()->ShownMenu().data(), want.data()) << mode;
        if (c.ownMenu) {
            EXPECT_TRUE(MenuTitles(Frame()->menuBar()).contains(QStringLiteral("&Insert"))) << mode;
            EXPECT_TRUE(MenuTitles(Frame()->menuBar()).contains(QStringLiteral("&Edit"))) << mode;
        } else {
            EXPECT_EQ(MenuTitles(Frame()->menuBar()), mainTitles) << mode;
        }
        // Closed: the main menu again.
        doc->Ladder().SetModifiedFlag(false);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
        EXPECT_EQ(Frame()->ShownMenu().data(), res::MainMenu().data()) << mode;
        EXPECT_EQ(MenuTitles(Frame()->menuBar()), mainTitles) << mode;
    }
}

TEST_F(LadderMenuWindow, NoMainMenuCommandIsLostAndTheToolBarsCarryTheirButtons)
{
    Start({});
    ASSERT_NE(Open("all.ksq", test::TwoCircuitImage()), nullptr);
    // Entries with command 0 carry no command to look up. This loop asserts, so the comparison
    // with the main menu below runs only when the ladder menu itself is whole.
    for (const auto& e : res::LadderMenu())
        if (e.command != 0)
            ASSERT_NE(Item(e.command), nullptr) << e.command;
    // Nothing of the main menu is lost while the ladder window is active.
    for (const auto& e : res::MainMenu())
        if (e.command != 0 && e.command != res::cmd::kFileTransfer) // the window's own Transfer stands for it
            EXPECT_NE(Item(e.command), nullptr) << "main menu command " << e.command;
    // The tool bars carry their buttons.
    for (std::uint32_t bar : {136u, 137u, 138u}) {
        // Checked first because the loop below would pass an empty tool bar without a single
        // check.
        EXPECT_FALSE(Frame()->GetToolBar(bar)->actions().isEmpty()) << bar;
        for (QAction* a : Frame()->GetToolBar(bar)->actions())
            EXPECT_TRUE(a->isSeparator() || !a->icon().isNull()) << bar << " " << a->text().toStdString();
    }
}

TEST_F(LadderMenuWindow, CtrlSSavesAndUndoRedoFromTheMenuBringBackProgramCursorAndScroll)
{
    // Message boxes go to this script instead of blocking the test. It lives to the end of the
    // test body.
    platform::ScopedScriptedPrompt prompt;
    Start({});
    CLadderDocument* doc = Open("keys.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    AddLines(view, 60);
    ASSERT_EQ(doc->Ladder().GetLineCount(), 63);
    ASSERT_TRUE(doc->Ladder().IsModified());

    // Ctrl+S: the file on disk takes the 60 new lines.
    const auto before = ReadAll(path_);
    Key(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->Ladder().IsModified());
    EXPECT_NE(ReadAll(path_), before);

    // An edit at line 40, then elsewhere; Ctrl+Z and Edit > REDO.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40; ++i)
        Key(view, Qt::Key_Down);
    const int first = core.FirstVisibleLine();
    ASSERT_GT(first, 0);
    Pick(cmd::kInsertLine);
    ASSERT_EQ(doc->Ladder().GetLineCount(), 64);
    // Moves cursor and scroll position away from the edit. Without this the undo would find both
    // in place already and the checks would prove nothing.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(core.FirstVisibleLine(), 0);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 63);
    EXPECT_EQ(core.CursorLine(), 40);
    EXPECT_EQ(core.FirstVisibleLine(), first);
    // The scroll bar is compared as well as the core, since the two hold the position separately.
    EXPECT_EQ(view->verticalScrollBar()->value(), first);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Pick(cmd::kEditRedo);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 64);
    // The redo brought the count back to 64; this second undo shows that a redone step can be
    // undone again, to 63 lines with the cursor on 40.
    Pick(cmd::kEditUndo);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 63);
    EXPECT_EQ(core.CursorLine(), 40);

    // The window with its Edit menu open.
    QMenu* edit = nullptr;
    // Found by its title, because a top-level menu is not looked up by a command.
    for (QAction* a : Frame()->menuBar()->actions())
        if (a->text() == QStringLiteral("&Edit"))
            edit = a->menu();
    ASSERT_NE(edit, nullptr);
    Frame()->UpdateCommandUi();
    // Bottom left corner of the Edit title in frame coordinates. It serves twice: turned into a
    // global position for the popup, and as the place to draw the menu in the picture.
    const QPoint at = Frame()->menuBar()->mapTo(Frame(), Frame()->menuBar()->actionGeometry(edit->menuAction()).bottomLeft());
    edit->popup(Frame()->mapToGlobal(at));
    PumpPosted();
    // grab() renders the frame alone. The open menu is a window of its own, so its picture is
    // painted on top afterwards.
    QImage shot = Frame()->grab().toImage();
    {
        // The block ends the painter before the image is saved.
        QPainter p(&shot);
        p.drawImage(at, edit->grab().toImage());
    }
    edit->hide();
    EXPECT_TRUE(shot.save(QString::fromStdString(Artefact("ladder_menu_edit.png"))));
}

TEST_F(LadderMenuWindow, FileExportToMemoryCardAsksForTheCardAndSavesAModifiedProgramFirst)
{
    platform::ScopedScriptedPrompt prompt;
    Start({});
    CLadderDocument* doc = Open("card.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    Frame()->UpdateCommandUi();
    QAction* item = Item(cmd::kFileExportMemoryCard);
    ASSERT_NE(item, nullptr) << "File > Export to memory card";
    EXPECT_TRUE(item->isEnabled()) << "a saved program file";

    // The card's drive is asked for, then the PLC folder in the folder
    // chosen; No there ends the export before anything is copied.
    std::string asked;
    // Stands in for the folder dialog, notes the title and names the scratch folder as the card.
    // The lambda holds references to locals, so the chooser is taken out again right after the
    // pick.
    app::CFolderBrowse::SetChooser([&](QWidget*, const std::string& title, const std::string&) {
        asked = title;
        return dir_;
    });
    // The answer has to be set before Pick, which runs the whole export, question included, before
    // it returns.
    prompt->Answer(platform::kIdNo);
    Pick(cmd::kFileExportMemoryCard);
    app::CFolderBrowse::SetChooser({});
    EXPECT_EQ(asked, "Please select memory card drive.");
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62645});
    // The chosen drive is remembered although the export was then declined.
    EXPECT_EQ(app::MemoryCardFolder(), app::MemoryCardDriveOf(dir_));
    EXPECT_FALSE(fs::exists(fs::path(dir_) / "PLC"));
    EXPECT_FALSE(doc->Ladder().IsModified());

    // A modified program is saved first; Cancel at the save question
    // exports nothing.
    prompt->Clear();
    AddLines(doc->View(), 1);
    ASSERT_TRUE(doc->Ladder().IsModified());
    const auto before = ReadAll(path_);
    bool chosen = false;
    app::CFolderBrowse::SetChooser([&](QWidget*, const std::string&, const std::string&) {
        chosen = true;
        return dir_;
    });
    prompt->Answer(platform::kIdCancel);
    Pick(cmd::kFileExportMemoryCard);
    app::CFolderBrowse::SetChooser({});
    // Cancel ends the command before the folder is asked for, so the chooser must not have run.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(prompt->ShownIds().size(), 1u) << "the save question alone";
    EXPECT_TRUE(doc->Ladder().IsModified());
    EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(LadderMenuWindow, TheContextMenuGreysWhatTheCursorAndSelectionRuleOut)
{
    Start({});
    CLadderDocument* doc = Open("popup.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    QStringList greyed;
    QImage shot;
    // The view hands its context menu to this hook. It notes the object names of the disabled
    // items, takes a picture and closes the menu, so the test goes on without anyone choosing an
    // item.
    view->onContextMenu = [&](QMenu& menu) {
        greyed.clear();
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && !a->isEnabled())
                greyed << a->objectName();
        shot = menu.grab().toImage();
        menu.close();
    };
    // view is captured by reference, so the same lambda works on the new view after the restart
    // further down. The position is looked up for each click, from where the line is shown at that
    // time.
    const auto rightClick = [&](int line) {
        const QPoint at = LinePoint(view, line);
        ASSERT_GE(at.y(), 0) << line;
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &e);
        PumpPosted();
    };
    // On the first contact, nothing selected, empty line clipboard, not connected.
    rightClick(0);
    // The right click moved the cursor to its line before the menu was built, so the greyed items
    // reflect that line.
    EXPECT_EQ(view->Core().CursorLine(), 0);
    for (const char* id : {"popup57635", "popup57634", "popup57637", "popup32805", "popup32806", "popup32810",
                           "popup32831", "popup32913"})
        EXPECT_TRUE(greyed.contains(QString::fromLatin1(id))) << id;
    for (const char* id : {"popup32860", "popup32875", "popup33011", "popup33012", "popup32871"})
        EXPECT_FALSE(greyed.contains(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(shot.save(QString::fromStdString(Artefact("ladder_context_menu.png"))));

    // The END line: no comments, no circuit delete.
    rightClick(2);
    for (const char* id : {"popup33011", "popup33012", "popup32875"})
        EXPECT_TRUE(greyed.contains(QString::fromLatin1(id))) << id;

    // Inside a selection of lines 0-1: Copy and Cut open; outside it the selection goes.
    view->Core().SetSelection(0, 2);
    rightClick(1);
    EXPECT_TRUE(view->Core().HasSelection());
    EXPECT_FALSE(greyed.contains(QStringLiteral("popup57634")));
    EXPECT_FALSE(greyed.contains(QStringLiteral("popup57635")));
    EXPECT_TRUE(greyed.contains(QStringLiteral("popup33011")));
    rightClick(2);
    EXPECT_FALSE(view->Core().HasSelection());
    EXPECT_TRUE(greyed.contains(QStringLiteral("popup57634")));

    // Run mode 2: the right button moves the cursor and shows no menu.
    Start({"/MD:2"});
    doc = Open("popup2.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    view = doc->View();
    bool shown = false;
    view->onContextMenu = [&](QMenu& menu) {
        shown = true;
        menu.close();
    };
    rightClick(1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(view->Core().CursorLine(), 1);
}

TEST_F(LadderMenuWindow, DragSelectsLinesAndScrollsWhileOutsideTheWindow)
{
    Start({});
    CLadderDocument* doc = Open("drag.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    AddLines(view, 80);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(core.FirstVisibleLine(), 0);
    QWidget* vp = view->viewport();

    // Within the window: lines 1 to 3 selected, nothing scrolled.
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, LinePoint(view, 1));
    QTest::mouseMove(vp, LinePoint(view, 4));
    PumpPosted();
    EXPECT_EQ(core.SelectedLines(), std::make_pair(1, 3));
    EXPECT_EQ(core.FirstVisibleLine(), 0);

    // Below the window: it keeps scrolling while the mouse stays there.
    QMouseEvent below(QEvent::MouseMove, QPointF(40, vp->height() + 20), vp->mapToGlobal(QPointF(40, vp->height() + 20)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &below);
    const int afterMove = core.FirstVisibleLine();
    EXPECT_GE(afterMove, 1);
    // No further mouse event is sent, so the two extra lines must come from scrolling that runs by
    // itself. There are 83 lines here (3 plus 80), so the selection end has to reach 82.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return core.FirstVisibleLine() >= afterMove + 2 && core.SelectionEnd() == doc->Ladder().GetLineCount() - 1;
    }, "two more lines scrolled, the selection to the last line"));

    // Above it (y below 0): back up.
    const int low = core.FirstVisibleLine();
    QMouseEvent above(QEvent::MouseMove, QPointF(40, -15), vp->mapToGlobal(QPointF(40, -15)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &above);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return core.FirstVisibleLine() < low && core.SelectionEnd() == 0; },
                                       "scrolled back up to the first line"));

    // Released: the scrolling stops, the lines stay selected.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(40, -15));
    const int stopped = core.FirstVisibleLine();
    testsupport::PumpFor(250); // scrolling that must not come
    EXPECT_EQ(core.FirstVisibleLine(), stopped);
    EXPECT_EQ(core.SelectedLines(), std::make_pair(0, 0));
}

TEST_F(LadderMenuWindow, CopyAndPasteThreeLinesThenDeleteACircuit)
{
    platform::ScopedScriptedPrompt prompt;
    Start({});
    CLadderDocument* doc = Open("paste.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    AddLines(view, 1); // X001, X002, empty, END
    ASSERT_EQ(doc->Ladder().GetLineCount(), 4);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    QWidget* vp = view->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, LinePoint(view, 0));
    QTest::mouseMove(vp, LinePoint(view, 3));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, LinePoint(view, 3));
    PumpPosted();
    ASSERT_EQ(core.SelectedLines(), std::make_pair(0, 2));

    Key(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ladder::CLadderClipboard::Global().GetSize(), 3);
    EXPECT_FALSE(core.HasSelection());
    Key(view, Qt::Key_End, Qt::ControlModifier); // the END line
    Key(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc->Ladder().GetLineCount(), 7);
    // The cursor stays with the END line, which moved from 3 to 6 as the three lines went in above
    // it.
    EXPECT_EQ(core.CursorLine(), 6); // on END, after the three
    // One undo step takes the three away.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 4);
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(doc->Ladder().GetLineCount(), 7);

    // Edit > Delete > Circuit on the first line takes the X001 circuit.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    // Circuits are counted by the circuit number of the last line. The line count is read anew on
    // each call, so it holds after the deletion too.
    const auto circuitsOf = [doc] { return doc->Ladder().GetCircuitOfLine(doc->Ladder().GetLineCount() - 1); };
    const std::int32_t circuits = circuitsOf();
    Pick(cmd::kEditDeleteCircuit);
    EXPECT_EQ(circuitsOf(), circuits - 1);
    // The circuit is one line long, so the 7 lines become 6. The cut below takes two of these and
    // leaves 4.
    EXPECT_EQ(doc->Ladder().GetLineCount(), 6);

    // Ctrl+X of two lines: gone and on the clipboard; one undo brings them back.
    core.SetSelection(0, 2);
    Key(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 4);
    EXPECT_EQ(ladder::CLadderClipboard::Global().GetSize(), 2);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 6);
    EXPECT_TRUE(prompt->Shown().empty());
}

// The program as text: per line its cells' kinds and codes and the address texts.
std::string Signature(const CDocLadder& doc)
{
    std::string out;
    for (std::int32_t line = 0; line < doc.GetLineCount(); ++line) {
        // The bound is inclusive, so the column just past the cell count goes into the text too.
        for (int col = 0; col <= doc.GetCellCount(line); ++col) {
            // Reset for each cell, so no code is carried over from the cell before.
            int code = 0;
            const int kind = doc.GetCellKindCode(col, line, code);
            out += std::to_string(kind) + ":" + std::to_string(code);
            ladder::CAddressTokenList texts;
            (void)doc.GetAddressTexts(col, line, texts, 0);
            // The token list can hold null entries, which are skipped. A cell of kind 1 and code 2
            // with the address X001 gives "1:2/X001 ".
            for (const auto& t : texts)
                if (t)
                    out += "/" + t->Text();
            out += " ";
        }
        out += "\n";
    }
    return out;
}

// Every key the ladder window's menus show runs that item's command, typed
// into the real window: the program changes exactly as when the item is
// picked. Where the command is disabled (on the END line) the key does
// nothing, and never falls through to the view's own keys.
TEST_F(LadderMenuWindow, EveryKeyTheMenusShowRunsItsCommandAndNothingWhenDisabled)
{
    platform::ScopedScriptedPrompt prompt;
    Start({});
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::uint32_t command;
        int line;       // the cursor's line, column 0
        int linesAfter; // of the 3 (X001, X002, END); -1: the key changes nothing
    };
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
    // Rows with -1 lines carry command 0, which is not used: the loop moves on before the menu
    // half. Inserting a line stays allowed on END, so that row expects 4 lines.
    const Case cases[] = {
        {"Ctrl+Insert: Insert > Line", Qt::Key_Insert, ctrl, cmd::kInsertLine, 0, 4},
        {"Shift+Insert: Insert > Column", Qt::Key_Insert, shift, cmd::kInsertColumn, 0, 3},
        {"Delete: Edit > Delete > Cell", Qt::Key_Delete, none, cmd::kDeleteCell, 0, 3},
        {"Ctrl+Delete: Edit > Delete > Line", Qt::Key_Delete, ctrl, cmd::kDeleteLine, 0, 2},
        {"Shift+Delete: Edit > Delete > Column", Qt::Key_Delete, shift, cmd::kDeleteColumn, 0, 3},
        {"Ctrl+Shift+Delete: Edit > Delete > Circuit", Qt::Key_Delete, ctrl | shift, cmd::kEditDeleteCircuit, 1, 2},
        {"6: Insert > Connect line > AND", Qt::Key_6, none, cmd::kInsertLineAnd, 0, 3},
        // The OR and vertical lines reach a line of their own below.
        {"7: Insert > Connect line > OR", Qt::Key_7, none, cmd::kInsertLineOr, 0, 4},
        {"8: Insert > Connect line > Vertical", Qt::Key_8, none, cmd::kInsertLineVertical, 0, 4},
        {"9: Insert > Cell", Qt::Key_9, none, cmd::kInsertCell, 0, 3},
        // The context menu's other keys of the same commands.
        {"Space: Insert cell", Qt::Key_Space, none, cmd::kInsertCell, 0, 3},
        {"Shift+Space: Insert Connecting Line AND", Qt::Key_Space, shift, cmd::kInsertLineAnd, 0, 3},
        {"Ctrl+Insert on END", Qt::Key_Insert, ctrl, cmd::kInsertLine, 2, 4},
        {"Shift+Insert on END: disabled", Qt::Key_Insert, shift, 0, 2, -1},
        {"Delete on END: disabled", Qt::Key_Delete, none, 0, 2, -1},
        {"Ctrl+Delete on END: disabled", Qt::Key_Delete, ctrl, 0, 2, -1},
        {"Shift+Delete on END: disabled", Qt::Key_Delete, shift, 0, 2, -1},
        {"Ctrl+Shift+Delete on END: disabled", Qt::Key_Delete, ctrl | shift, 0, 2, -1},
        {"Alt+Enter on END: Comment disabled", Qt::Key_Return, Qt::AltModifier, 0, 2, -1},
    };
    std::string original;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // By the key.
        CLadderDocument* doc = Open("keys.ksq", test::TwoCircuitImage());
        ASSERT_NE(doc, nullptr);
        CViewLadder* view = doc->View();
        // Taken once, before any key is pressed. Each round opens the same image, so it serves as
        // the unchanged program for all rows.
        if (original.empty())
            original = Signature(doc->Ladder());
        view->Core().SetCursor(0, c.line);
        Key(view, c.key, c.mods);
        // Text and line count are copied out now, because closing the window below ends the
        // document.
        const std::string byKey = Signature(doc->Ladder());
        const int lines = doc->Ladder().GetLineCount();
        doc->Ladder().SetModifiedFlag(false);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
        if (c.linesAfter < 0) {
            EXPECT_EQ(byKey, original);
            continue;
        }
        EXPECT_EQ(lines, c.linesAfter);
        // Guards the comparison further down: if neither key nor menu item did anything, their
        // programs would also be equal.
        EXPECT_NE(byKey, original);
        // By the menu item.
        doc = Open("keys.ksq", test::TwoCircuitImage());
        ASSERT_NE(doc, nullptr);
        doc->View()->Core().SetCursor(0, c.line);
        Pick(c.command);
        EXPECT_EQ(byKey, Signature(doc->Ladder()));
        doc->Ladder().SetModifiedFlag(false);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    // No row may have raised a message, neither a command nor the closing of its window.
    EXPECT_TRUE(prompt->Shown().empty()) << ::testing::PrintToString(prompt->ShownIds());

    // Insert: Edit > Insert, the insert mode toggled (its check mark shows overwrite).
    CLadderDocument* doc = Open("keys.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    // The insert mode is static, shared by all documents. The two presses of Insert below switch
    // it off and on again, so it ends as it began.
    ASSERT_TRUE(CDocLadder::IsInsertMode());
    Key(doc->View(), Qt::Key_Insert);
    EXPECT_FALSE(CDocLadder::IsInsertMode());
    Frame()->UpdateCommandUi();
    // The mark is the inverse of the mode: checked means insert mode is off.
    EXPECT_TRUE(Item(cmd::kEditInsert)->isChecked());
    Key(doc->View(), Qt::Key_Insert);
    EXPECT_TRUE(CDocLadder::IsInsertMode());

    // Every key the ladder menu shows is a menu accelerator or one the view reads itself.
    for (const auto& e : res::LadderMenu()) {
        // The key shown in a menu follows a tab in the item's text; items without a tab show none
        // and are passed over.
        const auto tab = e.text.find('\t');
        if (e.command == 0 || tab == std::string_view::npos)
            continue;
        QAction* a = Item(e.command);
        ASSERT_NE(a, nullptr) << e.command;
        // An item marked shownOnly displays its key but registers no shortcut; any other item
        // showing a key must have one.
        EXPECT_EQ(a->shortcut().isEmpty(), e.shownOnly) << e.text;
    }
}

TEST_F(LadderMenuWindow, ADeviceCommentEnteredThroughTheMenuShowsInTheDrawing)
{
    Start({});
    CLadderDocument* doc = Open("comment.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    Key(view, Qt::Key_Home, Qt::ControlModifier); // on X001
    ASSERT_EQ(view->Core().GetCursorDeviceText(), "X001");
    Pick(cmd::kViewComment);
    EXPECT_TRUE(view->Core().ShowsComments());
    bool ran = false;
    // Queued before the pick, because the modal dialog keeps Pick from returning until it is
    // closed. The timer fires inside the dialog's own event loop. If no dialog is up, the ASSERT
    // leaves the lambda and ran stays false, which the check after Pick reports.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgLadInputComment*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Edit()->setText(QStringLiteral("Go"));
        dlg->accept();
        ran = true;
    });
    Pick(cmd::kEditComment);
    EXPECT_TRUE(ran);
    EXPECT_EQ(doc->Ladder().GetComment("X001"), "Go");
    EXPECT_TRUE(doc->Ladder().IsModified());
    // Records the drawing calls instead of painting pixels, with the view's own text metrics so
    // that the layout matches. FindText returns null for text that was not drawn.
    ladder::CRecordingCanvas canvas(view->Core().Measure().TextMetrics());
    view->Core().Paint(canvas);
    EXPECT_NE(canvas.FindText("Go"), nullptr);
    // Ctrl+Enter (the main keyboard's): the circuit comment of the cursor line.
    bool circuitRan = false;
    // Nothing between here and the key press may run the event loop, or the timer would fire
    // before the dialog is open.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgLadInputComment*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Edit()->setText(QStringLiteral("Pump"));
        dlg->accept();
        circuitRan = true;
    });
    // The closed dialog gave the window back (the offscreen platform does not).
    QApplication::setActiveWindow(Frame());
    view->setFocus();
    Key(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(circuitRan);
    std::string circuitComment;
    doc->Ladder().GetCircuitComment(circuitComment, 0);
    EXPECT_EQ(circuitComment, "Pump");
    EXPECT_EQ(doc->Ladder().GetLineCount(), 3); // no LF on the way

    // Hidden again, the drawing has no comment.
    Pick(cmd::kViewComment);
    // A second canvas is needed, since the first still holds the recorded "Go".
    ladder::CRecordingCanvas hidden(view->Core().Measure().TextMetrics());
    view->Core().Paint(hidden);
    EXPECT_EQ(hidden.FindText("Go"), nullptr);
}

} // namespace
} // namespace korveld::editor::qt
