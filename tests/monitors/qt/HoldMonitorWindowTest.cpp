// The hold monitor window in the running shell, offscreen, against the
// simulated controller over TCP: Tool > Hold monitor reads the controller's
// program, the trigger and the circuits are set with keys in the window's
// dialogs, F5 captures, Shift+F5 breaks; the frames (written out by hand), the
// held states as drawn, a controller that goes away and a window that closes
// mid-run.

#include "support/LinkTimeout.h"
#include "support/OnlineFinish.h"
#include "support/QtTestApp.h"
#include "app/link/FrameLink.h"
#include "app/online/COnlineOperation.h"
#include "app/online/OnlineStrings.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/CommStrings.h"
#include "editor/qt/CDlgLadJump.h"
#include "ladder/CContactCell.h"
#include "ladder/CLadderCircuit.h"
#include "ladder/CLadderRow.h"
#include "ladder/COutputBox.h"
#include "ladder/CSymbolBitmaps.h"
#include "monitors/HoldMonitorStrings.h"
#include "monitors/qt/CDlgSetTrigger.h"
#include "monitors/qt/CHoldMonitorDocument.h"
#include "monitors/qt/CViewHoldMonitor.h"
#include "monitors/qt/HoldMonitorWindows.h"
#include "platform/Prompt.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace korveld::monitors::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpUntil;
using testsupport::PumpUntilOnlineFinished;

// 0 X000 -> Y010; 1 X001 X002 -> Y011; 2 X003 | X004 -> Y012, Y013; 3 X005 ->
// Y014; END: the code words as the controller holds them, high byte first,
// with word 0 as X and word 1 as Y in information block 1.
const Bytes kProgram = {0x80, 0x00, 0xC0, 0x10, 0x80, 0x01, 0x80, 0x02, 0xC0, 0x11, 0x00, 0x04, 0x80, 0x03,
                        0x40, 0x12, 0xC0, 0x13, 0x80, 0x05, 0xC0, 0x14, 0xFF, 0xFF};

void LoadController(fakeplc::FakePlc& plc)
{
    plc.WithModel([](fakeplc::PlcModel& m) {
        Bytes sys(0x1000, 0);
        for (std::size_t i = 0; i < 0x20; ++i)
            sys[i] = ' ';
        sys[0x93E] = 0x00;
        sys[0x93F] = static_cast<std::uint8_t>(kProgram.size() - 2);
        (void)m.Write(fakeplc::Area::System, 0, sys);
        auto& info = m.InfoBlock(1);
        std::fill(info.begin(), info.end(), 0xFF);
        info[0] = 0x00;
        info[1] = 0x04;
        auto& p = m.Program(0);
        std::fill(p.begin(), p.end(), 0xFF);
        std::copy(kProgram.begin(), kProgram.end(), p.begin());
        // Circuit 0: X000 on, Y010 on; circuit 1: X001 on, X002 off, Y011
        // off; circuit 3: X005 off, Y014 off.
        m.Hold().SetHeldWords(0, 0, {1, 1});
        m.Hold().SetHeldWords(1, 0, {1, 0, 0});
        m.Hold().SetHeldWords(2, 0, {0, 0});
    });
}

class HoldMonitorWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        korveld::testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        configDir_ = korveld::testsupport::MakeTempDir("hcfg");
        runtimeDir_ = korveld::testsupport::MakeTempDir("hrt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        app::Controller().Close();
        comm::State().Reset();
        RegisterHoldMonitorTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        frame_->resize(1200, 800);
        frame_->show();
        frame_->OnlineHost().pauseLimit = 0;
        const std::uint16_t port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = port;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        app::PasswordState() = 3;
        LoadController(plc_);
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != app::kPlcKindNone &&
                   frame_->Link().StatusRepliesDone() >= 1;
        })) << "connected, identified and polled";
        HoldMonitorRunning() = 0;
    }
    void TearDown() override
    {
        EXPECT_TRUE(PumpUntil([this] { return !frame_->Online().IsBusy(); }));
        frame_->MdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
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

    // Tool > Hold monitor: the controller's program read into a new window.
    CViewHoldMonitor* Open()
    {
        const auto runs = frame_->Online().Finishes();
        if (!frame_->RunCommand(res::cmd::kToolHoldMonitor))
            return nullptr;
        if (!PumpUntilOnlineFinished(frame_->Online(), runs, "the read of the controller's program"))
            return nullptr;
        auto* child = qobject_cast<app::CChildFrame*>(frame_->MdiArea()->activeSubWindow());
        doc_ = child == nullptr ? nullptr : dynamic_cast<CHoldMonitorDocument*>(child->Document());
        if (doc_ == nullptr)
            return nullptr;
        CViewHoldMonitor* v = doc_->View();
        v->setFocus();
        QCoreApplication::processEvents();
        return v;
    }

    // `body` runs on the modal dialog of type T that the key opens.
    template <class T>
    bool KeyToModal(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods, const std::function<void(T&)>& body)
    {
        bool ran = false;
        int tries = 0;
        std::function<void()> find = [&] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                ran = true;
                body(*d);
                return;
            }
            if (++tries < 500)
                QTimer::singleShot(10, find);
        };
        QTimer::singleShot(0, find);
        QTest::keyClick(target, key, mods);
        return PumpUntil([&] { return (ran && !QApplication::activeModalWidget()) || tries >= 500; }) && ran;
    }

    bool ChooseCircuit(CViewHoldMonitor* v, const char* number)
    {
        return KeyToModal<editor::qt::CDlgLadJump>(v, Qt::Key_Return, Qt::NoModifier, [&](editor::qt::CDlgLadJump& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Set circuit."));
            EXPECT_EQ(d.Range()->text(), QStringLiteral("[0-3]"));
            d.Edit()->selectAll();
            QTest::keyClicks(d.Edit(), QString::fromLatin1(number));
            QTest::keyClick(d.Edit(), Qt::Key_Return);
        });
    }

    [[nodiscard]] std::vector<Bytes> HoldFrames() const
    {
        std::vector<Bytes> f;
        for (const auto& e : plc_.Trace())
            if (!e.frame.empty() && (e.frame[0] == 0x1E || e.frame[0] == 0x1F))
                f.push_back(e.frame);
        return f;
    }
    [[nodiscard]] int Polls()
    {
        int n = 0;
        plc_.WithModel([&](fakeplc::PlcModel& m) { n = m.Hold().Polls(); });
        return n;
    }
    [[nodiscard]] std::size_t CommErrors()
    {
        const auto ids = prompt_->ShownIds();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), comm::kIdsCommErrorBox));
    }
    // The run started after `before` runs had ended has ended too.
    [[nodiscard]] static bool Ended(CViewHoldMonitor* v, std::uint64_t before) { return v->Core().RunsEnded() > before; }
    // The held circuits set up by key: trigger X001 up, circuits 0, 1 and 3.
    void SetUpMonitor(CViewHoldMonitor* v)
    {
        ASSERT_TRUE(KeyToModal<CDlgSetTrigger>(v, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier,
                                               [](CDlgSetTrigger& d) {
                                                   EXPECT_TRUE(d.UpRadio()->isChecked());
                                                   QTest::keyClicks(d.Edit(), QStringLiteral("x001"));
                                                   QTest::keyClick(d.Edit(), Qt::Key_Return);
                                               }));
        ASSERT_EQ(doc_->Model().TriggerAddress(), 0x0001);
        for (const char* n : {"0", "1", "3"})
            ASSERT_TRUE(ChooseCircuit(v, n)) << n;
        ASSERT_EQ(doc_->Model().GetHeldCount(), 3);
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<app::CKorveldApp> app_;
    app::CMfrmKorveld* frame_ = nullptr;
    CHoldMonitorDocument* doc_ = nullptr;
    fakeplc::FakePlc plc_;
    platform::ScopedScriptedPrompt prompt_;
};

TEST_F(HoldMonitorWindow, CaptureByKeysIsReadAndDrawn)
{
    CViewHoldMonitor* v = Open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(doc_->Model().Controller().GetCircuitCount(), 5);
    SetUpMonitor(v);
    EXPECT_EQ(v->parentWidget()->windowTitle(), QStringLiteral("Hold monitor - [Trigger label:X001 Trigger up]"));
    // The active window shows its own menu.
    EXPECT_EQ(frame_->ShownMenu().data(), res::HoldMonitorMenu().data());

    // A click on the first circuit's line moves the cursor there, and back down by key.
    const int textHeight = v->Core().Layout().textHeight;
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, textHeight + 3));
    EXPECT_EQ(v->Core().Cursor(), 0);
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v->Core().Cursor(), 3);

    plc_.ClearTrace();
    const std::uint64_t runs = v->Core().RunsEnded();
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return Polls() >= 2; }));
    EXPECT_EQ(frame_->GetStatusText(0), "Tracing hold monitor");
    plc_.WithModel([](fakeplc::PlcModel& m) { m.Hold().Trigger(); });
    ASSERT_TRUE(PumpUntil([&] { return Ended(v, runs); }));

    // Trigger X001 (0x0001), circuits 0, 1 and 3, rising edge (1); polls of
    // block 1 half 0, then after the capture the six halves.
    const auto frames = HoldFrames();
    ASSERT_GE(frames.size(), 1u + 2u + 6u);
    EXPECT_EQ(frames.front(), (Bytes{0x1E, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x01}));
    const std::vector<Bytes> reads = {{0x1F, 0x00, 0x02, 0x01, 0x00}, {0x1F, 0x00, 0x02, 0x01, 0x01},
                                      {0x1F, 0x00, 0x02, 0x02, 0x00}, {0x1F, 0x00, 0x02, 0x02, 0x01},
                                      {0x1F, 0x00, 0x02, 0x03, 0x00}, {0x1F, 0x00, 0x02, 0x03, 0x01}};
    EXPECT_EQ(std::vector<Bytes>(frames.end() - 6, frames.end()), reads);
    EXPECT_EQ(frame_->GetStatusText(0), "Hold monitor finished.");
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kHoldFinishedMessage});

    // The held states as the drawing shows them.
    ladder::CLadderProgram& shown = *doc_->Model().Display();
    EXPECT_EQ(shown.GetCircuit(0)->GetRow(0)->GetCell(0)->HorizontalState(), 1);
    EXPECT_EQ(shown.GetCircuit(0)->GetRow(0)->Box()->State(), 1);
    EXPECT_EQ(shown.GetCircuit(1)->GetRow(0)->GetCell(1)->HorizontalState(), 0);
    EXPECT_TRUE(v->Core().ResultsShown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->Grab().save(QStringLiteral(KORVELD_TEST_OUT "/hold_monitor.png")));
    EXPECT_TRUE(frame_->grab().save(QStringLiteral(KORVELD_TEST_OUT "/hold_monitor_frame.png")));

    // A second run that never triggers: Shift+F5 ends it at the next poll.
    prompt_->Clear();
    // The arm and two polls of this run (the controller's count of polls goes on from the run before).
    const std::size_t sent = HoldFrames().size();
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return HoldFrames().size() >= sent + 3; }, "the second run's arm and two polls"));
    EXPECT_FALSE(frame_->RunCommand(kCmdStartTrace)) << "one run at a time";
    QTest::keyClick(v, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(PumpUntil([&] { return Ended(v, runs + 1); }));
    EXPECT_EQ(frame_->GetStatusText(0), "Hold monitor stopped.");
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_EQ(HoldMonitorRunning(), 0);
}

TEST_F(HoldMonitorWindow, ControllerGoneMidRunShowsOneBoxAndTheWindowGoesOn)
{
    CViewHoldMonitor* v = Open();
    ASSERT_NE(v, nullptr);
    SetUpMonitor(v);
    const std::uint64_t runs = v->Core().RunsEnded();
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return Polls() >= 2; }));
    plc_.Stop();
    ASSERT_TRUE(PumpUntil([&] { return Ended(v, runs) && CommErrors() >= 1; }));
    testsupport::PumpFor(1500); // a second box that must not come
    EXPECT_EQ(CommErrors(), 1u);
    EXPECT_FALSE(v->Core().IsStarted());
    EXPECT_EQ(HoldMonitorRunning(), 0);
    // The window still answers its keys.
    QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v->Core().Cursor(), 0);
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(v->Core().Cursor(), 1);
}

TEST_F(HoldMonitorWindow, ClosingMidRunWaitsAndShowsNothing)
{
    CViewHoldMonitor* v = Open();
    ASSERT_NE(v, nullptr);
    SetUpMonitor(v);
    QTest::keyClick(v, Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return Polls() >= 2; }));
    prompt_->Clear();
    QPointer<QMdiSubWindow> child(qobject_cast<QMdiSubWindow*>(v->parentWidget()));
    child->close();
    // The close has waited for the run's request; the view goes with the loop.
    EXPECT_EQ(v->Core().InFlight().load(), 0) << "the close waited for the request on its way";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    testsupport::PumpFor(500); // a box that must not come
    EXPECT_TRUE(prompt_->Shown().empty());
    EXPECT_EQ(HoldMonitorRunning(), 0);
    EXPECT_FALSE(frame_->IsToolBarVisible(kHoldToolBar));
}

// Started with /TNO:7, the hold monitor finds no task 7 in the controller's
// program: the frame says so and the window goes again.
TEST_F(HoldMonitorWindow, ATaskThatIsNotThereClosesTheWindow)
{
    app::CommandLine().taskNumber = 7;
    const auto before = frame_->MdiArea()->subWindowList().size();
    const auto runs = frame_->Online().Finishes();
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolHoldMonitor));
    ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the read of the controller's program"));
    const bool closed = static_cast<bool>(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame_->MdiArea()->subWindowList().size() == before;
    }, "the window closed again"));
    app::CommandLine().taskNumber = app::kNoTask;
    EXPECT_TRUE(closed);
    const auto ids = prompt_->ShownIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), app::kIdsMonitoredCircuitNotFound), ids.end());
}

} // namespace
} // namespace korveld::monitors::qt
