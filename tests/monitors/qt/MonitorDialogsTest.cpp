// The controller information dialogs in the running shell, offscreen, each
// opened by its menu command, against the simulated controller over TCP:
// what they show, the frames they send (written out by hand), a screenshot of
// each, and a controller that goes away while a dialog reads.

#include "support/ControllerClock.h"
#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "app/startup/AppSettings.h"
#include "app/shell/ControllingChannel.h"
#include "app/link/Connections.h"
#include "app/link/FrameLink.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/CommStrings.h"
#include "app/CommandEnabler.h"
#include "monitors/MonitorStrings.h"
#include "monitors/qt/CDlgIndirectMonitor.h"
#include "monitors/qt/CDlgKeepRegister.h"
#include "monitors/qt/CDlgPlcCalendar.h"
#include "monitors/qt/CDlgPlcErrorInfo.h"
#include "monitors/qt/CDlgPlcLinkInfo.h"
#include "platform/Prompt.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace korveld::monitors::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fakeplc::Area;

using testsupport::PumpFor;
using testsupport::PumpUntil;

// Drives the monitor dialogs by menu command and checks both ends: texts and enabled states in the
// widgets, request bytes in the simulated controller's trace. The fixture connects the shell,
// waits until the link is idle and clears the trace, so that frames found later belong to the
// test. Checks on a modal dialog are passed as a body that a timer starts, since the command may
// not return while the dialog is open; the indirect monitors are found as children of the frame.
// Tests that stop the controller wait for the failure and then count the communication error
// boxes.
void Screenshot(QWidget& w, const char* name)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KORVELD_TEST_OUT "/%1.png").arg(QLatin1String(name))));
}

// Options for a controller with an empty list of link stations. The fixture's controller is built
// from them, and the link information test relies on that when it expects station 00 alone to be
// offered.
fakeplc::PlcOptions NoLink()
{
    fakeplc::PlcOptions o;
    o.linkStations.clear();
    return o;
}

// Gives each test its own application, settings store and TCP link. The order of the members
// counts: keep_ is declared first and so is destroyed last, after everything that might still
// touch the state it puts back.
class MonitorDialogs : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        korveld::testsupport::QtTestApp();
        // The environment has to name the temporary directories before the settings store's
        // default path is asked for and the application starts, so that the test works on settings
        // of its own.
        configDir_ = korveld::testsupport::MakeTempDir("mcfg");
        runtimeDir_ = korveld::testsupport::MakeTempDir("mrt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        // The controlling channel and the communication state are shared by the whole process, so
        // whatever an earlier test left there is cleared before the new application looks at it.
        app::Controller().Close();
        comm::State().Reset();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        // The controller reports the port it listens on, and zero means that it did not start. The
        // settings need that port before OnConnect() uses them.
        const std::uint16_t port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = port;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        app::PasswordState() = 3;
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != app::kPlcKindNone &&
                   frame_->Link().StatusRepliesDone() >= 1;
        })) << "connected, identified and polled";
        // Being connected does not mean being idle. A slot without a request is a null pointer,
        // and waiting until all of them are null keeps the connect's frames out of the trace that
        // is cleared next.
        ASSERT_TRUE(PumpUntil([this] {
            const auto& requests = frame_->Link().Slots();
            return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r == nullptr; });
        })) << "the connect's own exchanges are over";
        plc_.ClearTrace();
    }
    // Takes the parts down in the order of their dependence: the port is disconnected, the
    // application goes, the communication workers end, and the events they may have posted are
    // delivered. Only then do the controller, the dispatcher and the settings store go.
    // GetPlcPort() can be null when the connection never came about.
    void TearDown() override
    {
        if (frame_->GetPlcPort())
            (void)frame_->GetPlcPort()->Disconnect();
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        comm::State().Reset();
    }

    // Runs the menu command and `body` on its modal dialog once that is up;
    // true when the dialog came and is gone again.
    template <class T>
    bool RunModal(std::uint32_t command, const std::function<void(T&)>& body)
    {
        bool ran = false;
        int tries = 0;
        // Looks for the dialog again every 10 ms, for at most 1000 tries. The search stops for
        // good once it has found the dialog or used up its tries; a modal widget of another type
        // counts as not found.
        std::function<void()> find = [&] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                ran = true;
                body(*d);
                return;
            }
            if (++tries < 1000)
                QTimer::singleShot(10, find);
        };
        // Queued before the command runs, because a modal dialog can keep RunCommand() from
        // returning until it closes. The search then runs inside the dialog's own event loop.
        QTimer::singleShot(0, find);
        (void)frame_->RunCommand(command);
        // The wait ends on either outcome, and the last operand turns the case of a dialog that
        // never came into false.
        return PumpUntil([&] { return (ran && !QApplication::activeModalWidget()) || tries >= 1000; }) && ran;
    }

    // Compares whole frames, so one differing or additional byte is no match. It searches
    // everything since the last ClearTrace() and says nothing about order or about how often a
    // frame was sent.
    [[nodiscard]] bool Sent(const Bytes& frame) const
    {
        const auto trace = plc_.Trace();
        return std::any_of(trace.begin(), trace.end(), [&](const auto& e) { return e.frame == frame; });
    }
    // Counts the communication error box alone; other boxes the prompt has recorded do not add to
    // it.
    [[nodiscard]] std::size_t CommErrors()
    {
        const auto ids = prompt_->ShownIds();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), comm::kIdsCommErrorBox));
    }

    // The platform gets only this object's address, so TearDown() takes the address back before
    // the member is destroyed.
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<app::CKorveldApp> app_;
    app::CMfrmKorveld* frame_ = nullptr;
    fakeplc::FakePlc plc_{NoLink()};
    platform::ScopedScriptedPrompt prompt_;
};

// Follows one pointer from end to end. D100 holds 0x0020, which the dialog names D010 and which is
// also the offset of the value in the register area; the word 0x00FF there reads 00255 in decimal
// and 00FFH in hexadecimal.
TEST_F(MonitorDialogs, IndirectMonitorShowsAndFollowsThePointedRegister)
{
    const std::uint8_t pointer[] = {0x00, 0x20}; // D010, in D100
    const std::uint8_t value[] = {0x00, 0xFF};
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x100, pointer));
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x20, value));
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolIndirectMonitor));
    auto* dlg = frame_->findChild<CDlgIndirectMonitor*>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(frame_->IndirectMonitorCount(), 1);
    dlg->RegisterEdit()->setText(QStringLiteral("d100"));
    dlg->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    // The click itself sets this text, in upper case although the entry was in lower case, so no
    // wait is needed. The texts below depend on replies from the controller.
    EXPECT_EQ(dlg->SetRegisterText()->text(), QStringLiteral("D100"));
    ASSERT_TRUE(PumpUntil([&] { return dlg->DataText()->text() == QStringLiteral("00255"); }));
    EXPECT_EQ(dlg->IndirectRegisterText()->text(), QStringLiteral("D010"));
    dlg->HexRadio()->click();
    ASSERT_TRUE(PumpUntil([&] { return dlg->DataText()->text() == QStringLiteral("00FFH"); }));
    // Nothing is clicked after this write, so the new text can come only from the monitor's
    // continued polling. The high byte is stored first: 0x01, 0x02 shows as 0102H.
    const std::uint8_t changed[] = {0x01, 0x02};
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x20, changed));
    ASSERT_TRUE(PumpUntil([&] { return dlg->DataText()->text() == QStringLiteral("0102H"); }));
    // The read of the pointer: command 0x01, a length of 5 for the bytes that follow it, then
    // 0x0100, the offset at which D100 was written.
    EXPECT_TRUE(Sent({0x01, 0x00, 0x05, 0x01, 0x00, 0x00, 0x02, 0x00}));
    Screenshot(*dlg, "indirect_monitor");
    // The dialog is deleted some time after it closes, when events are handled; the guarded
    // pointer turns null at that moment and never dangles.
    QPointer<CDlgIndirectMonitor> alive(dlg);
    dlg->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    ASSERT_TRUE(PumpUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(frame_->IndirectMonitorCount(), 0);
    EXPECT_TRUE(prompt_->ShownIds().empty());
}

// A pointed word that changes at every poll: the data label follows it, but
// is drawn at most at the screen's rate, not at every reply.
TEST_F(MonitorDialogs, IndirectMonitorDrawsAChangingWordAtTheScreensRate)
{
    const std::uint8_t pointer[] = {0x00, 0x20}; // D010, in D100
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x100, pointer));
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolIndirectMonitor));
    auto* dlg = frame_->findChild<CDlgIndirectMonitor*>();
    ASSERT_NE(dlg, nullptr);
    dlg->RegisterEdit()->setText(QStringLiteral("D100"));
    dlg->OnSet();
    ASSERT_TRUE(PumpUntil([&] { return dlg->DataText()->text() == QStringLiteral("00000"); }));
    // Counts the paints that bring a new text. A repaint of the same text, for instance after an
    // expose, is not counted, and last starts with the text already on screen. The filter returns
    // false so that the label still paints itself.
    struct Counter : QObject {
        int texts = 0;
        QString last;
        QLabel* label = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && label->text() != last) {
                last = label->text();
                ++texts;
            }
            return false;
        }
    } counter;
    counter.label = dlg->DataText();
    counter.last = counter.label->text();
    dlg->DataText()->installEventFilter(&counter);
    // Counts the reads of the pointed word by their address 0x0020. The reads of the pointer in
    // D100 carry 0x0100 and are left out, so the count is that of the values fetched.
    auto reads = [&] {
        int n = 0;
        for (const auto& e : plc_.Trace())
            n += e.frame.size() == 8 && e.frame[0] == 0x01 && e.frame[3] == 0x00 && e.frame[4] == 0x20 ? 1 : 0;
        return n;
    };
    plc_.ClearTrace();
    int seen = 0;
    std::uint8_t v = 0;
    QElapsedTimer t;
    t.start();
    // A new value is written only after another read has been seen, which gives each further poll
    // a changed word to find. v is eight bits wide and goes from 255 back to 0, which is still a
    // change.
    ASSERT_TRUE(PumpUntil([&] {
        const int n = reads();
        if (n != seen) {
            seen = n;
            const std::uint8_t value[] = {0x00, ++v};
            (void)plc_.WriteArea(Area::Register, 0x20, value);
        }
        // A hundred polls can come within one frame of the screen: the
        // label has to have been drawn with new values too.
        return n >= 100 && counter.texts >= 2;
    }));
    const qint64 ms = t.elapsed();
    // Allows one text for each 16 ms and three more for rounding and for the start: in 160 ms at
    // most 13 values may be drawn, however many polls came in that time.
    EXPECT_LE(counter.texts, ms / 16 + 3) << counter.texts << " values drawn for " << seen << " polls in " << ms << " ms";
    // Limiting the rate must not lose the final value. The expected text is v padded to five
    // digits, so 99 becomes 00099.
    const QString last = QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0'));
    EXPECT_TRUE(PumpUntil([&] { return dlg->DataText()->text() == last; })) << "the last value shows";
    dlg->DataText()->removeEventFilter(&counter);
    dlg->close();
    EXPECT_TRUE(prompt_->ShownIds().empty());
}

TEST_F(MonitorDialogs, IndirectMonitorWithTheControllerGone)
{
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolIndirectMonitor));
    auto* dlg = frame_->findChild<CDlgIndirectMonitor*>();
    ASSERT_NE(dlg, nullptr);
    dlg->RegisterEdit()->setText(QStringLiteral("D100"));
    dlg->OnSet();
    ASSERT_TRUE(PumpUntil([&] { return dlg->DataText()->text() == QStringLiteral("00000"); }));
    const QString indirect = dlg->IndirectRegisterText()->text();
    // Taken before the controller stops, so that the wait below needs a failure that is new.
    const std::uint64_t failed = dlg->Core().Failures();
    plc_.Stop();
    ASSERT_TRUE(PumpUntil([&] { return dlg->Core().Failures() > failed; }, "a failed read"));
    EXPECT_TRUE(dlg->Core().IsPaused());
    // The one box is the frame's, for its own status poll; no second one.
    ASSERT_TRUE(PumpUntil([&] { return CommErrors() >= 1; }, "the status poll's box"));
    PumpFor(1500); // a second box that must not come
    // The monitor shows nothing of its failed reads: the last texts stay.
    EXPECT_EQ(dlg->DataText()->text(), QStringLiteral("00000"));
    EXPECT_EQ(dlg->IndirectRegisterText()->text(), indirect);
    EXPECT_EQ(CommErrors(), 1u);
    QPointer<CDlgIndirectMonitor> alive(dlg);
    dlg->close();
    // Checked right after close() with no events handled in between, so the waiting must have
    // happened inside the close. The dialog can still be used here because its deletion is left to
    // the event loop.
    EXPECT_EQ(dlg->Core().Counter()->load(), 0) << "the close waited for the read on its way";
    ASSERT_TRUE(PumpUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(frame_->IndirectMonitorCount(), 0);
    EXPECT_EQ(CommErrors(), 1u);
}

// Two indirect monitors read at once while the controller stalls on their
// reads (each reply kept back until the test lets them go, as a controller
// stopped and continued, on every connection the link opens afresh
// meanwhile): each monitor only ever shows what its own register points to,
// the stall gives one box however many reads fail in it, and once the
// controller answers again both go on.
TEST_F(MonitorDialogs, TwoIndirectMonitorsThroughAStallShowOnlyTheirOwnRegisters)
{
    const std::uint8_t pointers[2][2] = {{0x00, 0x20}, {0x00, 0x40}}; // D010 in D100, D020 in D200
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x100, pointers[0]));
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x200, pointers[1]));
    // Stores both values high byte first. The test's values are 0x0111 (273) and 0x0222 (546),
    // later 0x0333 (819) and 0x0444 (1092); as all four differ, a text that shows up in the wrong
    // monitor can be told from its own.
    const auto setValues = [&](std::uint16_t a, std::uint16_t b) {
        const std::uint8_t va[] = {static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)};
        const std::uint8_t vb[] = {static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b)};
        ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x20, va));
        ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x40, vb));
    };
    setValues(273, 546);
    // What each monitor was given to show, in order.
    struct Shown {
        std::vector<std::string> data, indirect;
        [[nodiscard]] bool Has(const std::string& t) const
        {
            return std::find(data.begin(), data.end(), t) != data.end();
        }
    };
    // Shared with the callbacks installed in the cores below, so a record stays valid for as long
    // as a dialog can still call into it.
    std::array<std::shared_ptr<Shown>, 2> shown{std::make_shared<Shown>(), std::make_shared<Shown>()};
    std::array<QPointer<CDlgIndirectMonitor>, 2> dlg;
    const QString registers[] = {QStringLiteral("D100"), QStringLiteral("D200")};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolIndirectMonitor));
        // In the first round dlg[0] is still null and the only dialog is taken. In the second
        // round the search finds both, and the one that is not dlg[0] is the new one.
        for (auto* d : frame_->findChildren<CDlgIndirectMonitor*>())
            if (d != dlg[0])
                dlg[k] = d;
        ASSERT_FALSE(dlg[k].isNull());
        CIndirectMonitorCore& core = dlg[k]->Core();
        // Puts a recorder in front of the core's own callback. The capture copies the old function
        // before the assignment replaces it, so the label is still updated after the text has been
        // recorded.
        core.showData = [show = core.showData, s = shown[k]](const std::string& t) {
            s->data.push_back(t);
            show(t);
        };
        core.showIndirectRegister = [show = core.showIndirectRegister, s = shown[k]](const std::string& t) {
            s->indirect.push_back(t);
            show(t);
        };
        dlg[k]->RegisterEdit()->setText(registers[k]);
        dlg[k]->OnSet();
    }
    ASSERT_TRUE(PumpUntil([&] { return shown[0]->Has("00273") && shown[1]->Has("00546"); }, "both monitors reading"));

    // The stall: the next read of either monitor is answered only when let
    // go, the requests behind it one by one, as over a network.
    plc_.SetExtraReplyDelay(std::chrono::milliseconds(2));
    app::Connections().tcpip->SetTimeoutConstant(300);
    // The exchange on its way keeps the time-out it began with; every
    // request from the second after this one on has the short one.
    const std::size_t heard = plc_.RequestCount();
    ASSERT_TRUE(PumpUntil([&] { return plc_.RequestCount() >= heard + 2; }, "reads with the short time-out"));
    const std::uint64_t failed[] = {dlg[0]->Core().Failures(), dlg[1]->Core().Failures()};
    // Confines the fault to command 0x01, the byte the monitors' reads begin with. The target is
    // set before the fault is injected, so that the fault does not start out on other commands.
    fakeplc::FaultTarget reads;
    reads.command = 0x01;
    plc_.TargetFaults(reads);
    plc_.SetLateBy(testsupport::kNeverWaitedOut);
    plc_.InjectFault(fakeplc::Fault::LateReply, -1);
    // Each monitor has to fail at least twice more, which makes four failed reads or more against
    // the single box expected below.
    ASSERT_TRUE(PumpUntil([&] {
        return CommErrors() >= 1 && dlg[0]->Core().Failures() >= failed[0] + 2 &&
               dlg[1]->Core().Failures() >= failed[1] + 2;
    }, "the box, and reads of both monitors failing after it"));
    EXPECT_EQ(CommErrors(), 1u) << "one box for the stall";

    // The controller answers again.
    testsupport::GiveTheTcpLinkTheHangGuard();
    // The fault is cleared before the kept replies are let go, so that later ones are not held
    // back as well. The values change last, so 00819 and 01092 cannot have been shown before the
    // stall ended.
    plc_.ClearFaults();
    plc_.ReleaseLateReplies();
    setValues(819, 1092);
    ASSERT_TRUE(PumpUntil([&] { return shown[0]->Has("00819") && shown[1]->Has("01092"); }, "both reading again"));
    // The whole record is checked and not just the last text: a reply that reached the wrong
    // monitor for a moment would leave, say, 00546 in the first list and fail here.
    const std::vector<std::string> own[2] = {{"00273", "00819"}, {"00546", "01092"}};
    const std::string ownIndirect[2] = {"D010", "D020"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(registers[k].toStdString());
        for (const std::string& t : shown[k]->data)
            EXPECT_TRUE(std::find(own[k].begin(), own[k].end(), t) != own[k].end()) << "showed " << t;
        for (const std::string& t : shown[k]->indirect)
            EXPECT_EQ(t, ownIndirect[k]);
    }
    EXPECT_EQ(CommErrors(), 1u);
    for (auto& d : dlg)
        d->close();
    ASSERT_TRUE(PumpUntil([&] { return dlg[0].isNull() && dlg[1].isNull(); }));
    EXPECT_EQ(frame_->IndirectMonitorCount(), 0);
}

TEST_F(MonitorDialogs, KeepRegisterReadChangeAndWrite)
{
    const std::uint8_t keep[] = {0x40, 0xFF, 0x27, 0x33, 0xFF};
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0x930, keep));
    // The kind of controller decides how many keep registers the dialog handles: with kind 7 box 3
    // is visible and five registers are written, otherwise three.
    const bool jk = frame_->GetPlcKind() == 7;
    ASSERT_TRUE(RunModal<CDlgKeepRegister>(res::cmd::kToolKeepRegister, [&](CDlgKeepRegister& d) {
        ASSERT_TRUE(PumpUntil([&] { return d.Edit(0)->text() == QStringLiteral("40"); }));
        // A register that holds 0xFF comes up unchecked, as register 1 does here; register 2 holds
        // 0x27 and comes up checked with its value in the edit.
        EXPECT_FALSE(d.Box(1)->isChecked());
        EXPECT_TRUE(d.Box(2)->isChecked());
        EXPECT_EQ(d.Edit(2)->text(), QStringLiteral("27"));
        EXPECT_EQ(d.Box(3)->isVisible(), jk);
        Screenshot(d, "keep_register");
        d.Box(1)->setChecked(true);
        d.Edit(1)->setText(QStringLiteral("f7"));
        d.accept();
        ASSERT_TRUE(PumpUntil([&] { return !d.isVisible(); }));
    }));
    EXPECT_TRUE(Sent({0x01, 0x00, 0x05, 0x09, 0x30, 0x00, 0x0E, 0x01}));
    // After the length, each register takes three bytes, its address and its value, and one byte
    // ends the frame. Three registers give 3 x 3 + 1 = 0x0A, five give 5 x 3 + 1 = 0x10. The "f7"
    // typed above goes out as 0xF7.
    const Bytes write3 = {0x06, 0x00, 0x0A, 0x09, 0x30, 0x40, 0x09, 0x31, 0xF7, 0x09, 0x32, 0x27, 0x01};
    const Bytes write5 = {0x06, 0x00, 0x10, 0x09, 0x30, 0x40, 0x09, 0x31, 0xF7, 0x09, 0x32, 0x27,
                          0x09, 0x33, 0x33, 0x09, 0x34, 0xFF, 0x01};
    EXPECT_TRUE(Sent(jk ? write5 : write3));
    EXPECT_TRUE(Sent({0x0D, 0x00, 0x00}));
    // The last two bytes are the same for both kinds: three entries do not touch them, and five
    // write back what was read.
    EXPECT_EQ(plc_.ReadArea(Area::System, 0x930, 5), (Bytes{0x40, 0xF7, 0x27, 0x33, 0xFF}));
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kKeepFinishedMessage});
}

TEST_F(MonitorDialogs, KeepRegisterWithTheControllerGone)
{
    ASSERT_TRUE(RunModal<CDlgKeepRegister>(res::cmd::kToolKeepRegister, [&](CDlgKeepRegister& d) {
        ASSERT_TRUE(PumpUntil([&] { return d.Core().RepliesDone() >= 1; }, "the read of the keep settings"));
        // Stopped only after the read has been answered, so it is the work started by accept()
        // that fails. The dialog then closes as rejected although it was accepted.
        plc_.Stop();
        d.Box(0)->setChecked(false);
        d.Box(1)->setChecked(false);
        d.Box(2)->setChecked(false);
        d.accept();
        ASSERT_TRUE(PumpUntil([&] { return !d.isVisible(); }));
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }));
    EXPECT_EQ(CommErrors(), 1u);
}

TEST_F(MonitorDialogs, CalendarShowsTheClockAndSetsIt)
{
    using namespace std::chrono;
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.SetCalendar(sys_days(year(1998) / 7 / 2) + hours(15) + minutes(30) + seconds(30));
    });
    ASSERT_TRUE(RunModal<CDlgPlcCalendar>(res::cmd::kToolPlcCalendar, [&](CDlgPlcCalendar& d) {
        // The controller's clock runs on from the time set, however late the
        // read; the dialog's own text before it has a space more.
        ASSERT_TRUE(PumpUntil([&] { return d.ClockText()->text().startsWith(QStringLiteral("98  /  07  /  02   1")); },
                              "the clock read"));
        // Each field has two digits and a fixed place, so comparing the strings compares the
        // times. The lower bound is the time set above, the upper one the controller's clock at
        // the moment of the check.
        const std::string shown = d.ClockText()->text().toStdString();
        EXPECT_GE(shown, "98  /  07  /  02   15  :  30  :  30");
        EXPECT_LE(shown, testsupport::ControllerClockText(plc_));
        Screenshot(d, "plc_calendar");
        // 29 February in a year that is not a leap year: each field is in range by itself, and
        // only the date as a whole is refused. The dialog stays open for another entry.
        const char* bad[6] = {"25", "2", "29", "10", "0", "0"};
        for (int i = 0; i < 6; ++i)
            d.Edit(i)->setText(QString::fromLatin1(bad[i]));
        d.NewButton()->click();
        EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kDateIllegal});
        EXPECT_TRUE(d.isVisible());
        const char* good[6] = {"26", "12", "31", "23", "59", "59"};
        for (int i = 0; i < 6; ++i)
            d.Edit(i)->setText(QString::fromLatin1(good[i]));
        d.accept();
        ASSERT_TRUE(PumpUntil([&] { return !d.isVisible(); }));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }));
    // Each field travels as two decimal digits in one byte, so 31 is sent as 0x31 and not as 0x1F.
    EXPECT_TRUE(Sent({0x20, 0x00, 0x06, 0x26, 0x12, 0x31, 0x23, 0x59, 0x59}));
    const auto clock = [&] {
        std::array<std::uint8_t, 6> c{};
        plc_.WithModel([&](fakeplc::PlcModel& m) { c = m.Calendar(); });
        return c;
    }();
    EXPECT_EQ(clock[0], 0x26);
    EXPECT_EQ(clock[1], 0x12);
    EXPECT_EQ(clock[2], 0x31);
}

TEST_F(MonitorDialogs, CalendarWithTheControllerGone)
{
    ASSERT_TRUE(RunModal<CDlgPlcCalendar>(res::cmd::kToolPlcCalendar, [&](CDlgPlcCalendar& d) {
        // The text the dialog starts with has four spaces before the hour, a clock that was read
        // has three. The condition therefore holds only once a reply has been shown, and the
        // controller is stopped after that.
        ASSERT_TRUE(PumpUntil([&] { return d.ClockText()->text().contains(QStringLiteral(":  ")) &&
                                           !d.ClockText()->text().startsWith(QStringLiteral("98  /  07  /  02    15")); }));
        plc_.Stop();
        // Nothing is clicked here: the dialog closes by itself when its reading of the clock
        // fails.
        ASSERT_TRUE(PumpUntil([&] { return !d.isVisible(); }));
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }));
    EXPECT_EQ(CommErrors(), 1u);
}

TEST_F(MonitorDialogs, ErrorInformationShowsRackAndCardAndClears)
{
    plc_.WithModel([](fakeplc::PlcModel& m) {
        // Bit 4 of the error word appears as item 17, whereas the alarm bits 9 and 1 of the later
        // tests appear as items 9 and 1. The detail text fits 0x1D read as 3 x 8 + 5: rack 3, card
        // 5.
        m.SetErrorWord(1u << 4);
        m.StatusExtra()[2] = 0x00;
        m.StatusExtra()[3] = 0x1D;
    });
    ASSERT_TRUE(RunModal<CDlgPlcErrorInfo>(res::cmd::kViewErrorInfo, [&](CDlgPlcErrorInfo& d) {
        EXPECT_TRUE(d.Item(17)->isChecked());
        EXPECT_TRUE(d.Item(17)->isEnabled());
        EXPECT_FALSE(d.Item(16)->isEnabled());
        EXPECT_EQ(d.DetailText()->text(), QStringLiteral("Rack number   : 3  Card number   : 5"));
        EXPECT_EQ(d.CauseText()->text(), QStringLiteral("I/O data bus error."));
        Screenshot(d, "error_info");
        // Taken before the click, so the wait ends with a status that was shown after the clear
        // and not with the one already on screen.
        const std::uint64_t shown = d.Core().StatusesShown();
        d.ClearButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return d.Core().StatusesShown() > shown; }, "the status read after the clear"));
        EXPECT_FALSE(d.ClearButton()->isEnabled());
        EXPECT_FALSE(d.Item(17)->isEnabled());
        EXPECT_EQ(d.CauseText()->text(), QString());
        d.reject();
    }));
    EXPECT_TRUE(Sent({0x09, 0x00, 0x00}));
    EXPECT_TRUE(Sent({0x0E, 0x00, 0x01, 0x14}));
    EXPECT_TRUE(prompt_->ShownIds().empty());
}

// Records whether the error information dialog was on screen at each box.
class VisibilityPrompt final : public platform::IPrompt {
public:
    explicit VisibilityPrompt(platform::ScriptedPrompt& answers) : answers_(answers) {}
    // Searches the top-level widgets, as a request does not say which dialog is open. It records
    // first and then passes the request on, so the scripted prompt still gives the answer and
    // keeps its own list.
    int Show(const platform::PromptRequest& request) override
    {
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<CDlgPlcErrorInfo*>(w))
                shown = shown || info->isVisible();
        seen.emplace_back(request.stringId, shown);
        return answers_.Show(request);
    }
    std::vector<std::pair<std::uint32_t, bool>> seen;

private:
    // Belongs to the fixture and has to outlive this object, which holds only a reference.
    platform::ScriptedPrompt& answers_;
};

TEST_F(MonitorDialogs, ErrorInformationChangeIoHidesAndThenRefreshesTheDialog)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetAlarmWord(1u << 9); });
    auto recorder = std::make_unique<VisibilityPrompt>(*prompt_);
    // Ownership of the recorder goes to the platform below, so this plain pointer is kept for
    // reading the record. It is valid until restore puts the previous prompt back at the end of
    // the test.
    VisibilityPrompt* seen = recorder.get();
    // Puts the previous prompt back from a destructor, so that this also happens when a failed
    // ASSERT leaves the test early.
    struct Restore {
        std::unique_ptr<platform::IPrompt> previous;
        ~Restore() { (void)platform::SetPrompt(std::move(previous)); }
    } restore{platform::SetPrompt(std::move(recorder))};
    ASSERT_TRUE(RunModal<CDlgPlcErrorInfo>(res::cmd::kViewErrorInfo, [&](CDlgPlcErrorInfo& d) {
        EXPECT_TRUE(d.Item(9)->isChecked());
        EXPECT_EQ(d.CauseText()->text() + d.RemedyText()->text() + d.ReferenceText()->text() + d.DetailText()->text(),
                  QString());
        // The boxes answer OK: the change starts, and its end clears the alarm.
        const std::uint64_t shown = d.Core().StatusesShown();
        d.findChild<QPushButton*>(QStringLiteral("Button1143"))->click();
        EXPECT_FALSE(d.isVisible()) << "hidden while the frame changes the I/O";
        ASSERT_TRUE(PumpUntil([&] { return d.isVisible() && d.Core().StatusesShown() > shown; },
                              "the dialog back with the status read after the change"));
        EXPECT_FALSE(d.ClearButton()->isEnabled());
        // Hiding a dialog ends its modality, so it has to be the active modal widget again after
        // it is shown.
        EXPECT_EQ(QApplication::activeModalWidget(), &d) << "modal again";
        EXPECT_FALSE(d.Item(9)->isEnabled());
        d.reject();
    }));
    EXPECT_TRUE(Sent({0x2D, 0x00, 0x01, 0x01}));
    EXPECT_TRUE(Sent({0x2D, 0x00, 0x01, 0x00}));
    // The warning, the question and "Changing I/O..." all came with the dialog hidden.
    const std::vector<std::pair<std::uint32_t, bool>> want = {{64298, false}, {64299, false}, {64301, false}};
    EXPECT_EQ(seen->seen, want);
}

TEST_F(MonitorDialogs, ErrorInformationWithTheControllerGone)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetAlarmWord(1u << 1); });
    ASSERT_TRUE(RunModal<CDlgPlcErrorInfo>(res::cmd::kViewErrorInfo, [&](CDlgPlcErrorInfo& d) {
        EXPECT_TRUE(d.Item(1)->isChecked());
        plc_.Stop();
        // The clear and the frame's own status poll can both fail from here on, and together they
        // may bring only one box.
        d.ClearButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return CommErrors() == 1; }));
        PumpFor(500); // a second box that must not come
        d.reject();
    }));
    EXPECT_EQ(CommErrors(), 1u);
}

TEST_F(MonitorDialogs, LinkInfoWithAnEmptyListOffersOnlyStation00)
{
    ASSERT_TRUE(RunModal<CDlgPlcLinkInfo>(res::cmd::kViewPlcLinkInfo, [&](CDlgPlcLinkInfo& d) {
        EXPECT_TRUE(d.Button(0)->isEnabled());
        for (int i = 1; i < 64; ++i)
            EXPECT_FALSE(d.Button(i)->isEnabled()) << i;
        // The index is the station number and the label shows it in hexadecimal: button 0x31, the
        // 49th after station 00, reads "31".
        EXPECT_EQ(d.Button(0x31)->text(), QStringLiteral("31"));
        Screenshot(d, "plc_link_info");
        d.Button(0)->click();
        d.accept();
    }));
    // Waited for after the dialog has gone, as the request for the chosen station may go out only
    // then. Its last byte is the station, 0x00.
    ASSERT_TRUE(PumpUntil([&] { return Sent({0x30, 0x00, 0x01, 0x00}); }));
}

// Needs no controller: the current station and the list go straight to the constructor. Station 00
// is disabled when the list has entries without it, and a click replaces the current station as
// the choice.
TEST(PlcLinkInfoDialog, ListedStationsAndTheChoice)
{
    korveld::testsupport::QtTestApp();
    const std::uint8_t listed[] = {0x30, 0x31, 0x55};
    CDlgPlcLinkInfo d(nullptr, 0x30, listed);
    EXPECT_TRUE(d.Button(0x30)->isEnabled());
    EXPECT_TRUE(d.Button(0x31)->isEnabled());
    EXPECT_FALSE(d.Button(0)->isEnabled());
    EXPECT_EQ(d.Station(), 0x30);
    d.Button(0x31)->click();
    // The same station in decimal: 0x31 is 3 x 16 + 1 = 49.
    EXPECT_EQ(d.Station(), 49);
    // With an empty list and 0x70 as the current station there is no choice to start from, which
    // Station() reports as -1.
    CDlgPlcLinkInfo none(nullptr, 0x70, {});
    EXPECT_EQ(none.Station(), -1);
}

} // namespace
} // namespace korveld::monitors::qt

// fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
