// The connection, time-out, password and option windows, and connecting from
// the connection dialog to the simulated controller over TCP/IP.
#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/link/Connections.h"
#include "app/shell/ControllingChannel.h"
#include "app/link/FrameLink.h"
#include "app/link/qt/CDlgConfiguration.h"
#include "app/link/qt/CDlgModemLineConfig.h"
#include "app/link/qt/CDlgPortSettings.h"
#include "app/startup/qt/CDlgOptionPropPageGeneral.h"
#include "app/startup/qt/CDlgOptionPropPageLadderCheck.h"
#include "app/link/qt/CDlgPasswordInput.h"
#include "app/link/qt/CDlgPasswordSet.h"
#include "app/link/qt/CDlgSetTimeOut.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "res/Resources.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace korveld::app {
namespace {

QApplication& App() { return korveld::testsupport::QtTestApp(); }

using korveld::testsupport::PumpUntil;

// Most tests here build a dialog directly; Start() is for a test that needs the running main
// frame. SetUp gives each test an in-memory settings store, default settings and a closed
// controller, because those are process-wide and would otherwise carry over. keep_ is the first
// member, so it is built before the others and destroyed after them.
class Dialogs : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        App();
        // mkdtemp writes the generated name over the X's, so its argument must be a writable array
        // and not a string literal.
        char t[] = "/tmp/korveld_online_XXXXXX";
        runtimeDir_ = ::mkdtemp(t);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        // The process-wide dispatcher now points at a member of this fixture, so TearDown has to
        // clear it before the fixture is destroyed.
        platform::SetDispatcher(&dispatcher_);
        // What a test writes, such as ComDevice1, goes to memory and not to the user's own
        // settings. The replaced store comes back from the call and is kept, to be handed back in
        // TearDown.
        prevStore_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        Controller().Close();
        comm::State().Reset();
        Settings() = AppSettings{};
        // State 3 is the one in which the general option page offers neither Delete Ladder nor Set
        // Password; the table in the last test shows all four states.
        PasswordState() = 3;
    }
    void TearDown() override
    {
        // The order matters: the application and its frame go first, while the dispatcher and the
        // settings store they may still use are in place.
        app_.reset();
        (void)Connections().tcpip->Disconnect();
        // An EXPECT and not an ASSERT: an ASSERT would return from here and leave the dispatcher
        // and the store of this test installed for the next one.
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        // Delivers what is still queued while the dispatcher is still set, so that nothing posted
        // in this test is handled during the next.
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(prevStore_));
        CommandLine() = CommandOptions{};
        comm::State().Reset();
        comm::DeleteEtcComPort();
        std::filesystem::remove_all(runtimeDir_);
    }
    // Builds the application and returns its main frame. The frame belongs to app_, so the
    // reference is good until TearDown or another call of Start().
    CMfrmKorveld& Start(const std::vector<std::string>& args = {})
    {
        app_ = std::make_unique<CKorveldApp>();
        EXPECT_TRUE(app_->InitInstance(args));
        return *app_->MainFrame();
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> prevStore_;
    std::unique_ptr<CKorveldApp> app_;
    std::string runtimeDir_;
};

TEST_F(Dialogs, ConnectionDialogPicksTcpConnectsAndTheModelShows)
{
    fakeplc::FakePlc plc;
    // The controller reports the port it listens on, and 0 means that it did not start. The dialog
    // is given this number below.
    const auto port = plc.StartTcp();
    ASSERT_NE(port, 0);
    CMfrmKorveld& f = Start();
    // The pane reads RQX42 before any connection too, so the same check after connecting only
    // shows that it stayed. What proves the identification is the kind 7 and the FAKEPLC text.
    EXPECT_EQ(f.GetStatusText(1), "RQX42");
    bool sawDialog = false;
    // The command below does not return until the modal dialog is closed, so the user's part is
    // queued first and runs inside the dialog's own event loop. A failed ASSERT in the lambda
    // leaves only the lambda; sawDialog is what tells the test body that the dialog was really
    // found.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgConfiguration*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        sawDialog = true;
        EXPECT_EQ(dlg->windowTitle(), "Configration");
        EXPECT_TRUE(dlg->KindButton(0)->isChecked());
        // Kind 8 is TCP/IP: it turns the address field on and the time-out button off.
        dlg->KindButton(8)->click();
        EXPECT_TRUE(dlg->IpEdit()->isEnabled());
        EXPECT_FALSE(dlg->TimeOutButton()->isEnabled());
        dlg->IpEdit()->setText("127.0.0.1");
        dlg->PortEdit()->setText(QString::number(port));
        EXPECT_TRUE(dlg->grab().save(QStringLiteral(KORVELD_TEST_OUT "/connection_dialog.png")));
        dlg->ConnectButton()->click();
    });
    f.RunCommand(res::cmd::kCommOption);
    ASSERT_TRUE(sawDialog);
    EXPECT_EQ(f.GetConnectWay(), 8);
    EXPECT_EQ(f.GetStatusText(2), "TCP/IP");
    // The replies arrive through the event loop, so the test pumps until there is both a kind and
    // a status reply. Checking the panes straight after the dialog would be too early.
    ASSERT_TRUE(PumpUntil([&] { return f.Link().StatusRepliesDone() >= 1 && f.GetPlcKind() == 7; },
                          "identified and polled"));
    EXPECT_EQ(f.GetStatusText(5), "STOP");
    EXPECT_EQ(f.GetStatusText(1), "RQX42");
    EXPECT_EQ(f.GetStatusText(3), "  CONNECT");
    EXPECT_EQ(f.GetIdentificationText(), "FAKEPLC ZK480RT0");
    EXPECT_TRUE(f.Action(res::cmd::kOpRun)->isEnabled());
    EXPECT_TRUE(f.grab().save(QStringLiteral(KORVELD_TEST_OUT "/connected_main_window.png")));
    // Nothing is pumped between the command and the checks, so the frame has to show the
    // disconnection and forget the kind before the command returns.
    f.RunCommand(res::cmd::kCommDisconnect);
    EXPECT_EQ(f.GetStatusText(3), "DISCONNECT");
    EXPECT_EQ(f.GetPlcKind(), kPlcKindNone);
}

TEST_F(Dialogs, ConnectionDialogEnablingNumbersAndBoards)
{
    Settings().ConfigEtc = 9600;
    CDlgConfiguration dlg;
    // kind goes both ways: it preselects the button when the dialog opens and holds the choice
    // after OK, here 0 in and 3 out.
    dlg.kind = 0;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dlg.BoardText(0)->text(), "No board");
        EXPECT_FALSE(dlg.TelEdit()->isEnabled());
        dlg.KindButton(2)->click();
        // Lower case and a leading zero are accepted as a port name. Setting the text from code
        // emits neither textEdited nor editingFinished, so the handler is called by hand.
        dlg.OtherComEdit()->setText("com05");
        dlg.OnSelectOtherCom();
        EXPECT_TRUE(dlg.PropertyButton()->isEnabled());
        EXPECT_TRUE(dlg.TimeOutButton()->isEnabled());
        EXPECT_TRUE(dlg.ConnectButton()->isEnabled());
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        // A name without a number gives no port, and both the time-out and OK buttons go off until
        // the choice changes.
        dlg.OtherComEdit()->setText("COMX");
        dlg.OnSelectOtherCom();
        EXPECT_FALSE(dlg.TimeOutButton()->isEnabled());
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        dlg.KindButton(4)->click();
        EXPECT_FALSE(dlg.PropertyButton()->isEnabled());
        EXPECT_FALSE(dlg.TimeOutButton()->isEnabled());
        // Phone numbers are checked for any kind.
        dlg.KindButton(0)->click();
        platform::ScopedScriptedPrompt prompt;
        // The dash is refused even though COM1 is selected and needs no number. The refusal leaves
        // the dialog open, which lets the following tries run in the same exec().
        dlg.TelEdit()->setText("0-123");
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{64344}));
        // With the modem an empty number is refused as well, with a message of its own. The comma
        // and # in the last try are allowed, so that OK closes the dialog.
        dlg.KindButton(3)->click();
        dlg.TelEdit()->setText("");
        dlg.OkButton()->click();
        EXPECT_EQ(prompt->ShownIds().back(), 64343u);
        dlg.TelEdit()->setText("0,123#");
        dlg.OkButton()->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.kind, 3);
    EXPECT_EQ(dlg.telNo, "0,123#");
    // A board's window is 4 KB: 0xC8000 + 0x1000 - 1 = 0xC8FFF.
    EXPECT_EQ(BoardWindowText(0xC8000), "C8000~C8FFF");
}

// Property shows the port's settings, and OK gives the port the ones chosen;
// a port that cannot be opened has none to show.
TEST_F(Dialogs, PropertyShowsThePortsSettingsAndThePortTakesThem)
{
    fakeplc::FakePlc plc;
    const auto path = plc.StartPty();
    ASSERT_TRUE(path.has_value()) << plc.LastError();
    // COM1 is led to the simulated controller's pseudo-terminal and COM2 to a path that does not
    // exist, so the one opens and the other fails whatever ports the machine has.
    platform::SettingsStore().WriteText("ComDevice1", *path);
    platform::SettingsStore().WriteText("ComDevice2", "/nonexistent/tty");
    platform::ScopedScriptedPrompt prompt;
    QString caption;
    QString shownBaud;
    QString shownFlow;
    CDlgConfiguration dlg;
    dlg.kind = 0;
    QTimer::singleShot(0, [&] {
        // The inner timer must be queued before the click on Property, because that click returns
        // only when the port window closes. The outer step runs in the connection dialog's loop,
        // the inner one in the port window's loop.
        QTimer::singleShot(0, [&] {
            auto* port = qobject_cast<CDlgPortSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(port, nullptr);
            caption = port->windowTitle();
            shownBaud = port->BaudBox()->currentText();
            shownFlow = port->FlowBox()->currentText();
            port->BaudBox()->setCurrentIndex(port->BaudBox()->findText(QStringLiteral("19200")));
            // The second entry stands for no hardware flow control: ctsFlow is false afterwards,
            // where the box first showed Hardware.
            port->FlowBox()->setCurrentIndex(1);
            port->accept();
        });
        dlg.PropertyButton()->click();
        dlg.KindButton(1)->click();
        dlg.PropertyButton()->click();
        // The connection dialog is cancelled on purpose: the port keeps 19200 all the same, as the
        // port window's own OK is what gives it the settings.
        dlg.reject();
    });
    dlg.exec();
    EXPECT_EQ(caption, QStringLiteral("COM1 Properties"));
    EXPECT_EQ(shownBaud, QStringLiteral("9600"));
    EXPECT_EQ(shownFlow, QStringLiteral("Hardware"));
    const platform::SerialSettings taken = Connections().com1->GetDcb();
    EXPECT_EQ(taken.baud, 19200);
    EXPECT_FALSE(taken.ctsFlow);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64341}) << "COM2 cannot be opened";
    // The connection is shared by the process, so COM1 gets its default settings back for the
    // tests that follow.
    EXPECT_TRUE(Connections().com1->SetDcb(platform::SerialSettings{}));
}

// For the modem, Property opens the line and shows its configuration; a
// changed one is kept. With no modem to open: "Cannot access modem.".
TEST_F(Dialogs, PropertyOfTheModemShowsTheLineConfiguration)
{
    fakeplc::FakePlc plc;
    const auto path = plc.StartModem();
    ASSERT_TRUE(path.has_value()) << plc.LastError();
    platform::SettingsStore().WriteText("ModemDevice", *path);
    platform::ScopedScriptedPrompt prompt;
    comm::ModemLineSettings shown;
    // Opens the dialog for the modem, presses Property, types init into the line configuration if
    // that window appears, and cancels the outer dialog. The window is tested with an if because
    // the second call expects none.
    const auto property = [&](const char* init) {
        CDlgConfiguration dlg;
        dlg.kind = 3;
        dlg.telNo = "123";
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                if (auto* line = qobject_cast<CDlgModemLineConfig*>(QApplication::activeModalWidget())) {
                    shown = line->Settings();
                    line->InitEdit()->setText(QString::fromLatin1(init));
                    line->accept();
                }
            });
            dlg.PropertyButton()->click();
            dlg.reject();
        });
        dlg.exec();
    };
    property("ATZ E0");
    EXPECT_EQ(shown.device, *path);
    EXPECT_EQ(shown.init, "ATZ");
    EXPECT_EQ(comm::ReadModemLineSettings().init, "ATZ E0");
    EXPECT_FALSE(Connections().modem->ModemLine()->IsLineInitialised()) << "the idle line opens anew with it";
    EXPECT_TRUE(prompt->Shown().empty());

    platform::SettingsStore().WriteText("ModemDevice", "/nonexistent/tty");
    // Cleared so that an empty device afterwards proves that no line window filled it in; the
    // values of the first call would hide that.
    shown = {};
    property("ATZ");
    EXPECT_EQ(shown.device, "") << "no line configuration without the line";
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64342});
}

// The other COM port's own connection takes one baud rate, as the dialog
// builds it and as OK leaves it: the setting, or its default 9600.
TEST_F(Dialogs, TheOtherComPortHasOneBaudRateFromBuildingToOk)
{
    platform::SettingsStore().WriteText("ComDevice5", "/nonexistent/tty");
    // 38400 is taken as it is, while 1200 is not accepted for this port and falls back to 9600.
    const struct {
        int setting;
        int baud;
    } rows[] = {{38400, 38400}, {1200, 9600}};
    for (const auto& r : rows) {
        Settings().ConfigEtc = r.setting;
        CDlgConfiguration dlg;
        dlg.kind = 0;
        int built = 0;
        QTimer::singleShot(0, [&] {
            dlg.KindButton(2)->click();
            dlg.OtherComEdit()->setText("com5");
            dlg.OnSelectOtherCom();
            ASSERT_NE(dlg.GetPort(), nullptr);
            // Read while the dialog is still open, to compare the port as first built with the
            // same dialog's port after OK.
            built = dlg.GetPort()->GetBaudRate();
            dlg.OkButton()->click();
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted) << r.setting;
        EXPECT_EQ(built, r.baud) << r.setting;
        ASSERT_NE(dlg.GetPort(), nullptr);
        EXPECT_EQ(dlg.GetPort()->GetBaudRate(), r.baud) << r.setting;
    }
}

TEST_F(Dialogs, TheBaudSwitchIsOnTheContextMenuAndCancelEndsTheDialog)
{
    CDlgConfiguration dlg;
    dlg.kind = 8;
    platform::ScopedScriptedPrompt prompt;
    QTimer::singleShot(0, [&] {
        // Queued before the event is sent, since the popup menu holds sendEvent until it closes.
        // trigger() runs the action but does not close the menu, hence the close() after it.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions()[0]->text(), "Change PLC and WIN barudrate");
            menu->actions()[0]->trigger();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&dlg, &e);
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].text, "Cannot use this function now.") << "TCP/IP has no baud to switch";
        dlg.reject();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(dlg.BaudSwitch().IsClosing());
}

TEST_F(Dialogs, TimeOutOfTheModemChangesTheModemOnly)
{
    // The time-out sliders count the constant in steps of 100 ms and the multiplier in ones: 7000
    // shows as 70, and 70 as 70. Going back, 30 becomes 3000 ms and a retry wait of 2 becomes
    // 2000.
    comm::State().timeoutConstant[comm::kTimeoutModem] = 7000;
    comm::State().timeoutMultiplier[comm::kTimeoutModem] = 70;
    CDlgConfiguration dlg;
    dlg.kind = 3;
    dlg.telNo = "123";
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto* t = qobject_cast<CDlgSetTimeOut*>(QApplication::activeModalWidget());
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->ConstantSlider(), 70);
            EXPECT_EQ(t->MultiplierSlider(), 70);
            EXPECT_EQ(t->ConstantText()->text(), "7000ms");
            t->SetValues(30, 20, 2);
            t->accept();
        });
        dlg.TimeOutButton()->click();
        dlg.reject();
    });
    dlg.exec();
    // The values hold although the connection dialog was cancelled, as the time-out window's own
    // OK stores them. COM1 keeps its 5000, which shows that only the chosen kind was changed.
    EXPECT_EQ(Connections().modem->GetTimeoutConstant(), 3000);
    EXPECT_EQ(Connections().modem->GetTimeoutMultiplier(), 20);
    EXPECT_EQ(Settings().TimeoutConstantModem, 3000);
    EXPECT_EQ(Settings().TimeoutConstantCom1, 5000);
    EXPECT_EQ(comm::State().retryWait.load(), 2000);

    CDlgSetTimeOut t;
    t.RestoreStandard();
    EXPECT_EQ(t.ConstantSlider(), 50);
    EXPECT_EQ(t.ConstantText()->text(), "5000ms");
    // One above the upper limit of 10, so OK is refused with the range message.
    t.RetryEdit()->setText("11");
    platform::ScopedScriptedPrompt prompt;
    t.accept();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{64354}));
}

TEST_F(Dialogs, PasswordDialogsHideTheTextAndCheckTheNumber)
{
    CDlgPasswordInput in;
    // NoEcho shows nothing at all, so not even the length of the password can be read from the
    // screen.
    EXPECT_EQ(in.Edit()->echoMode(), QLineEdit::NoEcho);
    // The two entries are compared as numbers, so 0042 matches 42 and blanks around a number do
    // not count. The range is 1 to 65534: 0, 65535, an empty text and 12a give 64348, and two
    // valid but different numbers give 64349.
    struct Case {
        const char* a;
        const char* b;
        std::uint32_t message; // 0: accepted
    } cases[] = {{"0042", "42", 0}, {"0", "0", 64348}, {"65535", "65535", 64348}, {"12a", "12a", 64348},
                 {"", "", 64348},   {"12", "13", 64349}, {" 7 ", "7", 0},         {"65534", "65534", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        CDlgPasswordSet dlg;
        EXPECT_EQ(dlg.PasswordEdit()->echoMode(), QLineEdit::NoEcho);
        EXPECT_EQ(dlg.CheckEdit()->echoMode(), QLineEdit::NoEcho);
        dlg.PasswordEdit()->setText(c.a);
        dlg.CheckEdit()->setText(c.b);
        platform::ScopedScriptedPrompt prompt;
        dlg.accept();
        if (c.message == 0) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(prompt->Shown().empty());
        } else {
            EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{c.message}));
            EXPECT_FALSE(dlg.Password().has_value());
        }
    }
}

TEST_F(Dialogs, OptionPagesEnableRulesAndPasswordButtons)
{
    // The three controls form a chain: box 1020 enables box 1021, and the retry field is on only
    // while both are ticked.
    CDlgOptionPropPageGeneral page(0);
    EXPECT_FALSE(page.Box(1021)->isEnabled());
    EXPECT_FALSE(page.RetryField()->isEnabled());
    page.Box(1020)->click();
    EXPECT_TRUE(page.Box(1021)->isEnabled());
    EXPECT_FALSE(page.RetryField()->isEnabled());
    page.Box(1021)->click();
    EXPECT_TRUE(page.RetryField()->isEnabled());
    // Unticking 1020 disables 1021 but leaves its tick, which is why a single click on 1020 below
    // is enough to bring the retry field back.
    page.Box(1020)->click();
    EXPECT_FALSE(page.Box(1021)->isEnabled());
    EXPECT_FALSE(page.RetryLabel()->isEnabled());

    // The retry count, while its field is on: a whole number from 0 to 10,
    // else the range message and the field keeps the focus.
    page.Box(1020)->click();
    ASSERT_TRUE(page.RetryField()->isEnabled());
    // The limits 0 and 10 are tried with their neighbours -1 and 11. The last text does not fit a
    // 32-bit int and must be refused, not wrapped into the range.
    struct Retry {
        const char* text;
        bool taken;
    } retries[] = {{"0", true}, {"10", true}, {" 7 ", true}, {"11", false},
                   {"-1", false}, {"", false}, {"3a", false}, {"99999999999", false}};
    for (const auto& r : retries) {
        SCOPED_TRACE(r.text);
        // 4 is none of the texts tried, so a count still at 4 shows that Apply() left the setting
        // alone. Exactly one box is expected for Validate() and Apply() together.
        Settings().SendOnryRetry = 4;
        page.RetryField()->setText(QString::fromLatin1(r.text));
        platform::ScopedScriptedPrompt prompt;
        EXPECT_EQ(page.Validate(), r.taken);
        page.Apply();
        if (r.taken) {
            EXPECT_TRUE(prompt->Shown().empty());
            EXPECT_EQ(Settings().SendOnryRetry, QString::fromLatin1(r.text).trimmed().toInt());
        } else {
            ASSERT_EQ(prompt->Shown().size(), 1u);
            EXPECT_EQ(prompt->Shown()[0].stringId, 64354u);
            EXPECT_EQ(prompt->Shown()[0].text, "Please enter an integer between 0 and 10.");
            EXPECT_EQ(Settings().SendOnryRetry, 4);
        }
    }
    // A count out of range typed before the field went off is refused all
    // the same, never dropped without a word; one in range is taken.
    page.Box(1021)->click();
    ASSERT_FALSE(page.RetryField()->isEnabled());
    for (const auto& r : retries) {
        SCOPED_TRACE(std::string("off: ") + r.text);
        Settings().SendOnryRetry = 4;
        page.RetryField()->setText(QString::fromLatin1(r.text));
        platform::ScopedScriptedPrompt prompt;
        EXPECT_EQ(page.Validate(), r.taken);
        EXPECT_EQ(prompt->ShownIds(), r.taken ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{64354});
    }

    // States 0 and 2 offer the delete button, 1 the set button and 3 neither.
    struct Case {
        int state;
        bool del, set;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const auto& c : cases) {
        PasswordState() = c.state;
        page.UpdatePasswordButtons();
        // The page is never shown, so isVisible() would be false for both buttons; isVisibleTo()
        // tells whether a button would appear with its page.
        EXPECT_EQ(page.LadderDeleteButton()->isVisibleTo(&page), c.del) << c.state;
        EXPECT_EQ(page.PasswordSetButton()->isVisibleTo(&page), c.set) << c.state;
    }
    // Password set with a window open: the message, no dialog.
    PasswordState() = 1;
    page.UpdatePasswordButtons();
    // The page reaches the rest of the program through these callbacks, so the test can play the
    // open windows, the password dialog and the controller. The open-window check has to come
    // before the question: asked stays 0.
    page.windowsOpen = [] { return true; };
    int asked = 0;
    page.askNewPassword = [&] {
        ++asked;
        return std::optional<std::uint16_t>(5);
    };
    {
        platform::ScopedScriptedPrompt prompt;
        page.PasswordSetButton()->click();
        EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{62640}));
        EXPECT_EQ(asked, 0);
    }
    page.windowsOpen = [] { return false; };
    std::optional<std::uint16_t> set;
    page.setPassword = [&](std::uint16_t n) { set = n; };
    // With no window open the click runs straight through: the question returns 5, setPassword
    // receives it, and the button goes off so that it cannot be pressed again.
    page.PasswordSetButton()->click();
    EXPECT_EQ(set, 5);
    EXPECT_FALSE(page.PasswordSetButton()->isEnabled());

    // "Delete Ladder?": Enter keeps the controller's program.
    PasswordState() = 0;
    page.UpdatePasswordButtons();
    int deletes = 0;
    page.deleteLadder = [&] { ++deletes; };
    {
        platform::ScopedScriptedPrompt prompt;
        // Enter presses the default button, which has to be No here, so a hasty key deletes
        // nothing and the button stays usable.
        prompt->PressEnter();
        page.LadderDeleteButton()->click();
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].stringId, 62633u);
        EXPECT_EQ(platform::DefaultButton(prompt->Shown()[0]), platform::kIdNo);
        EXPECT_EQ(deletes, 0);
        EXPECT_TRUE(page.LadderDeleteButton()->isEnabled());
    }

    // Run mode 1: UNDO disabled, showing its setting.
    Settings().EnableLadderUndo = 0;
    CDlgOptionPropPageGeneral driven(1);
    EXPECT_FALSE(driven.Box(1025)->isEnabled());
    EXPECT_FALSE(driven.Box(1025)->isChecked());

    // Unticking "Dual label" changes nothing.
    {
        // The first page is gone before a second one is built, so what the second shows comes from
        // the stored settings. Box 1249 is unticked along with 1255 to prove that Apply() did
        // store something: AllCheckCoil becomes 0 while 1255 comes back ticked.
        CDlgOptionPropPageLadderCheck l2;
        l2.Box(1255)->setChecked(false);
        l2.Box(1249)->setChecked(false);
        l2.Apply();
    }
    CDlgOptionPropPageLadderCheck again;
    EXPECT_TRUE(again.Box(1255)->isChecked());
    EXPECT_FALSE(again.Box(1249)->isChecked());
    EXPECT_EQ(Settings().AllCheckCoil, 0);
}

} // namespace
} // namespace korveld::app
