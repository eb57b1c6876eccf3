// Every table, list and monitor window's tool bar in the running shell,
// without a controller and connected to the simulated one: each button is
// greyed exactly when its command's menu item is, a click on it runs the
// item's command (and on a greyed one nothing), and it shows a picture with
// its name as the tip. The walk is written out as a table (window, button,
// command, enabled) and each bar as a picture, to look at. And every window's
// menus and context menus, by their access keys: each key picks its own item
// at the first press.

#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "ladder/GoldenImage.h"
#include "project/ProjectTestSupport.h"

#include "app/link/FrameLink.h"
#include "app/main/ProgramMain.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/CLadderMonitor.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/CDlgCrossRefRegister.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "editor/qt/ListWindows.h"
#include "ladder/CSymbolBitmaps.h"
#include "monitors/qt/HoldMonitorWindows.h"
#include "monitors/qt/MonitorWindows.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/CTreeViewProject.h"
#include "res/Resources.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CommentWindows.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/RioTableWindows.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tables/qt/TaskTableWindows.h"
#include "tools/fakeplc/FakePlc.h"

#include "tests/support/LabelMnemonics.h"
#include "tests/support/MenuBarItem.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace korveld::app {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::PumpUntil;

using testsupport::PumpPosted;

Bytes Text(const char* t) { return Bytes(t, t + std::strlen(t)); }

// X001 --( Y010 ), X002 --( Y011 ), END.
Bytes LadderImage()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8001, 0xC010, 0x8002, 0xC011, 0xFFFF});
    return img.Finish();
}

// The commands whose enabling follows the controller alone here: the
// windows' Transfer (every window is a new-format file or online), and
// Write to PLC and Reload, which need an online window as well.
const std::set<std::uint32_t> kTransfer = {32830, 32899, 32906, 32855, 33040};
const std::set<std::uint32_t> kOnlineOnly = {32910, 32911, 32856, 32857, 33023, 33024};

struct Row {
    std::string window;
    std::string button;
    std::uint32_t command;
    bool enabled;
};

class ToolBarButtons : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = testsupport::MakeTempDir("toolbars");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        app::RegisterWindowKinds();
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        // Wide enough for the main bar and the widest window's two bars on one row.
        Frame()->resize(1900, 800);
        Frame()->show();
        Frame()->OnlineHost().pauseLimit = 0;
        tcpPort_ = plc_.StartTcp();
        ASSERT_NE(tcpPort_, 0);
        Settings().RemoteIp = "127.0.0.1";
        Settings().RemotePort = tcpPort_;
        Settings().CheckRunStop = 0;
        Settings().CheckAutoNegotiation = 0;
        PasswordState() = 3;
        Frame()->SetConnectWay(8);
    }
    void TearDown() override
    {
        if (app_ && Frame()) {
            CloseAll();
            if (Frame()->GetPlcPort())
                (void)Frame()->GetPlcPort()->Disconnect();
        }
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        CommandLine() = CommandOptions{};
        Settings() = AppSettings{};
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        comm::State().Reset();
        std::filesystem::remove_all(dir_);
    }
    CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    void CloseAll()
    {
        platform::ScopedScriptedPrompt prompt;
        for (int i = 0; i < 8; ++i)
            prompt->Answer(platform::kIdNo);
        EXPECT_TRUE(PumpUntil([this] { return !Frame()->Online().IsBusy(); }));
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }

    bool OpenFile(const char* name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return app_->OpenFile(path) != nullptr;
    }

    // The ladder window's Tool menu item, the cross-reference dialog taken as it opens.
    bool OpenFromLadder(std::uint32_t command)
    {
        if (!OpenFile("plant.ksq", LadderImage()))
            return false;
        PumpPosted();
        QTimer::singleShot(0, [] {
            if (auto* dlg = qobject_cast<editor::qt::CDlgCrossRefRegister*>(QApplication::activeModalWidget()))
                QTest::keyClick(dlg, Qt::Key_Return);
        });
        const auto before = Frame()->MdiArea()->subWindowList().size();
        QAction* item = testsupport::MenuBarItem(*Frame()->menuBar(), command);
        if (item == nullptr)
            return false;
        item->trigger();
        PumpPosted();
        return Frame()->MdiArea()->subWindowList().size() == before + 1;
    }

    // Each button of the bar: its state against the item's, a click, the item.
    void Walk(const std::string& window, std::uint32_t barId, bool online, bool connected)
    {
        SCOPED_TRACE(window + ", bar " + std::to_string(barId));
        QToolBar* bar = Frame()->GetToolBar(barId);
        ASSERT_TRUE(bar->isVisible());
        // A click in the window, as a user's first: the buttons follow at
        // the idle update that comes after it.
        QWidget* view = Frame()->MdiArea()->activeSubWindow()->widget();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
        PumpPosted();
        int buttons = 0;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            ++buttons;
            const std::uint32_t id = a->data().toUInt();
            const std::string name = a->toolTip().toStdString();
            SCOPED_TRACE(name + " " + std::to_string(id));
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << "on the bar, not in its overflow";
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_FALSE(button->icon().isNull()) << "a picture";
            EXPECT_FALSE(name.empty()) << "a tip";
            const bool shown = button->isEnabled();
            QAction* item = testsupport::MenuBarItem(*Frame()->menuBar(), id);
            ASSERT_NE(item, nullptr) << "the window's menu carries the button's command";
            // The menu, as it opens, asks the commands again.
            Frame()->UpdateCommandUi();
            EXPECT_EQ(shown, item->isEnabled()) << "button and item";
            if (item->isCheckable())
                EXPECT_EQ(a->isChecked(), item->isChecked());
            if (kTransfer.count(id) != 0)
                EXPECT_EQ(shown, connected);
            if (kOnlineOnly.count(id) != 0)
                EXPECT_EQ(shown, online && connected);
            if (id == 57603 && online)
                EXPECT_FALSE(shown) << "an online window is never saved to a file";

            int runs = 0;
            const auto real = Frame()->Handler(id);
            Frame()->SetCommandHandler(id, [&runs] { ++runs; }, real.second);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(runs, shown ? 1 : 0) << "the click";
            if (shown) {
                item->trigger();
                EXPECT_EQ(runs, 2) << "the item runs what the button ran";
            }
            Frame()->SetCommandHandler(id, real.first, real.second);
            rows_.push_back({window, name, id, shown});
        }
        EXPECT_GT(buttons, 0);
        // The buttons, from the bar's handle to its last button.
        QRect used;
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a))
                used |= w->geometry();
        const QImage shot = bar->grab(QRect(0, 0, used.right() + 4, bar->height())).toImage();
        EXPECT_TRUE(shot.scaled(shot.size() * 2).save(
            QStringLiteral(KORVELD_TEST_OUT "/toolbar-%1-%2.png").arg(barId).arg(connected ? "online" : "offline")));
    }

    struct Window {
        const char* name;
        std::function<bool()> open;
        std::vector<std::uint32_t> bars;
        bool online;
    };

    std::vector<Window> FileWindows()
    {
        return {
            {"register data", [this] { return OpenFile("plant.kdt", Bytes(0x7000, 0)); }, {139, 141}, false},
            {"file register data", [this] { return OpenFile("plant.kfr", Bytes(0x10000, 0)); }, {146}, false},
            {"comment", [this] { return OpenFile("plant.kcm", Bytes{}); }, {142}, false},
            {"link table", [this] { return OpenFile("plant.klk", Bytes(33792, 0)); }, {144}, false},
            {"remote I/O table", [this] { return OpenFile("plant.rio", Bytes(256, 0)); }, {147}, false},
            {"task table", [this] { return OpenFile("plant.ktk", Bytes{}); }, {149}, false},
            {"address map", [this] { return OpenFile("plant.kam", Text("A,X000\n")); }, {155}, false},
            {"extended I/O table set", [this] { return OpenFile("plant.eio", Text("IO\r\nXY\r\n")); }, {156}, false},
            {"device list", [this] { return OpenFromLadder(32878); }, {154}, false},
            {"cross-reference list", [this] { return OpenFromLadder(32967); }, {157}, false},
        };
    }

    // The online windows, opened as their Tool menu items open them: the
    // frame reads the controller's data into a new window.
    bool OpenOnline(std::uint32_t command)
    {
        const auto before = Frame()->MdiArea()->subWindowList().size();
        const auto runs = Frame()->Online().Finishes();
        if (!Frame()->RunCommand(command))
            return false;
        // The windows the frame reads into open with the read's end; the
        // others open at once and read for themselves.
        const bool read = command == res::cmd::kToolLinkTable || command == res::cmd::kToolRioTable ||
                          command == res::cmd::kToolExtendedIo;
        EXPECT_TRUE(PumpUntil([&] {
            return (!read || Frame()->Online().Finishes() > runs) && !Frame()->Online().IsBusy() &&
                   Frame()->MdiArea()->subWindowList().size() == before + 1;
        }, "the window up and its read over"));
        return Frame()->MdiArea()->subWindowList().size() == before + 1;
    }

    std::vector<Window> OnlineWindows()
    {
        CMfrmKorveld& f = *Frame();
        return {
            {"link table [online]", [this] { return OpenOnline(res::cmd::kToolLinkTable); }, {144}, true},
            {"remote I/O table [online]", [this] { return OpenOnline(res::cmd::kToolRioTable); }, {147}, true},
            {"extended I/O [online]", [this] { return OpenOnline(res::cmd::kToolExtendedIo); }, {156}, true},
            {"register data [online]", [this] { return OpenOnline(res::cmd::kToolRegister); }, {139, 141}, true},
            {"file register data [online]", [this] { return OpenOnline(res::cmd::kToolFileRegister); }, {146}, true},
            {"ON/OFF trace", [this] { return OpenOnline(res::cmd::kToolOnOffTrace); }, {152}, true},
            {"system composition", [this] { return OpenOnline(res::cmd::kViewSystemComposition); }, {151}, true},
            {"hold monitor", [&f] { return monitors::qt::OpenHoldMonitor(f) != nullptr; }, {153}, true},
        };
    }

    void WalkAll(const std::vector<Window>& windows, bool connected)
    {
        for (const Window& w : windows) {
            SCOPED_TRACE(w.name);
            for (std::uint32_t bar : w.bars)
                Frame()->ToolBarWanted(bar) = 1;
            ASSERT_TRUE(w.open());
            PumpPosted();
            for (std::uint32_t bar : w.bars)
                Walk(w.name, bar, w.online, connected);
            CloseAll();
        }
    }


    // ---- access keys ----

    // The shown menu bar's menus, each opened by Alt and its title's key from
    // the window's view, and in each every item by its key, the menus on
    // the way opened afresh by theirs: an enabled item the key runs at the
    // first press (the commands are counted, not run), a submenu it opens,
    // and opens again at a second press (where a letter is shared the second
    // press moves on to the other item). A greyed item takes its key as
    // well: no two items of a menu show one key. Items without a key (the
    // baud rates, the jumps) and the numbered recent files and windows are
    // not pressed.
    void WalkAccessKeys(const std::string& window, const std::function<QWidget*()>& focus)
    {
        SCOPED_TRACE(window);
        shownMenus_.insert(Frame()->ShownMenu().data());
        std::map<std::uint32_t, std::pair<CMfrmKorveld::CommandHandler, CMfrmKorveld::CommandUpdater>> real;
        std::map<std::uint32_t, int> runs;
        for (QAction* top : Frame()->menuBar()->actions())
            if (QMenu* m = top->menu())
                CountCommands(*m, real, runs);
        EXPECT_EQ(SharedKeys(Frame()->menuBar()->actions()), "") << "the menu bar";
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (top->menu() == nullptr)
                continue;
            const QChar key = testsupport::AccessKey(top->text());
            ASSERT_FALSE(key.isNull()) << top->text().toStdString();
            WalkMenu(*top->menu(), {key}, top->text().toStdString(), focus, runs);
        }
        for (const auto& [id, handler] : real)
            Frame()->SetCommandHandler(id, handler.first, handler.second);
    }

    void CountCommands(QMenu& menu,
                       std::map<std::uint32_t, std::pair<CMfrmKorveld::CommandHandler, CMfrmKorveld::CommandUpdater>>& real,
                       std::map<std::uint32_t, int>& runs)
    {
        for (QAction* a : menu.actions()) {
            if (QMenu* sub = a->menu()) {
                CountCommands(*sub, real, runs);
                continue;
            }
            const std::uint32_t id = a->data().toUInt();
            auto handler = Frame()->Handler(id);
            if (id == 0 || real.count(id) != 0 || !handler.first)
                continue;
            Frame()->SetCommandHandler(id, [&runs, id] { ++runs[id]; }, handler.second);
            real[id] = std::move(handler);
        }
    }

    // The keys that more than one shown item takes, as "K: text | text; ...".
    static std::string SharedKeys(const QList<QAction*>& items)
    {
        std::map<QChar, QStringList> byKey;
        for (const QAction* a : items)
            if (const QChar k = testsupport::AccessKey(a->text()); !a->isSeparator() && a->isVisible() && !k.isNull())
                byKey[k] << a->text();
        std::string shared;
        for (const auto& [key, texts] : byKey)
            if (texts.size() > 1)
                shared += QString(key).toStdString() + ": " + texts.join(QStringLiteral(" | ")).toStdString() + "; ";
        return shared;
    }

    static void CloseMenus()
    {
        for (int i = 0; i < 8 && QApplication::activePopupWidget() != nullptr; ++i) {
            QApplication::activePopupWidget()->close();
            PumpPosted();
        }
    }

    static void PressIn(QChar key)
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, key.toLower().toLatin1());
        PumpPosted();
    }

    // Opens the menu at `path` as the user does; false when the keys open
    // another one.
    bool OpenByKeys(const std::vector<QChar>& path, const QMenu& want, const std::function<QWidget*()>& focus)
    {
        CloseMenus();
        Frame()->activateWindow();
        if (!QTest::qWaitForWindowActive(Frame(), testsupport::kHangGuardMs))
            return false;
        if (QWidget* w = focus())
            w->setFocus();
        PumpPosted();
        QWidget* at = QApplication::focusWidget();
        if (at == nullptr)
            return false;
        QTest::keyClick(at, static_cast<Qt::Key>(path.front().unicode()), Qt::AltModifier);
        PumpPosted();
        for (std::size_t i = 1; i < path.size(); ++i)
            PressIn(path[i]);
        return QApplication::activePopupWidget() == &want;
    }

    void WalkMenu(QMenu& menu, std::vector<QChar> path, const std::string& name,
                  const std::function<QWidget*()>& focus, std::map<std::uint32_t, int>& runs)
    {
        SCOPED_TRACE(name);
        // The recent files and the windows are made again as their menu
        // opens: the items are taken afresh each time.
        for (qsizetype i = 0;; ++i) {
            if (!OpenByKeys(path, menu, focus)) {
                ADD_FAILURE() << "the keys on the way do not open it";
                break;
            }
            const QList<QAction*> items = menu.actions();
            if (i == 0)
                EXPECT_EQ(SharedKeys(items), "") << "keys two items take";
            if (i >= items.size())
                break;
            QAction* a = items[i];
            const QChar key = testsupport::AccessKey(a->text());
            if (a->isSeparator() || !a->isVisible() || key.isNull() || (a->menu() == nullptr && a->data().toUInt() == 0))
                continue;
            const std::string item = name + " > " + a->text().toStdString();
            SCOPED_TRACE(item);
            if (QMenu* sub = a->menu()) {
                ++keysPressed_;
                PressIn(key);
                EXPECT_EQ(QApplication::activePopupWidget(), sub) << "the key opens its submenu";
                QTest::keyClick(sub, Qt::Key_Escape);
                PumpPosted();
                PressIn(key);
                EXPECT_EQ(QApplication::activePopupWidget(), sub) << "and opens it again";
                std::vector<QChar> deeper = path;
                deeper.push_back(key);
                WalkMenu(*sub, deeper, item, focus, runs);
                continue;
            }
            if (!a->isEnabled())
                continue;
            ++keysPressed_;
            runs.clear();
            PressIn(key);
            EXPECT_EQ(runs, (std::map<std::uint32_t, int>{{a->data().toUInt(), 1}})) << "the first press runs the item";
        }
        CloseMenus();
    }

    // A context menu, opened by the right button at `at` on `widget`, again
    // for each item: no two items show one key, and an enabled item's key
    // picks it at the first press (what the item does is left out here).
    void WalkContextMenu(const std::string& name, QWidget* widget, QPoint at)
    {
        SCOPED_TRACE(name);
        int picked = 0;
        for (int index = 0;; ++index) {
            bool more = false;
            bool seen = false;
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr || !menu->isVisible())
                    return; // not up yet
                watch.stop();
                seen = true;
                const QList<QAction*> items = menu->actions();
                if (index == 0)
                    EXPECT_EQ(SharedKeys(items), "") << "keys two items take";
                for (QAction* a : items)
                    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                more = index + 1 < items.size();
                QAction* a = index < items.size() ? items[index] : nullptr;
                const QChar key = a != nullptr ? testsupport::AccessKey(a->text()) : QChar();
                if (a == nullptr || a->isSeparator() || !a->isEnabled() || key.isNull()) {
                    menu->close();
                    return;
                }
                SCOPED_TRACE(a->text().toStdString());
                int triggered = 0;
                QObject::connect(a, &QAction::triggered, [&triggered] { ++triggered; });
                ++keysPressed_;
                QTest::keyClick(menu, key.toLower().toLatin1());
                EXPECT_EQ(triggered, 1) << "the first press picks the item";
                picked += triggered;
                if (menu->isVisible())
                    menu->close();
            });
            watch.start();
            Frame()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kHangGuardMs));
            // The right button's press as the window system hands it on.
            QContextMenuEvent e(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &e);
            watch.stop();
            PumpPosted();
            ASSERT_TRUE(seen) << "no context menu";
            if (!more)
                break;
        }
        EXPECT_GT(picked, 0);
    }

    std::set<const res::MenuEntry*> shownMenus_;
    int keysPressed_ = 0;

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<CKorveldApp> app_;
    fakeplc::FakePlc plc_;
    std::uint16_t tcpPort_ = 0;
    std::string dir_;
    std::vector<Row> rows_;
};

TEST_F(ToolBarButtons, EachButtonFollowsAndRunsItsMenuItemsCommandWithAndWithoutAController)
{
    WalkAll(FileWindows(), false);

    Frame()->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([this] { return Frame()->Link().IsConnected() && Frame()->GetPlcKind() != kPlcKindNone; }));
    ASSERT_EQ(Frame()->GetPlcKind(), 7) << "the extended I/O window's Transfer is the kind's";
    WalkAll(FileWindows(), true);
    WalkAll(OnlineWindows(), true);

    // The walk, to read.
    std::ostringstream table;
    table << "window\tbutton\tcommand\tenabled\n";
    std::set<bool> seen;
    for (const Row& r : rows_) {
        table << r.window << '\t' << r.button << '\t' << r.command << '\t' << (r.enabled ? "yes" : "no") << '\n';
        seen.insert(r.enabled);
    }
    std::ofstream(KORVELD_TEST_OUT "/toolbar-buttons.txt") << table.str();
    EXPECT_EQ(seen.size(), 2u) << "enabled and greyed buttons both walked";
    EXPECT_GT(rows_.size(), 200u);
}

// Every menu of every window, the windows' own and the main menu's copies in
// them, and the context menus of the ladder, register, file register and
// project windows: each access key picks its own item at the first press,
// none is shared by two items of one menu.
TEST_F(ToolBarButtons, EachAccessKeyOfEveryMenuPicksItsOwnItem)
{
    Frame()->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([this] { return Frame()->Link().IsConnected() && Frame()->GetPlcKind() != kPlcKindNone; }));
    const auto view = [this]() -> QWidget* {
        QMdiSubWindow* sub = Frame()->MdiArea()->activeSubWindow();
        if (sub == nullptr)
            return Frame()->MdiArea();
        // A form without a grid (the extended I/O window) hands the focus on
        // to its first control.
        const auto grids = sub->widget()->findChildren<QAbstractScrollArea*>();
        return grids.isEmpty() ? sub->widget() : grids.front();
    };
    WalkAccessKeys("no window", view);

    // The ladder window, with its context menu, and the windows it opens.
    ASSERT_TRUE(OpenFile("plant.ksq", LadderImage()));
    PumpPosted();
    auto* ladder = dynamic_cast<editor::qt::CLadderDocument*>(
        qobject_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow())->Document());
    ASSERT_NE(ladder, nullptr);
    WalkAccessKeys("ladder program", view);
    WalkContextMenu("ladder program", ladder->View()->viewport(), QPoint(40, 20));
    CloseAll();
    for (const Window& w : FileWindows()) {
        ASSERT_TRUE(w.open()) << w.name;
        PumpPosted();
        WalkAccessKeys(w.name, view);
        if (auto* reg = dynamic_cast<tables::qt::CDocRegisterEditor*>(
                qobject_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow())->Document()))
            WalkContextMenu(w.name, reg->View()->viewport(), QPoint(80, 40));
        if (auto* fr = dynamic_cast<tables::qt::CDocFileRegisterEditor*>(
                qobject_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow())->Document()))
            WalkContextMenu(w.name, fr->View()->viewport(), QPoint(80, 40));
        CloseAll();
    }
    for (const Window& w : OnlineWindows()) {
        ASSERT_TRUE(w.open()) << w.name;
        PumpPosted();
        WalkAccessKeys(w.name, view);
        CloseAll();
    }
    ASSERT_TRUE(OpenFile("old.sts", Bytes(200, 0)));
    WalkAccessKeys("DOS remote I/O table", view);
    CloseAll();

    // The project window, and its tree's context menu on a member.
    std::filesystem::create_directories(dir_ + "/P/Ladder program");
    const Bytes image = LadderImage();
    std::ofstream(dir_ + "/P/Ladder program/A.ksq", std::ios::binary) << std::string(image.begin(), image.end());
    ASSERT_TRUE(OpenFile("P.kpj", project::test::OneLadderMemberProject()));
    auto* project = dynamic_cast<project::qt::CProjectDocument*>(
        qobject_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow())->Document());
    ASSERT_NE(project, nullptr);
    project::qt::CTreeViewProject* tree = project->Tree();
    WalkAccessKeys("project", [tree]() -> QWidget* { return tree; });
    QTreeWidgetItem* member = tree->Root()->child(0)->child(0);
    tree->setCurrentItem(member);
    WalkContextMenu("project", tree->viewport(), tree->visualItemRect(member).center());
    CloseAll();

    const std::span<const res::MenuEntry> every[] = {
        res::MainMenu(), res::LadderMenu(), res::RegisterMenu(), res::FileRegisterMenu(), res::LinkTableMenu(),
        res::CommentMenu(), res::ExtendedIoMenu(), res::TaskTableMenu(), res::AdrsmapMenu(), res::RioTableMenu(),
        res::RioTableDosMenu(), res::ProjectMenu(), res::DeviceListMenu(), res::CrossReferenceListMenu(),
        res::HoldMonitorMenu(), res::OnOffTraceMenu(), res::SystemCompositionMenu()};
    for (const auto& m : every)
        EXPECT_EQ(shownMenus_.count(m.data()), 1u) << "a menu no window showed: " << m.front().text;
    EXPECT_GT(keysPressed_, 1000);
}

// The button of a command on a bar.
QToolButton* ButtonOf(QToolBar* bar, std::uint32_t command)
{
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && a->data().toUInt() == command)
            return qobject_cast<QToolButton*>(bar->widgetForAction(a));
    return nullptr;
}

// No key or click here: the bars follow what changes under them. The
// connection made lights Disconnect and the ladder window's Monitor mode and
// greys Connect; the watched document leaving monitor mode on a failed read
// moves the check from Monitor mode to Edit mode. While the replies flow, the
// commands are asked at most once a frame of the screen, not after each reply.
TEST_F(ToolBarButtons, ButtonsFollowTheLinkAndADocumentWithoutInput)
{
    platform::ScopedScriptedPrompt prompt;
    editor::EditorGlobals().offlineMonitor = 1;
    const std::string path = dir_ + "/plant.ksq";
    const Bytes image = LadderImage();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    auto* doc = dynamic_cast<editor::qt::CLadderDocument*>(app_->OpenFile(path));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->View(), nullptr);
    PumpPosted();
    QToolButton* connect = ButtonOf(Frame()->GetToolBar(0), res::cmd::kCommConnect);
    QToolButton* disconnect = ButtonOf(Frame()->GetToolBar(0), res::cmd::kCommDisconnect);
    QToolButton* monitor = ButtonOf(Frame()->GetToolBar(136), res::cmd::kViewMonitorMode);
    QToolButton* edit = ButtonOf(Frame()->GetToolBar(136), editor::cmd::kViewEditMode);
    ASSERT_TRUE(connect && disconnect && monitor && edit);
    ASSERT_TRUE(monitor->isVisible());
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_FALSE(monitor->isEnabled()) << "no controller to watch";

    Frame()->Link().OnConnect();
    EXPECT_TRUE(PumpUntil([&] { return !connect->isEnabled() && disconnect->isEnabled() && monitor->isEnabled(); }))
        << "connect " << connect->isEnabled() << ", disconnect " << disconnect->isEnabled() << ", monitor mode "
        << monitor->isEnabled();
    ASSERT_TRUE(PumpUntil([this] { return Frame()->GetPlcKind() != kPlcKindNone; }));

    editor::CLadderMonitor& cycle = doc->View()->Monitor();
    ASSERT_TRUE(Frame()->RunCommand(res::cmd::kViewMonitorMode));
    ASSERT_TRUE(PumpUntil([&] { return monitor->isChecked() && !edit->isChecked(); }));
    // A stretch of replies: the commands' updates since then are bounded by
    // the frames of the screen that passed, whatever the number of replies.
    const std::uint64_t repliesBefore = cycle.ReadRepliesDone();
    const int updatesBefore = Frame()->CommandUiUpdates();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return cycle.ReadRepliesDone() >= repliesBefore + 60; }));
    const int updates = Frame()->CommandUiUpdates() - updatesBefore;
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // A timer may fire a millisecond early; the first update may come at once.
    EXPECT_LE(updates, elapsedMs / (Frame()->FrameIntervalMs() - 1) + 2)
        << (cycle.ReadRepliesDone() - repliesBefore) << " replies in " << elapsedMs << " ms";

    // The controller answers the monitor's reads wrongly from now on.
    fakeplc::FaultTarget target;
    target.command = 0x02;
    plc_.TargetFaults(target);
    plc_.InjectFault(fakeplc::Fault::WrongEcho, -1);
    EXPECT_TRUE(PumpUntil([&] { return !doc->Ladder().IsMonitoring(); }));
    EXPECT_TRUE(PumpUntil([&] { return !monitor->isChecked() && edit->isChecked(); }))
        << "monitor mode " << monitor->isChecked() << ", edit mode " << edit->isChecked();
    plc_.ClearFaults();
    plc_.TargetFaults({});
    editor::EditorGlobals().offlineMonitor = 0;
}

} // namespace
} // namespace korveld::app
