// The frame's keys a table window's menu bar shows (the Tool menu's F8-F12 and
// Shift+F8, Communication's F7 and Shift+F7), pressed with the focus where the
// user has it, on the window's grid, while connected to a controller: each
// runs the item's command exactly when the item is enabled, as picking the
// item does.

#include "support/LinkTimeout.h"
#include "support/MenuKeys.h"
#include "support/OnlineFinish.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"

#include "app/CommandEnabler.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CommentWindows.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/RioTableWindows.h"
#include "tables/qt/TaskTableWindows.h"
#include "tools/fakeplc/FakePlc.h"

#include "tests/support/MenuBarItem.h"
#include "support/state/ProcessState.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

using testsupport::PumpUntil;

class TableWindowKeys : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("tabkeys");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterRegisterEditorTemplates();
        RegisterFileRegisterEditorTemplates();
        RegisterLinkTableTemplates();
        RegisterLinkTableOnlineOpeners();
        RegisterLinkTableCommands();
        RegisterCommentTemplates();
        RegisterRioTableTemplates();
        RegisterRioTableOnlineOpeners();
        RegisterRioTableCommands();
        RegisterTaskTableTemplates();
        RegisterAdrsmapTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->resize(1000, 700);
        Frame()->show();
        tcpPort_ = plc_.StartTcp();
        ASSERT_NE(tcpPort_, 0);
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = tcpPort_;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        app::PasswordState() = 3;
        Frame()->SetConnectWay(8);
        Frame()->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] { return Frame()->Link().IsConnected() && Frame()->GetPlcKind() != app::kPlcKindNone; }));
    }
    void TearDown() override
    {
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            prompt->Answer(platform::kIdNo);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
            if (Frame()->GetPlcPort())
                (void)Frame()->GetPlcPort()->Disconnect();
        }
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        comm::State().Reset();
        std::filesystem::remove_all(dir_);
    }
    app::CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    // The shown menu bar's item of that command, as the user picks it.
    QAction* Item(std::uint32_t command) const
    { return testsupport::MenuBarItem(*Frame()->menuBar(), command); }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    fakeplc::FakePlc plc_;
    std::uint16_t tcpPort_ = 0;
    std::string dir_;
};

Bytes Text(const char* t) { return Bytes(t, t + std::strlen(t)); }

TEST_F(TableWindowKeys, EachFrameKeyOfTheShownMenuRunsItsCommandFromTheGrid)
{
    const struct {
        const char* file;
        Bytes bytes;
    } windows[] = {
        {"plant.eio", Text("IO\r\nXY\r\n")}, {"plant.rio", Bytes(256, 0)},   {"old.sts", Bytes(200, 0)},
        {"plant.klk", Bytes(33792, 0)},      {"plant.kdt", Bytes(0x7000, 0)}, {"plant.kfr", Bytes(0x10000, 0)},
        {"plant.kcm", Bytes{}},              {"plant.ktk", Bytes{}},         {"plant.kam", Text("A,X000\n")},
    };
    const struct {
        std::uint32_t command;
        QKeyCombination key;
    } keys[] = {
        {res::cmd::kCommConnect, QKeyCombination(Qt::Key_F7)},
        {res::cmd::kCommDisconnect, QKeyCombination(Qt::ShiftModifier, Qt::Key_F7)},
        {res::cmd::kToolLadder, QKeyCombination(Qt::Key_F8)},
        {res::cmd::kToolRegister, QKeyCombination(Qt::Key_F9)},
        {res::cmd::kToolLinkTable, QKeyCombination(Qt::Key_F10)},
        {res::cmd::kToolRioTable, QKeyCombination(Qt::Key_F11)},
        {res::cmd::kToolFileRegister, QKeyCombination(Qt::Key_F12)},
        {res::cmd::kToolExtendedIo, QKeyCombination(Qt::ShiftModifier, Qt::Key_F8)},
    };
    std::set<std::uint32_t> tried[2]; // disabled, enabled
    std::set<std::string> withTools;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.file);
        const std::string path = dir_ + "/" + w.file;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.bytes.data()),
                                                    static_cast<std::streamsize>(w.bytes.size()));
        ASSERT_NE(app_->OpenFile(path), nullptr);
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
        sub->showMaximized();
        Frame()->MdiArea()->setActiveSubWindow(sub);
        PumpPosted();
        const auto grids = sub->widget()->findChildren<QAbstractItemView*>();
        // A form without a grid (the extended I/O window) hands the focus on
        // to its first control: the keys are pressed there.
        QWidget* grid = grids.isEmpty() ? sub->widget() : grids.front();
        for (const auto& k : keys) {
            QAction* a = Item(k.command);
            if (a == nullptr)
                continue; // not this window's menu's key
            SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
            withTools.insert(w.file);
            ASSERT_EQ(a->shortcut(), QKeySequence(k.key));
            int runs = 0;
            const auto real = Frame()->Handler(k.command);
            Frame()->SetCommandHandler(k.command, [&runs] { ++runs; }, real.second);
            Frame()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kHangGuardMs));
            grid->setFocus();
            PumpPosted();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus == grid || (grids.isEmpty() && grid->isAncestorOf(focus)));
            Frame()->UpdateCommandUi();
            const bool enabled = a->isEnabled();
            tried[enabled ? 1 : 0].insert(k.command);
            QTest::keyClick(focus, k.key.key(), k.key.keyboardModifiers());
            PumpPosted();
            EXPECT_EQ(runs, enabled ? 1 : 0) << (enabled ? "enabled" : "disabled");
            // The item itself, picked, does the same.
            a->trigger();
            PumpPosted();
            EXPECT_EQ(runs, enabled ? 2 : 0) << "the item";
            Frame()->SetCommandHandler(k.command, real.first, real.second);
        }
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    EXPECT_GE(withTools.size(), 7u);
    // Connected, there is nothing more to connect to.
    EXPECT_EQ(tried[0], std::set<std::uint32_t>{res::cmd::kCommConnect});
    EXPECT_EQ(tried[1].size(), std::size(keys) - 1);
}

// The online windows' own keys with Ctrl (Write to PLC, Reload, Save,
// Transfer) stand beside the frame's with Ctrl and Shift (RUN, STOP) in one
// menu. Every key the menu bar of such a window carries, pressed on its grid
// or its form while connected, runs its own item's command and no other;
// the files' windows of the same kinds likewise, and the register window,
// whose Transfer has the main menu's key.
TEST_F(TableWindowKeys, EachMenuKeyOfTheOnlineWindowsRunsItsOwnItemsCommand)
{
    const struct {
        const char* name;
        std::uint32_t opener; // the command that reads the table into a window, or 0
        const char* file;
        Bytes bytes;
    } windows[] = {
        {"remote I/O table [online]", res::cmd::kToolRioTable, "", {}},
        {"extended I/O [online]", res::cmd::kToolExtendedIo, "", {}},
        {"link table [online]", res::cmd::kToolLinkTable, "", {}},
        {"remote I/O table file", 0, "plant.rio", Bytes(256, 0)},
        {"extended I/O file", 0, "plant.eio", Text("IO\r\nXY\r\n")},
        {"link table file", 0, "plant.klk", Bytes(33792, 0)},
        // Its own Transfer is a key of its menu, beside the main bar's.
        {"register data file", 0, "plant.kdt", Bytes(0x7000, 0)},
    };
    std::set<std::uint32_t> enabled;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        if (w.opener != 0) {
            const auto runs = Frame()->Online().Finishes();
            ASSERT_TRUE(Frame()->RunCommand(w.opener));
            ASSERT_TRUE(testsupport::PumpUntilOnlineFinished(Frame()->Online(), runs, w.name));
        } else {
            const std::string path = dir_ + "/" + w.file;
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.bytes.data()),
                                                        static_cast<std::streamsize>(w.bytes.size()));
            ASSERT_NE(app_->OpenFile(path), nullptr);
        }
        ASSERT_FALSE(Frame()->MdiArea()->subWindowList().isEmpty());
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
        sub->showMaximized();
        Frame()->MdiArea()->setActiveSubWindow(sub);
        PumpPosted();
        ASSERT_EQ(sub->windowTitle().contains(QStringLiteral("[online]")), w.opener != 0);
        const auto found = testsupport::ExpectEachMenuKeyRunsItsOwnItem(*Frame(), [sub]() -> QWidget* {
            // A form without a grid (the extended I/O window) hands the focus
            // on to its first control.
            const auto grids = sub->widget()->findChildren<QAbstractItemView*>();
            return grids.isEmpty() ? sub->widget() : grids.front();
        });
        enabled.insert(found.enabled.begin(), found.enabled.end());
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    // Connected to an identified controller: RUN and STOP were there to take
    // their keys.
    EXPECT_EQ(enabled.count(res::cmd::kOpRun), 1u);
    EXPECT_EQ(enabled.count(res::cmd::kOpStop), 1u);
    EXPECT_EQ(enabled.count(res::cmd::kFileSave), 1u);
    EXPECT_EQ(enabled.count(32830u), 1u) << "the register window's Transfer";
}

// Each top menu's access key, pressed on the grid, opens that menu.
TEST_F(TableWindowKeys, EachMenuAccessKeyOpensItsMenuFromTheGrid)
{
    for (const char* file : {"plant.rio", "old.sts", "plant.klk", "plant.kdt", "plant.kcm", "plant.ktk", "plant.kam"}) {
        SCOPED_TRACE(file);
        const std::string path = dir_ + "/" + file;
        const Bytes bytes = std::string(file) == "plant.kam" ? Text("A,X000\n")
                            : std::string(file) == "plant.kdt" ? Bytes(0x7000, 0)
                            : std::string(file) == "plant.klk" ? Bytes(33792, 0)
                            : std::string(file) == "plant.rio" ? Bytes(256, 0)
                            : std::string(file) == "old.sts" ? Bytes(200, 0) : Bytes{};
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        ASSERT_NE(app_->OpenFile(path), nullptr);
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
        sub->showMaximized();
        Frame()->MdiArea()->setActiveSubWindow(sub);
        PumpPosted();
        const auto grids = sub->widget()->findChildren<QAbstractItemView*>();
        // A form without a grid (the extended I/O window) hands the focus on
        // to its first control: the keys are pressed there.
        QWidget* grid = grids.isEmpty() ? sub->widget() : grids.front();
        std::set<QChar> seen;
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (top->menu() == nullptr)
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(top->text());
            ASSERT_FALSE(mnemonic.isEmpty()) << top->text().toStdString();
            SCOPED_TRACE(top->text().toStdString());
            const QKeyCombination k = mnemonic[0];
            EXPECT_TRUE(seen.insert(QChar(k.key())).second) << "two top menus under one access key";
            Frame()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kHangGuardMs));
            grid->setFocus();
            PumpPosted();
            ASSERT_EQ(QApplication::focusWidget(), grid);
            QTimer::singleShot(0, [] {});
            QTest::keyClick(grid, k.key(), k.keyboardModifiers());
            PumpPosted();
            EXPECT_EQ(QApplication::activePopupWidget(), top->menu());
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            PumpPosted();
        }
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

} // namespace
} // namespace korveld::tables::qt
