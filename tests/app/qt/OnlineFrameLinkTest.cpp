// The main frame's online read and write in the running shell, offscreen,
// against the simulated controller over TCP: 0x1408 opens "Ladder program
// [online]" with the program drawn, its Write to PLC hands the image back
// through the frame, Cancel in the progress window stops a read. The
// controller's program is written here word by word, high byte first.

#include "support/LinkTimeout.h"
#include "support/OnlineFinish.h"
#include "support/QtTestApp.h"
#include "app/startup/AppSettings.h"
#include "app/startup/StartupSteps.h"
#include "app/online/COnlineOperation.h"
#include "app/shell/ControllingChannel.h"
#include "app/link/Connections.h"
#include "app/link/FrameLink.h"
#include "app/link/qt/CDlgPasswordInput.h"
#include "app/online/OnlineStrings.h"
#include "app/qt/CChildFrame.h"
#include "comm/qt/CDlgTransferProgress.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/CommStrings.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/GoldenImage.h"
#include "platform/Prompt.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/CPlcConfigList.h"
#include "monitors/qt/HoldMonitorWindows.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/RioTableWindows.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include "tests/support/MenuBarItem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

QApplication& App() { return korveld::testsupport::QtTestApp(); }

using korveld::testsupport::MakeTempDir;

using testsupport::PumpUntil;
using testsupport::PumpUntilOnlineFinished;

// X001 --( Y010 ), X002 --( Y011 ), END: the code words as the controller
// holds them (high byte first), with the name in system RAM 0x10-0x1F and
// word 0 as X, word 1 as Y in information block 1.
const Bytes kProgram = {0x80, 0x01, 0xC0, 0x10, 0x80, 0x02, 0xC0, 0x11, 0xFF, 0xFF};

void LoadController(fakeplc::FakePlc& plc)
{
    plc.WithModel([](fakeplc::PlcModel& m) {
        Bytes sys(0x1000, 0);
        for (std::size_t i = 0; i < 0x20; ++i)
            sys[i] = ' ';
        const std::string name = "PUMPS01";
        std::copy(name.begin(), name.end(), sys.begin() + 0x10);
        // The size word: code bytes - 2.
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
    });
}

Bytes ControllerProgram(fakeplc::FakePlc& plc, std::size_t n)
{
    Bytes out;
    plc.WithModel([&](fakeplc::PlcModel& m) { out.assign(m.Program(0).begin(), m.Program(0).begin() + n); });
    return out;
}

std::string TextAt(const editor::CDocLadder& doc, int column, int line)
{
    ladder::CAddressTokenList texts;
    doc.GetAddressTexts(column, line, texts, 0);
    std::string t = !texts.empty() && texts[0] ? texts[0]->Text() : std::string();
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    return t;
}

class OnlineFrame : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        App();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        configDir_ = MakeTempDir("ocfg");
        runtimeDir_ = MakeTempDir("ort");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        Controller().Close();
        comm::State().Reset();
        editor::qt::RegisterLadderTemplates();
        editor::qt::RegisterLadderOnlineOpeners();
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        frame_->resize(1200, 800);
        frame_->OnlineHost().pauseLimit = 0;

        tcpPort_ = plc_.StartTcp();
        ASSERT_NE(tcpPort_, 0);
        Settings().RemoteIp = "127.0.0.1";
        Settings().RemotePort = tcpPort_;
        Settings().CheckRunStop = 0;
        Settings().CheckAutoNegotiation = 0;
        PasswordState() = 3;
        LoadController(plc_);
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != kPlcKindNone;
        })) << "connected and identified";
    }
    void TearDown() override
    {
        // A read the test left runs to its end; a frame that was closed has
        // cancelled its own.
        if (!frameClosed_)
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

    // 0x1408 (ladder program) posted as the ladder window and Tool menu post it.
    editor::qt::CLadderDocument* ReadLadder()
    {
        const auto runs = frame_->Online().Finishes();
        platform::PostMessage(frame_->Target(), kMsgReadFromPlc, kOnlineLadder, 0);
        if (!PumpUntilOnlineFinished(frame_->Online(), runs, "the read of the ladder program"))
            return nullptr;
        auto* sub = qobject_cast<CChildFrame*>(frame_->MdiArea()->currentSubWindow());
        return sub ? dynamic_cast<editor::qt::CLadderDocument*>(sub->Document()) : nullptr;
    }

    std::string ExpectedTitle() const
    {
        // Kind 2 asks for the area (the scripted Yes: the normal area).
        return frame_->GetPlcKind() == 2 ? "PUMPS01.ksq - Normal area [online]" : "PUMPS01.ksq [online]";
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<CKorveldApp> app_;
    CMfrmKorveld* frame_ = nullptr;
    bool frameClosed_ = false;
    fakeplc::FakePlc plc_;
    std::uint16_t tcpPort_ = 0;
};

TEST_F(OnlineFrame, ReadOpensTheOnlineLadderWindowWithTheControllersProgramDrawn)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    auto* doc = ReadLadder();
    ASSERT_NE(doc, nullptr) << "the online window opened";
    QMdiSubWindow* sub = frame_->MdiArea()->currentSubWindow();
    sub->showMaximized();
    QCoreApplication::processEvents();

    EXPECT_EQ(sub->windowTitle().toStdString(), ExpectedTitle());
    EXPECT_EQ(doc->Title(), ExpectedTitle());
    EXPECT_EQ(doc->Ladder().GetOnlineTitle(), ExpectedTitle());
    EXPECT_TRUE(doc->Ladder().IsOnline());
    EXPECT_TRUE(editor::CDocLadder::OnlineDocumentExists());
    EXPECT_FALSE(doc->Ladder().IsModified()) << "a finished read leaves the window unmodified";
    EXPECT_EQ(TextAt(doc->Ladder(), 0, 0), "X001");
    EXPECT_EQ(TextAt(doc->Ladder(), 11, 0), "Y010");
    EXPECT_GE(doc->Ladder().GetLineCount(), 3);

    EXPECT_EQ(frame_->GetStatusText(0), "Transfer finished.");
    EXPECT_TRUE(frame_->isEnabled()) << "the frame is enabled again after 0x1406";
    EXPECT_EQ(frame_->OnlineHost().Progress(), nullptr) << "the progress window is gone";
    for (auto id : prompt->ShownIds())
        EXPECT_EQ(id, kIdsReadNormalArea) << "no box but the area question";

    const QString out = QStringLiteral(KORVELD_TEST_OUT);
    QDir().mkpath(out);
    EXPECT_TRUE(frame_->grab().save(out + QStringLiteral("/online_ladder_read.png")));
}

TEST_F(OnlineFrame, WriteToPlcFromTheOnlineWindowHandsItsImageToTheFrame)
{
    platform::ScopedScriptedPrompt prompt;
    auto* doc = ReadLadder();
    ASSERT_NE(doc, nullptr);
    // The controller loses its program; the window writes it back.
    plc_.WithModel([](fakeplc::PlcModel& m) { std::fill(m.Program(0).begin(), m.Program(0).end(), 0x00); });
    doc->Ladder().SetModifiedFlag(true);
    prompt->Clear();
    const auto runs = frame_->Online().Finishes();
    doc->Ladder().OnMonitorMode(); // "Write to PLC?" Yes: the image and 0x1409 (1, 2)
    ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the write of the ladder program"))
        << ::testing::PrintToString(prompt->ShownIds()) << frame_->GetStatusText(0);

    EXPECT_EQ(ControllerProgram(plc_, kProgram.size()), kProgram);
    EXPECT_EQ(frame_->GetStatusText(0), "Transfer finished.");
    EXPECT_FALSE(doc->Ladder().IsModified());
    EXPECT_TRUE(doc->Ladder().IsMonitoring()) << "write option 2 switches monitor mode on";
    EXPECT_TRUE(frame_->Online().State().programImage.empty()) << "the handed image is freed at the finish";
    ASSERT_FALSE(prompt->ShownIds().empty());
    EXPECT_EQ(prompt->ShownIds().front(), 65206u);
}

// The controller keeps the program's name in the code page; the online
// window names it as the program names its files, in UTF-8 (its caption and
// the document's title, which its printout and Save as take), and its Write
// to PLC gives the controller the name's own bytes back.
TEST_F(OnlineFrame, ACodePageProgramNameTitlesTheWindowAndIsWrittenBackAsItCame)
{
    platform::ScopedScriptedPrompt prompt;
    Bytes name = {0x90, 0xA7, 0x8C, 0xE4, 0x94, 0xD5, '0', '1'}; // 制御盤01
    name.resize(16, ' ');
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::System, 0x10, name));
    auto* doc = ReadLadder();
    ASSERT_NE(doc, nullptr);
    const std::string title =
        frame_->GetPlcKind() == 2 ? "制御盤01.ksq - Normal area [online]" : "制御盤01.ksq [online]";
    EXPECT_EQ(frame_->MdiArea()->currentSubWindow()->windowTitle().toStdString(), title);
    EXPECT_EQ(doc->Title(), title);
    EXPECT_EQ(doc->Ladder().GetOnlineTitle(), title);

    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::System, 0x10, Bytes(16, 0)));
    doc->Ladder().SetModifiedFlag(true);
    prompt->Clear();
    const auto runs = frame_->Online().Finishes();
    doc->Ladder().OnMonitorMode(); // "Write to PLC?" Yes
    ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the write of the ladder program"))
        << ::testing::PrintToString(prompt->ShownIds()) << frame_->GetStatusText(0);
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::System, 0x10, 16), name);
}

// File > Save is the file program's, Operation > Write to PLC the online
// program's while the controller is reachable: each greyed elsewhere, its
// tool bar button and key doing nothing there.
TEST_F(OnlineFrame, SaveAndWriteToPlcAreEachEnabledForTheirOwnProgramOnly)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    frame_->ToolBarWanted(136) = 1;
    auto* online = ReadLadder();
    ASSERT_NE(online, nullptr);
    QMdiSubWindow* onlineWindow = frame_->MdiArea()->currentSubWindow();
    const std::string path = MakeTempDir("osave") + "/plant.ksq";
    {
        ladder::test::GoldenImage img;
        img.Code({0x8001, 0xC010, 0xFFFF});
        const Bytes bytes = img.Finish();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_NE(app_->OpenFile(path), nullptr);
    QMdiSubWindow* fileWindow = frame_->MdiArea()->currentSubWindow();
    ASSERT_NE(fileWindow, onlineWindow);

    const struct {
        const char* name;
        QMdiSubWindow* window;
        bool connected, save, write;
    } cases[] = {
        {"file, connected", fileWindow, true, true, false},
        {"online, connected", onlineWindow, true, false, true},
        {"file, no controller", fileWindow, false, true, false},
        {"online, no controller", onlineWindow, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.connected && frame_->Link().IsConnected()) {
            frame_->Link().OnDisconnect();
            ASSERT_TRUE(PumpUntil([this] { return !frame_->Link().IsConnected(); }));
        }
        frame_->MdiArea()->setActiveSubWindow(c.window);
        ASSERT_TRUE(PumpUntil([&] {
            frame_->MdiArea()->setActiveSubWindow(c.window);
            return frame_->MdiArea()->activeSubWindow() == c.window;
        }));
        auto* view = qobject_cast<editor::qt::CViewLadder*>(c.window->widget());
        ASSERT_NE(view, nullptr);
        frame_->UpdateCommandUi();
        QAction* save = testsupport::MenuBarItem(*frame_->menuBar(), 57603);
        QAction* write = testsupport::MenuBarItem(*frame_->menuBar(), 32887);
        ASSERT_NE(save, nullptr);
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(save->isEnabled(), c.save);
        EXPECT_EQ(write->isEnabled(), c.write);
        QToolBar* bar = frame_->GetToolBar(136);
        ASSERT_TRUE(bar->isVisible());
        QWidget* writeButton = bar->widgetForAction(write);
        ASSERT_NE(writeButton, nullptr) << "Write to PLC is on the ladder bar";
        EXPECT_EQ(writeButton->isEnabled(), c.write);

        // The greyed ones, pressed: no question, no save, nothing sent.
        prompt->Clear();
        prompt->Answer(platform::kIdNo);
        plc_.ClearTrace();
        const bool wasModified = view->Doc().IsModified();
        if (!c.write)
            QTest::mouseClick(writeButton, Qt::LeftButton);
        if (!c.save)
            QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (!c.write || !c.save) {
            EXPECT_TRUE(prompt->Shown().empty()) << ::testing::PrintToString(prompt->ShownIds());
            EXPECT_FALSE(frame_->Online().IsBusy());
            EXPECT_EQ(view->Doc().IsModified(), wasModified);
        }
        // The enabled Write to PLC asks first (answered No).
        if (c.write) {
            QTest::mouseClick(writeButton, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65206u});
            EXPECT_EQ(c.window->windowTitle().toStdString(), ExpectedTitle()) << "the caption stays the window's";
        }
    }
}

TEST_F(OnlineFrame, TheReadsProgressWindowIsTheTransfersWithTheReadsLines)
{
    platform::ScopedScriptedPrompt prompt;
    const auto runs = frame_->Online().Finishes();
    frame_->OnReadFromPlc(kOnlineLadder);
    comm::CDlgTransferProgress* p = frame_->OnlineHost().Progress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle().toStdString(), "KORVELD-W(E)");
    EXPECT_EQ(p->DirectionLine().toStdString(), "Direction : PLC -> WIN");
    EXPECT_EQ(p->AreaLine().toStdString(), "Transfer area : Normal area");
    EXPECT_EQ(p->FileLine().toStdString(), "File name  : Ladder program [online]");
    EXPECT_EQ(p->BarMaximum(), 1);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the read of the ladder program"));
    EXPECT_TRUE(frame_->isEnabled()) << "the window's end reached the frame";
    EXPECT_EQ(frame_->GetStatusText(0), "Transfer finished.");
}

TEST_F(OnlineFrame, ClosingTheFrameMidReadTakesTheProgressWindowWithIt)
{
    // A window manager's close while a read runs (a driven start-up's read on
    // a slow line): the progress window, a top-level of its own, must go with
    // the frame, or the program never ends.
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    const auto runs = frame_->Online().Finishes();
    frame_->OnReadFromPlc(kOnlineLadder);
    QPointer<comm::CDlgTransferProgress> p = frame_->OnlineHost().Progress();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->isVisible());
    QCloseEvent ev;
    QCoreApplication::sendEvent(frame_->windowHandle(), &ev);
    EXPECT_TRUE(ev.isAccepted());
    frameClosed_ = true;
    EXPECT_EQ(frame_->OnlineHost().Progress(), nullptr);
    EXPECT_TRUE(p.isNull() || !p->isVisible()) << "the progress window is closed with the frame";
    // The read's request ends before the test does: answered (the read then
    // runs to its end) or cancelled with the frame.
    EXPECT_TRUE(PumpUntil([this, runs] { return frame_->Online().Finishes() > runs || frame_->InFlight().load() == 0; },
                          "the read's request over"));
    EXPECT_TRUE(prompt->ShownIds().empty() || prompt->ShownIds() == std::vector<std::uint32_t>{kIdsTransferStopped})
        << ::testing::PrintToString(prompt->ShownIds());
}

TEST_F(OnlineFrame, CancelInTheProgressWindowStopsTheReadWithItsBoxAndEnablesTheFrame)
{
    platform::ScopedScriptedPrompt prompt;
    const auto subs = frame_->MdiArea()->subWindowList().size();
    // Cancel is pressed before the first reply is handled.
    const auto runs = frame_->Online().Finishes();
    frame_->OnReadFromPlc(kOnlineLadder);
    ASSERT_NE(frame_->OnlineHost().Progress(), nullptr);
    EXPECT_FALSE(frame_->isEnabled()) << "the frame is disabled while the progress window is open";
    frame_->OnlineHost().Progress()->CancelButton()->click();
    EXPECT_FALSE(frame_->OnlineHost().Progress()->CancelButton()->isEnabled());
    ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the stopped read's end"));

    EXPECT_EQ(frame_->GetStatusText(0), " Transfer stopped.");
    const auto ids = prompt->ShownIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), kIdsTransferStopped), ids.end());
    EXPECT_TRUE(frame_->isEnabled());
    EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), subs) << "no window for a stopped read";
    EXPECT_EQ(comm::State().stopFlag.load(), 0);
}

TEST_F(OnlineFrame, LadderEditorKeyReadsOnceThenBringsTheOnlineWindowToTheFront)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    const auto before = frame_->MdiArea()->subWindowList().size();
    // Pressed twice before the first read's reply: one window. (The second
    // press's read comes while the first runs: it is posted before the first
    // has even started.)
    const auto runs = frame_->Online().Finishes();
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolLadder));
    (void)frame_->RunCommand(res::cmd::kToolLadder);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the read of the ladder program"));
    EXPECT_EQ(frame_->Online().Finishes(), runs + 1) << "one read";
    // The window the read filled has been brought to the front, the last
    // time by a timer: another window is opened after that.
    ASSERT_TRUE(testsupport::PumpUntilRefocusIsOver());
    ASSERT_EQ(frame_->MdiArea()->subWindowList().size(), before + 1);
    QMdiSubWindow* online = frame_->MdiArea()->subWindowList().back();
    ASSERT_NE(Online().ladderDoc, nullptr);
    EXPECT_EQ(static_cast<CDocument*>(Online().ladderDoc), qobject_cast<CChildFrame*>(online)->Document());

    // Another window in front; F8 brings the online one back without a read.
    CDocument* other = app_->OpenNew(*app_->FindTemplate(61983));
    ASSERT_NE(other, nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(frame_->MdiArea()->activeSubWindow(), online);
    const auto requests = plc_.RequestCount();
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolLadder));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), online);
    EXPECT_FALSE(frame_->Online().IsBusy());
    EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), before + 2);
    EXPECT_LE(plc_.RequestCount(), requests + 1) << "at most a status poll";

    // Window > Close all: a Cancel to the one modified window closes none;
    // No closes them all, and the online document is forgotten.
    auto* ladder = dynamic_cast<editor::qt::CLadderDocument*>(other);
    ASSERT_NE(ladder, nullptr);
    ladder->Ladder().SetModifiedFlag(true);
    prompt->Clear();
    prompt->Answer(platform::kIdCancel);
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kWindowCloseAll));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), before + 2);
    EXPECT_EQ(prompt->Shown().size(), 1u);
    prompt->Answer(platform::kIdNo);
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kWindowCloseAll));
    ASSERT_TRUE(PumpUntil([this] { return frame_->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_EQ(prompt->Shown().size(), 2u) << "each modified window asks once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Online().ladderDoc, nullptr) << "forgotten when it goes";
}

// File > Transfer sends another program while the online window watches the
// one read before: its monitor mode ends and its caption says that the
// controller's program has changed.
TEST_F(OnlineFrame, ATransferredProgramLeavesTheOnlineWindowOutOfDate)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    editor::qt::CLadderDocument* online = ReadLadder();
    ASSERT_NE(online, nullptr);
    QMdiSubWindow* sub = frame_->MdiArea()->subWindowList().back();
    ASSERT_EQ(frame_->MdiArea()->activeSubWindow(), sub);
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kViewMonitorMode));
    ASSERT_TRUE(online->Ladder().IsMonitoring());
    const QString title = sub->windowTitle();

    // X003 --( Y012 ), END, as a program file.
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8003, 0xC012, 0xFFFF});
    const auto bytes = img.Finish();
    const std::string path = runtimeDir_ + "/other.ksq";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    QTimer::singleShot(0, frame_, [&] {
        auto* dlg = qobject_cast<comm::CDlgTransferWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Model().SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, path);
        dlg->InitDialog();
        dlg->OkButton()->click();
    });
    prompt->Clear();
    ASSERT_TRUE(frame_->RunCommand(32831)); // the ladder window's File > Transfer
    EXPECT_EQ(ControllerProgram(plc_, 6), (Bytes{0x80, 0x03, 0xC0, 0x12, 0xFF, 0xFF}));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsTransferredFile});
    EXPECT_FALSE(online->Ladder().IsMonitoring()) << "no states of circuits the controller no longer runs";
    EXPECT_EQ(sub->windowTitle(), title + QStringLiteral(" [PLC program changed]"));
    EXPECT_FALSE(online->Ladder().IsModified());
}

// The controller's program in its code words, high byte first, with its
// size word; the program name and the XY marks stay LoadController's.
void LoadCode(fakeplc::FakePlc& plc, const Bytes& code)
{
    plc.WithModel([&](fakeplc::PlcModel& m) { m.LoadProgram(code, static_cast<std::uint16_t>(code.size() - 2)); });
}

// A model file that narrows R to R000-R37F, listed by a KORVELD.INI that the
// start-up step reads from the current folder, and a controller that
// identifies as that model.
class OnlineFrameNarrowed : public OnlineFrame {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        OnlineFrame::SetUp();
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        const fs::path dir = MakeTempDir("omodel");
        const std::string model = (dir / "rqx42.cfg").string();
        std::ofstream(model) << "TARGET=\"RQX42\"\n"
                                "CONTACT = XY\nCOIL = XY\n"
                                "CONTACT = R, 3\nCOIL = R\n";
        std::ofstream((dir / "KORVELD.INI").string()) << model << "\n";
        const fs::path before = fs::current_path();
        fs::current_path(dir);
        LoadModelListFile(ModelListRead());
        fs::current_path(before);
        ASSERT_EQ(ModelListRead(), 1);

        const auto id = fakeplc::IdentificationForModel("rqx42");
        ASSERT_TRUE(id);
        plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetIdentification(*id); });
        const std::uint64_t identified = frame_->Link().IdentificationRepliesDone();
        const std::uint64_t polled = frame_->Link().StatusRepliesDone();
        frame_->Link().OnDisconnect();
        frame_->Link().OnConnect();
        // The configuration comes with the identification read and the poll
        // after it, both of the new connection.
        ASSERT_TRUE(PumpUntil([&] {
            return frame_->Link().IdentificationRepliesDone() > identified && frame_->Link().StatusRepliesDone() > polled &&
                   frame_->GetPlcKind() != kPlcKindNone;
        })) << "identified and polled again";
        ASSERT_EQ(plcdef::PlcConfigList().GetConfig(plcdef::kSelectConnected).nListNo, 0)
            << "the model file's configuration is the connected controller's";
    }
    void TearDown() override
    {
        OnlineFrame::TearDown();
        auto& list = plcdef::PlcConfigList();
        (void)list.SelectConnectedConfig("");
        list.ClearModels();
        list.SetModelListFlag(false);
    }
};

// Reading what the controller holds takes no limit of the model: R400 shows
// though the model file stops R at R37F. A word the decoder refuses (a stray
// bit) ends the read with one box: no window with an empty program, nothing
// Write to PLC could send over the controller's program.
TEST_F(OnlineFrameNarrowed, ReadShowsWhatTheControllerHoldsOrRefusesItWithOneBox)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    LoadCode(plc_, {0x8A, 0x00, 0xC8, 0x80, 0xFF, 0xFF}); // R400 -| |- ( R100 ), END
    auto* doc = ReadLadder();
    ASSERT_NE(doc, nullptr) << "the online window opened";
    EXPECT_EQ(TextAt(doc->Ladder(), 0, 0), "R400");
    EXPECT_EQ(TextAt(doc->Ladder(), 11, 0), "R100");
    EXPECT_EQ(frame_->GetStatusText(0), "Transfer finished.");
    for (auto id : prompt->ShownIds())
        EXPECT_EQ(id, kIdsReadNormalArea) << "no box but the area question";
    frame_->MdiArea()->closeAllSubWindows();
    ASSERT_TRUE(PumpUntil([this] { return frame_->MdiArea()->subWindowList().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // X000 -> R010 whose coil word carries bit 13.
    LoadCode(plc_, {0x80, 0x00, 0xE8, 0x10, 0xFF, 0xFF});
    prompt->Clear();
    const auto runs = frame_->Online().Finishes();
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolLadder));
    ASSERT_TRUE(testsupport::PumpUntilOnlineFinished(frame_->Online(), runs, "the refused read to end"));
    std::vector<std::uint32_t> boxes;
    for (auto id : prompt->ShownIds())
        if (id != kIdsReadNormalArea)
            boxes.push_back(id);
    EXPECT_EQ(boxes, std::vector<std::uint32_t>{kIdsDataError});
    EXPECT_EQ(frame_->GetStatusText(0), "Data error");
    ASSERT_TRUE(PumpUntil([this] { return frame_->MdiArea()->subWindowList().isEmpty(); }))
        << "no window shows an empty program as the controller's";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Online().ladderDoc, nullptr);
    EXPECT_FALSE(editor::CDocLadder::OnlineDocumentExists());
    frame_->UpdateCommandUi();
    QAction* write = testsupport::MenuBarItem(*frame_->menuBar(), 32887);
    EXPECT_TRUE(write == nullptr || !write->isEnabled()) << "Write to PLC is not offered";
    EXPECT_TRUE(frame_->isEnabled());
}

// Every online window a read opens: the one the user sees in front.
class OnlineWindowsFront : public OnlineFrame {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        tables::qt::RegisterLinkTableTemplates();
        tables::qt::RegisterLinkTableOnlineOpeners();
        tables::qt::RegisterRioTableTemplates();
        tables::qt::RegisterRioTableOnlineOpeners();
        monitors::qt::RegisterHoldMonitorTemplates();
        OnlineFrame::SetUp();
    }
};

// After a read that shows the progress window, the window it filled is the
// active one and has the keyboard: typed keys reach it, never the window that
// was active before the read.
TEST_F(OnlineWindowsFront, TheWindowAReadFilledTakesTheKeys)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->show();
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_);
    struct Case {
        const char* name;
        Qt::Key key;                 // the menu's key; Key_unknown: the menu item
        Qt::KeyboardModifiers mods;
        std::uint32_t command;
    };
    const Case cases[] = {
        {"F8, Tool > Ladder editor", Qt::Key_F8, Qt::NoModifier, res::cmd::kToolLadder},
        {"F10, Tool > Link table editor", Qt::Key_F10, Qt::NoModifier, res::cmd::kToolLinkTable},
        {"F11, Tool > Remote I/O table editor", Qt::Key_F11, Qt::NoModifier, res::cmd::kToolRioTable},
        {"Tool > Hold monitor", Qt::Key_unknown, Qt::NoModifier, res::cmd::kToolHoldMonitor},
        {"Shift+F8, Tool > Extend I/O table set editor", Qt::Key_F8, Qt::ShiftModifier, res::cmd::kToolExtendedIo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command == res::cmd::kToolExtendedIo) {
            // Only a controller of kind 7 has the table set: connected again to one.
            const std::string g7 = "FAKEPLC  G7DX   ";
            ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::System, 0, Bytes(g7.begin(), g7.end())));
            frame_->Link().OnDisconnect();
            frame_->Link().OnConnect();
            ASSERT_TRUE(PumpUntil([this] { return frame_->Link().IsConnected() && frame_->GetPlcKind() == 7; }));
        }
        // Another window, active and with the keyboard.
        CDocument* other = app_->OpenNew(*app_->FindTemplate(61983));
        ASSERT_NE(other, nullptr);
        QMdiSubWindow* otherSub = frame_->MdiArea()->subWindowList().back();
        frame_->MdiArea()->setActiveSubWindow(otherSub);
        otherSub->widget()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(frame_->MdiArea()->activeSubWindow(), otherSub);
        const auto before = frame_->MdiArea()->subWindowList();
        const auto runs = frame_->Online().Finishes();

        if (c.key == Qt::Key_unknown)
            ASSERT_TRUE(frame_->RunCommand(c.command));
        else
            QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        ASSERT_TRUE(PumpUntilOnlineFinished(frame_->Online(), runs, "the read"));
        ASSERT_TRUE(PumpUntil([&] { return frame_->MdiArea()->subWindowList().size() > before.size(); }))
            << "the read opened its window";
        QMdiSubWindow* made = nullptr;
        for (QMdiSubWindow* sub : frame_->MdiArea()->subWindowList())
            if (!before.contains(sub))
                made = sub;
        ASSERT_NE(made, nullptr) << "the read opened its window";
        // Its activation and focus come through the event loop.
        EXPECT_TRUE(PumpUntil([&] {
            QWidget* f = QApplication::focusWidget();
            return frame_->MdiArea()->activeSubWindow() == made && f != nullptr && made->isAncestorOf(f);
        }, "the new window active with the keys"));
        EXPECT_EQ(frame_->MdiArea()->activeSubWindow(), made) << made->windowTitle().toStdString();
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus != nullptr && made->isAncestorOf(focus))
            << (focus ? focus->metaObject()->className() : "no focus");

        // The extended I/O window's keys go to its first control, as a
        // user's would: Right turns entry 0 from X/Y to I/O.
        if (c.command == res::cmd::kToolExtendedIo) {
            ASSERT_NE(qobject_cast<QRadioButton*>(focus), nullptr)
                << (focus ? focus->metaObject()->className() : "no focus");
            auto* eio = dynamic_cast<tables::qt::CDocExtendedIO*>(qobject_cast<CChildFrame*>(made)->Document());
            ASSERT_NE(eio, nullptr);
            ASSERT_EQ(eio->Table().Entry(0), 0);
            QTest::keyClick(focus, Qt::Key_Right);
            EXPECT_EQ(eio->Table().Entry(0), 1);
            EXPECT_TRUE(eio->IsModified());
            eio->SetModified(false);
        }
        // A key typed now edits the new window's program, not the other one's.
        if (c.command == res::cmd::kToolLadder) {
            auto* online = dynamic_cast<editor::qt::CLadderDocument*>(qobject_cast<CChildFrame*>(made)->Document());
            ASSERT_NE(online, nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_6);
            EXPECT_TRUE(online->Ladder().IsModified());
            EXPECT_FALSE(dynamic_cast<editor::qt::CLadderDocument*>(other)->Ladder().IsModified());
            online->Ladder().SetModifiedFlag(false);
        }
        prompt->Clear();
        prompt->Answer(platform::kIdNo);
        frame_->MdiArea()->closeAllSubWindows();
        ASSERT_TRUE(PumpUntil([this] { return frame_->MdiArea()->subWindowList().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Two changed online windows, the ladder program and then the extended I/O
// table set, and the main window closed as the window manager closes it.
// "Write to PLC?" comes for each before any window goes, each window in front
// as it asks: No to the first and Cancel to the second keep both and the
// program, and nothing is written. Yes to the second writes its table at
// once, as Window > Close all does: the program stays, and only the table's
// window goes, once the controller has taken it.
TEST_F(OnlineWindowsFront, TheMainWindowsCloseAsksEveryOnlineWindowBeforeAnyGoes)
{
    frame_->show();
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_);
    // Only a controller of kind 7 has the table set: connected again to one.
    const std::string g7 = "FAKEPLC  G7DX   ";
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::System, 0, Bytes(g7.begin(), g7.end())));
    frame_->Link().OnDisconnect();
    frame_->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([this] { return frame_->Link().IsConnected() && frame_->GetPlcKind() == 7; }));
    const auto read = [this](int kind) {
        const auto before = frame_->MdiArea()->subWindowList().size();
        const auto runs = frame_->Online().Finishes();
        platform::PostMessage(frame_->Target(), kMsgReadFromPlc, static_cast<std::uint32_t>(kind), 0);
        return PumpUntil([&] {
            return frame_->MdiArea()->subWindowList().size() > before && frame_->Online().Finishes() > runs &&
                   !frame_->Online().IsBusy();
        }, "the read into its window");
    };
    const auto tableWrites = [this] {
        std::size_t n = 0;
        for (const auto& t : plc_.Trace())
            n += !t.frame.empty() && t.frame[0] == 0x37 ? 1 : 0;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<int> answers;
        std::size_t asked;
        bool written;
    };
    const Case cases[] = {
        {"No to the program's, Cancel to the table's", {platform::kIdNo, platform::kIdCancel}, 2, false},
        {"No to the program's, Yes to the table's", {platform::kIdNo, platform::kIdYes}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(read(kOnlineLadder));
        ASSERT_TRUE(read(kOnlineExtendedIo));
        const auto windows = frame_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 2);
        QPointer<QMdiSubWindow> tableWindow = windows[1];
        auto* program = dynamic_cast<editor::qt::CLadderDocument*>(qobject_cast<CChildFrame*>(windows[0])->Document());
        auto* table = dynamic_cast<tables::qt::CDocExtendedIO*>(qobject_cast<CChildFrame*>(windows[1])->Document());
        ASSERT_NE(table, nullptr);
        ASSERT_NE(program, nullptr);
        // The table's window, filled last, has the keys, as the user finds it.
        ASSERT_TRUE(PumpUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return frame_->MdiArea()->activeSubWindow() == windows[1] && focus != nullptr &&
                   windows[1]->isAncestorOf(focus);
        }, "the table's window with the keys"));
        QCoreApplication::sendPostedEvents();
        table->SetModified(true);
        program->Ladder().SetModifiedFlag(true);
        const std::size_t writesBefore = tableWrites();
        const auto closeRuns = frame_->Online().Finishes();
        prompt->Clear();
        for (int a : c.answers)
            prompt->Answer(a);

        EXPECT_FALSE(frame_->close()) << "the program stays";
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>(c.asked, 65206u));
        ASSERT_EQ(frame_->MdiArea()->subWindowList().size(), 2) << "no window goes at the close";
        if (c.written) {
            ASSERT_TRUE(PumpUntil([&] { return tableWindow.isNull() && frame_->Online().Finishes() > closeRuns; }))
                << "the table's window goes once its write is done";
            EXPECT_EQ(tableWrites(), writesBefore + 1);
            EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 1);
        } else {
            // A write asked for would be posted to the frame by now.
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(frame_->Online().IsBusy());
            EXPECT_EQ(tableWrites(), writesBefore);
            EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 2);
            EXPECT_TRUE(table->IsModified());
        }
        EXPECT_TRUE(program->Ladder().IsModified());
        EXPECT_TRUE(frame_->isVisible());
        EXPECT_EQ(frame_->PleaseWait(), nullptr);
        prompt->Clear();
        for (int i = 0; i < 4; ++i)
            prompt->Answer(platform::kIdNo);
        frame_->MdiArea()->closeAllSubWindows();
        ASSERT_TRUE(PumpUntil([this] { return frame_->MdiArea()->subWindowList().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}


// The link when the controller drops a reply on a connection that stays up,
// cuts one short, sends one longer than its length, or goes and comes back on
// its port: the main window's link comes back by itself, logged in as its
// connect left it, with one communication error box for each episode. The
// keys are the main menu's (Shift+F7, F7, Ctrl+Shift+S, F8).
class OnlineFrameLinkBack : public OnlineFrame {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        OnlineFrame::SetUp();
        if (HasFatalFailure())
            return;
        QObject::connect(frame_, &CMfrmKorveld::StatusTextShown, frame_,
                         [this](int pane, const QString& text) { shown_.at(pane).push_back(text.toStdString()); });
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_, testsupport::kHangGuardMs));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_, testsupport::kHangGuardMs));
        frame_->MdiArea()->setFocus();
        testsupport::PumpPosted();
        frame_->UpdateCommandUi();
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, key, modifiers);
    }

    [[nodiscard]] std::size_t CommBoxes(const platform::ScriptedPrompt& prompt) const
    {
        const auto ids = prompt.ShownIds();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), comm::kIdsCommErrorBox));
    }

    // Status polls the controller answered as the model had them, on
    // connections opened after `connection`.
    [[nodiscard]] std::size_t StatusAnsweredAfter(std::uint64_t connection) const
    {
        std::size_t n = 0;
        for (const auto& e : plc_.Trace())
            n += e.connection > connection && !e.frame.empty() && e.frame[0] == 0x09 && e.answered && !e.faulted;
        return n;
    }

    // The link is back after `lost`, the connection a request failed on: a
    // status poll has been answered on a connection opened after it, and the
    // frame has taken two status replies since.
    ::testing::AssertionResult UntilBack(std::uint64_t lost)
    {
        if (auto r = PumpUntil([&] { return StatusAnsweredAfter(lost) >= 1; }, "a status poll on a new connection");
            !r)
            return r;
        const std::uint64_t taken = frame_->Link().StatusRepliesDone();
        return PumpUntil([&] { return frame_->Link().StatusRepliesDone() >= taken + 2; }, "two status replies taken");
    }

    // Each pane's texts as the frame showed them.
    std::array<std::vector<std::string>, 6> shown_;
};

// One reply lost on a connection that stays up, by the status poll, a read
// and a STOP, each with the short time-out its exchange waits out: the
// exchange fails with one box, the link comes back within the time-out once
// more, and the status that comes back is the controller's own. The STOP
// reached the controller: it shows stopped. A reply's data never serves
// another exchange: no error row or run state the controller does not have.
TEST_F(OnlineFrameLinkBack, ADroppedCutOrLongReplyShowsOneBoxAndTheLinkComesBackByItself)
{
    platform::ScopedScriptedPrompt prompt;
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    ASSERT_TRUE(PumpUntil([this] { return frame_->GetStatusText(5) == " RUN "; }));
    struct Case {
        const char* what;
        fakeplc::Fault fault;
        fakeplc::FaultTarget target;
        std::function<void()> press; // the user's key that sends the request, none for the poll
    } cases[] = {
        {"the status poll's reply dropped", fakeplc::Fault::DropReply, {.command = 0x09}, {}},
        {"half the status poll's reply, then silence", fakeplc::Fault::ShortReply, {.command = 0x09}, {}},
        {"a status reply 7 bytes longer than its length", fakeplc::Fault::LongReply, {.command = 0x09}, {}},
        // The ladder read's first request reads the program's size word.
        {"the ladder read's first reply dropped", fakeplc::Fault::DropReply, {.command = 0x01, .area = 1},
         [this] { Key(Qt::Key_F8); }},
        {"the STOP's reply dropped", fakeplc::Fault::DropReply, {.command = 0x0B},
         [this] { Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t boxes = CommBoxes(*prompt);
        const std::size_t traced = plc_.Trace().size();
        const std::array<std::size_t, 6> seen = {shown_[0].size(), shown_[1].size(), shown_[2].size(),
                                                 shown_[3].size(), shown_[4].size(), shown_[5].size()};
        const auto runs = frame_->Online().Finishes();
        plc_.TargetFaults(c.target);
        plc_.InjectFault(c.fault, 1);
        Connections().tcpip->SetTimeoutConstant(300);
        if (c.press)
            c.press();
        // The request that fails has gone: the faulted one, or the one after
        // a long reply, which meets its surplus bytes.
        const bool meetsTheSurplus = c.fault == fakeplc::Fault::LongReply;
        std::uint64_t lost = 0;
        ASSERT_TRUE(PumpUntil([&] {
            const auto trace = plc_.Trace();
            for (std::size_t i = traced; i < trace.size(); ++i)
                if (trace[i].faulted && (!meetsTheSurplus || i + 1 < trace.size())) {
                    lost = trace[i].connection;
                    return true;
                }
            return false;
        }, "the request that fails sent"));
        testsupport::GiveTheTcpLinkTheHangGuard();
        ASSERT_TRUE(UntilBack(lost));
        EXPECT_FALSE(frame_->Link().LastPollFailed());
        EXPECT_EQ(CommBoxes(*prompt), boxes + 1) << "one box for the episode";
        if (c.press && c.target.command == 0x01)
            ASSERT_TRUE(testsupport::PumpUntilOnlineFinished(frame_->Online(), runs, "the failed read to end"));
        plc_.ClearFaults();
        plc_.TargetFaults({});
        const bool stopped = c.target.command == 0x0B;
        bool running = true;
        plc_.WithModel([&](fakeplc::PlcModel& m) { running = m.IsRunning(); });
        EXPECT_EQ(running, !stopped);
        EXPECT_EQ(frame_->GetStatusText(5), stopped ? "STOP" : " RUN ");
        for (std::size_t i = seen[5]; i < shown_[5].size(); ++i)
            EXPECT_NE(shown_[5][i], stopped ? " RUN " : "STOP") << "a run state the controller did not have";
        for (std::size_t i = seen[0]; i < shown_[0].size(); ++i)
            for (const StatusRow& row : StatusRows())
                EXPECT_NE(shown_[0][i], std::string(res::LoadString(row.paneText))) << "an error the controller has not";
    }
    // The read goes through on the link that came back.
    const auto runs = frame_->Online().Finishes();
    Key(Qt::Key_F8);
    ASSERT_TRUE(testsupport::PumpUntilOnlineFinished(frame_->Online(), runs, "the read"));
    EXPECT_EQ(frame_->GetStatusText(0), "Transfer finished.");
}

// A controller with a log-in that lasts as long as its TCP/IP connection and
// answers nothing else before it. The user logs in once, at Connect; each
// connection the program opens afresh by itself (the controller gone and
// back on its port; a reply dropped and not come within its bound) asks the
// password state and logs in with the user's answer before any other
// request, and the polls go on without asking the user again.
TEST_F(OnlineFrameLinkBack, AConnectionOpenedAfreshLogsInAsTheConnectDidBeforeAnyOtherRequest)
{
    platform::ScopedScriptedPrompt prompt;
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.SetPassword(1234);
        m.SetLogInPerConnection(true);
    });
    Key(Qt::Key_F7, Qt::ShiftModifier);
    ASSERT_TRUE(PumpUntil([this] { return !frame_->Link().IsConnected(); }));
    int asked = 0;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&asked] {
        auto* dlg = qobject_cast<CDlgPasswordInput*>(QApplication::activeModalWidget());
        if (dlg == nullptr)
            return;
        ++asked;
        QTest::keyClicks(dlg->Edit(), QStringLiteral("1234"));
        QTest::keyClick(dlg->Edit(), Qt::Key_Return);
    });
    answer.start();
    const auto polled = frame_->Link().StatusRepliesDone();
    Key(Qt::Key_F7);
    ASSERT_TRUE(PumpUntil([&] {
        return frame_->GetPlcKind() != kPlcKindNone && frame_->Link().StatusRepliesDone() >= polled + 2;
    }, "connected, logged in and polled"));
    ASSERT_EQ(asked, 1);
    ASSERT_FALSE(frame_->Link().LastPollFailed());

    struct Road {
        const char* what;
        std::function<void()> go;
    } roads[] = {
        {"the controller gone and back on its port",
         [this] {
             plc_.Stop();
             ASSERT_EQ(plc_.StartTcp({.port = tcpPort_}), tcpPort_) << plc_.LastError();
         }},
        {"a status reply dropped",
         [this] {
             plc_.TargetFaults({.command = 0x09});
             plc_.InjectFault(fakeplc::Fault::DropReply, 1);
             Connections().tcpip->SetTimeoutConstant(300);
             ASSERT_TRUE(PumpUntil([this] {
                 const auto trace = plc_.Trace();
                 return std::any_of(trace.begin(), trace.end(), [](const fakeplc::TraceEntry& e) { return e.faulted; });
             }, "the dropped poll sent"));
             testsupport::GiveTheTcpLinkTheHangGuard();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        const std::size_t boxes = CommBoxes(*prompt);
        const std::uint64_t before = plc_.Trace().back().connection;
        plc_.ClearTrace();
        road.go();
        ASSERT_TRUE(UntilBack(before));
        EXPECT_FALSE(frame_->Link().LastPollFailed()) << "the polls are answered: logged in";
        EXPECT_EQ(CommBoxes(*prompt), boxes + 1) << "one box for the episode";
        EXPECT_EQ(asked, 1) << "the user's answer was used again";
        plc_.ClearFaults();
        plc_.TargetFaults({});
        // On the connection that came back, the log-in came first.
        std::vector<fakeplc::Bytes> first;
        for (const auto& e : plc_.Trace())
            if (e.connection > before && first.size() < 3)
                first.push_back(e.frame);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[0], (fakeplc::Bytes{0x80, 0x00, 0x01, 0x03})) << "the password state";
        EXPECT_EQ(first[1], (fakeplc::Bytes{0x80, 0x00, 0x01, 0x02})) << "the challenge";
        ASSERT_EQ(first[2].size(), 20u);
        EXPECT_EQ(first[2][0], 0x80);
        EXPECT_EQ(first[2][19], 0x01) << "the answer, to log in";
    }
    bool loggedIn = false;
    plc_.WithModel([&](fakeplc::PlcModel& m) { loggedIn = m.LoggedIn(); });
    EXPECT_TRUE(loggedIn);
}

} // namespace
} // namespace korveld::app
