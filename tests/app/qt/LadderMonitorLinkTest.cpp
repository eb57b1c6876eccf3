// Ladder monitor mode in the running shell, offscreen, against the simulated
// controller over TCP: the read cycle's frames, the contact drawn powered once
// the controller's bit is set, force-set by bit and by bit number, Change
// data of a word operand and of a timer's set and current values, Edit mode
// ending the cycle, and a controller that goes away while it is watched.
// Every expected frame is written out by hand from the command layouts and
// the device addresses of the controller's tables. The screen follows a
// toggled contact with paints coalesced to one a cycle and one a frame.

#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "ladder/GoldenImage.h"

#include "app/startup/AppSettings.h"
#include "app/shell/ControllingChannel.h"
#include "app/link/FrameLink.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/CLadderMonitor.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgLadChangeData.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/RegisterImage.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace korveld::app {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace g = ladder::test;

using testsupport::PumpFor;
using testsupport::PumpPosted;
using testsupport::PumpUntil;

//   X000 ----( Y010 )
//   X001 ----( T005 00100 )
//   X002 ----( FL020 D010 100 R01L )
//   END
std::vector<std::uint8_t> FixtureImage()
{
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);       // XY word 0 as X
    img.HeaderByte(g::kXyMarks + 1, 0x04);       // XY word 1 as Y
    img.HeaderWord(g::kSetValues + 2 * 5, 100);  // set value of T005
    img.HeaderByte(g::kTcMarks + 1, 0x10);       // T/C row 0, unit 5: 1 = T
    img.Code({
        0x8000, 0xC010,                         // X000, Y010 (output, last)
        0x8001, 0xF005,                         // X001, T005: 0x3000 | 5, output, last
        0x8002, 0xFF14, 0xB140, 0x0020, 0x0064, 0x3103, // X002, FL020 D010 100 R01L
        0xFFFF,
    });
    return img.Finish();
}

// The bit read of the whole screen (command 0x02, memory area 0), in the
// order the lines collect: X000 0x3001, Y010 0x3003, T005's bit 0x3181 and
// its set value (V005 0x180A-B) and current value (P005 0x100A-B), D010
// 0x0020-21 and R01L 0x3103; repeated devices once.
const Bytes kBitRead = {0x02, 0x00, 0x15, 0x30, 0x01, 0x30, 0x03, 0x31, 0x81, 0x18, 0x0A, 0x18, 0x0B,
                        0x10, 0x0A, 0x10, 0x0B, 0x00, 0x20, 0x00, 0x21, 0x31, 0x03, 0x00};

std::size_t CountFrames(fakeplc::FakePlc& plc, const Bytes& frame)
{
    std::size_t n = 0;
    for (const auto& e : plc.Trace())
        n += e.frame == frame ? 1 : 0;
    return n;
}

std::size_t CountReads(fakeplc::FakePlc& plc)
{
    std::size_t n = 0;
    for (const auto& e : plc.Trace())
        n += !e.frame.empty() && e.frame[0] == 0x02 ? 1 : 0;
    return n;
}

// Dark pixels of line 0's band.
int DarkPixelsOfFirstLine(editor::qt::CViewLadder& view)
{
    const QImage img = view.Grab();
    auto& core = view.Core();
    const int charWidth = core.Measure().TextMetrics().charWidth;
    int bottom = img.height();
    for (int y = core.HeaderHeight(); y < img.height(); ++y) {
        ladder::LadderPoint p{charWidth * 3, y};
        (void)view.Doc().HitTest(core.Measure(), core.XOrigin() + charWidth, core.HeaderHeight(),
                                 core.FirstVisibleLine(), p, core.Options());
        if (p.y >= 1) {
            bottom = y;
            break;
        }
    }
    int dark = 0;
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

// Runs the step on the modal dialog the next command opens.
void WhenDialog(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

class LadderMonitor : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        korveld::testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = korveld::testsupport::MakeTempDir("lmon");
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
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
        Settings().CheckForceSetReset = 1;
        PasswordState() = 3;
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != kPlcKindNone;
        })) << "connected and identified";
        frame_->show();

        const std::string path = dir_ + "/monitor.ksq";
        const auto bytes = FixtureImage();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        doc_ = dynamic_cast<editor::qt::CLadderDocument*>(app_->OpenFile(path));
        ASSERT_NE(doc_, nullptr);
        QMdiSubWindow* sub = frame_->MdiArea()->subWindowList().back();
        sub->showMaximized();
        frame_->MdiArea()->setActiveSubWindow(sub);
        view_ = doc_->View();
        ASSERT_NE(view_, nullptr);
        PumpPosted();
        // The file's program is watched as it is: the option page's switch.
        editor::EditorGlobals().offlineMonitor = 1;
    }
    void TearDown() override
    {
        editor::EditorGlobals().offlineMonitor = 0;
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

    bool StartMonitoring()
    {
        if (!frame_->RunCommand(res::cmd::kViewMonitorMode)) {
            ADD_FAILURE() << "View > Monitor mode is disabled";
            return false;
        }
        if (PumpUntil([this] { return CountFrames(plc_, kBitRead) >= 2; }))
            return true;
        for (const auto& e : plc_.Trace())
            ADD_FAILURE() << ::testing::PrintToString(e.frame);
        return false;
    }

    static std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string dir_;
    std::unique_ptr<CKorveldApp> app_;
    CMfrmKorveld* frame_ = nullptr;
    editor::qt::CLadderDocument* doc_ = nullptr;
    editor::qt::CViewLadder* view_ = nullptr;
    fakeplc::FakePlc plc_;
    std::uint16_t tcpPort_ = 0;
};

TEST_F(LadderMonitor, WatchesForcesAndChangesTheControllerUntilEditMode)
{
    platform::ScopedScriptedPrompt prompt;
    editor::CDocLadder& ladder = doc_->Ladder();
    QDir().mkpath(QString::fromStdString(KORVELD_TEST_OUT));
    ASSERT_TRUE(frame_->grab().save(QString::fromStdString(Artefact("ladder_monitor_before.png"))));
    const int darkBefore = DarkPixelsOfFirstLine(*view_);

    plc_.ClearTrace();
    ASSERT_TRUE(StartMonitoring()) << ::testing::PrintToString(prompt->ShownIds());
    EXPECT_TRUE(ladder.IsMonitoring());
    // A screen without labels has no status bytes: those two reads make no
    // exchange, so the controller sees the bit read alone, again and again
    // (beside the main frame's status polls).
    for (const auto& e : plc_.Trace())
        if (!e.frame.empty() && e.frame[0] == 0x02)
            EXPECT_EQ(e.frame, kBitRead);

    // The running program closes X000: within a few cycles the contact and the
    // line behind it are drawn powered.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x3001, Bytes{0x01}));
    ASSERT_TRUE(PumpUntil([&] { return tables::GlobalRegisterImage()[0x3001] == 0x01; }));
    EXPECT_TRUE(PumpUntil([&] { return DarkPixelsOfFirstLine(*view_) > darkBefore; }))
        << "the powered row is drawn with thick lines";
    ASSERT_TRUE(frame_->grab().save(QString::fromStdString(Artefact("ladder_monitor_during.png"))));

    // Force-set Y010 from the cursor, after the question (No is its default).
    view_->Core().SetCursor(ladder.GetCellCount(0), 0);
    EXPECT_EQ(view_->Monitor().ItemKind(), editor::kItemBit);
    std::uint64_t forced = view_->Monitor().ForceRepliesDone();
    ASSERT_TRUE(frame_->RunCommand(editor::kCmdForceSet));
    const Bytes setBit = {0x07, 0x00, 0x04, 0x30, 0x03, 0x40, 0x00}; // bit 0 of 0x3003 to 1, area 0
    ASSERT_TRUE(PumpUntil([&] { return CountFrames(plc_, setBit) == 1 && view_->Monitor().ForceRepliesDone() > forced; }));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0x3003, 1), Bytes{0x01});
    EXPECT_EQ(frame_->GetStatusText(0), "Force-set/reset succeeded.");
    ASSERT_FALSE(prompt->Shown().empty());
    EXPECT_EQ(prompt->Shown().back().stringId, 65240u);
    EXPECT_EQ(prompt->Shown().back().defaultResult, platform::kIdNo);

    // The timer's own bit lies in the timer relay words: set by bit number 5.
    Settings().CheckForceSetReset = 0;
    view_->Core().SetCursor(ladder.GetCellCount(1), 1);
    forced = view_->Monitor().ForceRepliesDone();
    ASSERT_TRUE(frame_->RunCommand(editor::kCmdForceReset));
    const Bytes byNumber = {0x0A, 0x00, 0x03, 0x00, 0x05, 0x00};
    ASSERT_TRUE(PumpUntil([&] { return CountFrames(plc_, byNumber) == 1 && view_->Monitor().ForceRepliesDone() > forced; }));

    // Change data of D010: 4660 = 1234H, the high byte to the first address.
    view_->Core().SetCursor(ladder.GetCellCount(2) + 1, 2);
    EXPECT_EQ(view_->Monitor().ItemKind(), editor::kItemData);
    WhenDialog([](QWidget* w) {
        auto* dlg = qobject_cast<editor::qt::CDlgLadChangeData*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit1()->setText(QStringLiteral("4660"));
        dlg->accept();
    });
    forced = view_->Monitor().ForceRepliesDone();
    ASSERT_TRUE(frame_->RunCommand(editor::kCmdChangeData));
    const Bytes writeD = {0x06, 0x00, 0x07, 0x00, 0x20, 0x12, 0x00, 0x21, 0x34, 0x00};
    ASSERT_TRUE(PumpUntil([&] { return CountFrames(plc_, writeD) == 1 && view_->Monitor().ForceRepliesDone() > forced; }));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0x0020, 2), (Bytes{0x12, 0x34}));
    EXPECT_EQ(frame_->GetStatusText(0), "Changed data.");

    // The timer's set value 100 and current value 48 as the controller holds
    // them; both changed: 200 and 7, each high byte first.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x180A, Bytes{0x00, 0x64}));
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x100A, Bytes{0x00, 0x30}));
    ASSERT_TRUE(PumpUntil([&] { return tables::GlobalRegisterImage()[0x100B] == 0x30; }));
    view_->Core().SetCursor(ladder.GetCellCount(1) + 1, 1);
    EXPECT_EQ(view_->Monitor().ItemKind(), editor::kItemSetCurrent);
    QString shown1, shown2;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<editor::qt::CDlgLadChangeData*>(w);
        ASSERT_NE(dlg, nullptr);
        shown1 = dlg->Edit1()->text();
        shown2 = dlg->Edit2()->text();
        dlg->Edit1()->setText(QStringLiteral("200"));
        emit dlg->Edit1()->textEdited(QStringLiteral("200"));
        dlg->Edit2()->setText(QStringLiteral("7"));
        emit dlg->Edit2()->textEdited(QStringLiteral("7"));
        dlg->accept();
    });
    forced = view_->Monitor().ForceRepliesDone();
    ASSERT_TRUE(frame_->RunCommand(editor::kCmdChangeData));
    EXPECT_EQ(shown1.toStdString(), "100");
    EXPECT_EQ(shown2.toStdString(), "48");
    const Bytes writeTc = {0x06, 0x00, 0x0D, 0x18, 0x0A, 0x00, 0x18, 0x0B, 0xC8,
                           0x10, 0x0A, 0x00, 0x10, 0x0B, 0x07, 0x00};
    ASSERT_TRUE(PumpUntil([&] { return CountFrames(plc_, writeTc) == 1 && view_->Monitor().ForceRepliesDone() > forced; }));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0x180A, 2), (Bytes{0x00, 0xC8}));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0x100A, 2), (Bytes{0x00, 0x07}));
    EXPECT_TRUE(ladder.IsMonitoring()) << "with Off-line monitor ON a file's program stays monitored";

    // Edit mode: the read in flight ends the cycle; no read after it.
    const std::uint64_t replies = view_->Monitor().ReadRepliesDone();
    ASSERT_TRUE(frame_->RunCommand(32802));
    EXPECT_FALSE(ladder.IsMonitoring());
    ASSERT_TRUE(PumpUntil([&] { return view_->Monitor().ReadRepliesDone() > replies; }, "the reply of the read in flight"));
    const std::size_t reads = CountReads(plc_);
    PumpFor(500); // a read that must not come
    EXPECT_EQ(CountReads(plc_), reads);
    EXPECT_EQ(view_->Monitor().InFlight().load(), 0);
    for (auto id : prompt->ShownIds())
        EXPECT_EQ(id, 65240u) << "no box but the force question";
}

// The window as the screen holds it (what the view last painted), not a fresh
// rendering of the model.
QImage OnScreen(editor::qt::CViewLadder& view)
{
    QWidget* top = view.window();
    const QPoint at = view.viewport()->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), view.viewport()->width(), view.viewport()->height())
        .toImage();
}

// Dark pixels of line 0's band, on screen.
int DarkPixelsOfFirstLineOnScreen(editor::qt::CViewLadder& view)
{
    const QImage img = OnScreen(view);
    auto& core = view.Core();
    // Line 0 lies below the header band and is one character row and a half
    // high at least; its contact and the line behind it are what changes.
    const int top = core.HeaderHeight();
    const int bottom = std::min(img.height(), top + 2 * core.Measure().TextMetrics().charHeight);
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

TEST_F(LadderMonitor, TheScreenFollowsAToggledContactWithAtMostOnePaintACycleAndAFrame)
{
    platform::ScopedScriptedPrompt prompt;
    // A screen with a task label and a label, so that both status passes are
    // exchanges and a cycle takes a few round trips, not their 100 ms waits:
    //   X000 ----( Y010 )
    //   X000 ----( TNO 1 )
    //   X000 ----( LBL 2 )
    frame_->MdiArea()->closeAllSubWindows();
    PumpPosted();
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.HeaderByte(g::kXyMarks + 1, 0x04);
    img.Code({0x8000, 0xC010, 0x8000, 0xFF4B, 0x1005, 1, 0x8000, 0xFF38, 0x1004, 2, 0xFFFF});
    const auto bytes = img.Finish();
    const std::string path = dir_ + "/paint.ksq";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    doc_ = dynamic_cast<editor::qt::CLadderDocument*>(app_->OpenFile(path));
    ASSERT_NE(doc_, nullptr);
    QMdiSubWindow* sub = frame_->MdiArea()->subWindowList().back();
    sub->showMaximized();
    frame_->MdiArea()->setActiveSubWindow(sub);
    view_ = doc_->View();
    ASSERT_NE(view_, nullptr);
    PumpPosted();

    editor::CLadderMonitor& monitor = view_->Monitor();
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kViewMonitorMode));
    const auto cycles = [&] { return monitor.CyclesDone(); };
    ASSERT_TRUE(PumpUntil([&] { return cycles() >= 3; }));
    // The drawing of the mode's start is over: five cycles that found the
    // screen drawn as read (a repaint put off to the next frame is asked for
    // again by every cycle until it is done).
    {
        std::uint64_t asked = monitor.CyclesShown(), from = cycles();
        ASSERT_TRUE(PumpUntil([&] {
            if (monitor.CyclesShown() != asked) {
                asked = monitor.CyclesShown();
                from = cycles();
            }
            return cycles() >= from + 5;
        }, "five cycles that asked for no repaint"));
    }
    const int darkOpen = DarkPixelsOfFirstLineOnScreen(*view_);

    // Nothing changes in the controller: the cycles go on, the window is not
    // painted again.
    std::uint64_t c0 = cycles();
    std::uint64_t p0 = view_->Paints();
    ASSERT_TRUE(PumpUntil([&] { return cycles() >= c0 + 30; }));
    EXPECT_EQ(view_->Paints(), p0) << "an unchanged screen is not repainted";

    // X000 closes, then opens again: the screen shows each.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x3001, Bytes{0x01}));
    ASSERT_TRUE(PumpUntil([&] { return DarkPixelsOfFirstLineOnScreen(*view_) > darkOpen; }))
        << "the powered row is drawn with thick lines";
    EXPECT_EQ(tables::GlobalRegisterImage()[0x3001], 0x01);
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0x3001, Bytes{0x00}));
    ASSERT_TRUE(PumpUntil([&] { return DarkPixelsOfFirstLineOnScreen(*view_) == darkOpen; }));

    // X000 toggled after every cycle: many replies, and the paints coalesce to
    // at most one a cycle and one a frame of a 60 Hz screen.
    QElapsedTimer t;
    t.start();
    c0 = cycles();
    p0 = view_->Paints();
    std::uint64_t seen = c0;
    std::uint8_t x = 0;
    ASSERT_TRUE(PumpUntil([&] {
        if (cycles() != seen) {
            seen = cycles();
            x ^= 1;
            (void)plc_.WriteArea(fakeplc::Area::Register, 0x3001, Bytes{x});
        }
        // Many cycles can pass within one frame of the screen: the states
        // have to have been drawn too.
        return (cycles() >= c0 + 300 || (t.elapsed() > 3000 && cycles() >= c0 + 20)) && view_->Paints() >= p0 + 2;
    }));
    const double ms = static_cast<double>(t.elapsed());
    const std::uint64_t paints = view_->Paints() - p0;
    const std::uint64_t done = cycles() - c0;
    EXPECT_LE(paints, done) << "at most one paint a cycle";
    EXPECT_LE(static_cast<double>(paints), 2 + ms / 16.0) << paints << " paints in " << ms << " ms";
    EXPECT_TRUE(doc_->Ladder().IsMonitoring());
    EXPECT_TRUE(prompt->ShownIds().empty()) << ::testing::PrintToString(prompt->ShownIds());
}

TEST_F(LadderMonitor, AControllerGoneDuringMonitoringShowsOneBoxAndEndsTheMode)
{
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(StartMonitoring());
    plc_.Stop();
    ASSERT_TRUE(PumpUntil([&] { return !doc_->Ladder().IsMonitoring(); }));
    // When monitor mode has ended the box has been shown, by the monitor or by
    // the main frame's status poll that met the loss first. The main frame's
    // own attempt to reach the controller again may show its box in the same
    // turn of the loop on a loaded machine: that one is its business.
    const auto ids = prompt->ShownIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_LE(ids.size(), 2u) << ::testing::PrintToString(ids);
    for (auto id : ids)
        EXPECT_EQ(id, 63201u) << ::testing::PrintToString(ids);
    ASSERT_TRUE(PumpUntil([&] { return !view_->Monitor().IsBusy() && view_->Monitor().InFlight().load() == 0; }));
    EXPECT_FALSE(view_->Monitor().HasForcePending());
    // The window still answers.
    EXPECT_TRUE(frame_->RunCommand(32800)); // View > Hexa
    EXPECT_EQ(view_->Core().Radix(), 1);
}

TEST_F(LadderMonitor, ClosingTheWindowWhileWatchingEndsItsCycleWithoutABox)
{
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(StartMonitoring());
    frame_->MdiArea()->closeAllSubWindows();
    PumpPosted();
    const std::size_t reads = CountReads(plc_);
    PumpFor(500); // reads that must not come
    EXPECT_LE(CountReads(plc_), reads + 1) << "at most the read already on its way";
    EXPECT_TRUE(prompt->ShownIds().empty()) << ::testing::PrintToString(prompt->ShownIds());
    EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
}

// A point of the viewport on the cursor position (column, line).
QPoint PointOf(editor::qt::CViewLadder& view, int column, int line)
{
    auto& core = view.Core();
    for (int y = core.HeaderHeight(); y < view.viewport()->height(); y += 2)
        for (int x = 0; x < view.viewport()->width(); x += 2) {
            ladder::LadderPoint p{x, y};
            const int r = view.Doc().HitTest(core.Measure(), core.XOrigin() + core.Measure().TextMetrics().charWidth,
                                              core.HeaderHeight(), core.FirstVisibleLine(), p, core.Options());
            if (r >= 1 && r <= 3 && p.x == column && p.y == line)
                return {x + 1, y + 1};
        }
    ADD_FAILURE() << "position " << column << "," << line << " not shown";
    return {};
}

// A double click while monitoring opens what the item takes: the force
// dialog on a bit (X000), Change data on a data operand (D010, an argument
// of the box), nothing at all on the END line.
TEST_F(LadderMonitor, ADoubleClickOpensTheForceDialogOnABitAndChangeDataOnAWord)
{
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(StartMonitoring());
    editor::CDocLadder& ladder = doc_->Ladder();
    struct Case {
        const char* name;
        int column, line;
        const char* dialog; // the class of the modal dialog that opens; "" none
    };
    const Case cases[] = {
        {"X000", 0, 0, "korveld::editor::qt::CDlgLadForceSetReset"},
        {"D010", ladder.GetCellCount(2) + 1, 2, "korveld::editor::qt::CDlgLadChangeData"},
        {"Y010", ladder.GetCellCount(0), 0, "korveld::editor::qt::CDlgLadForceSetReset"},
        {"END", 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = PointOf(*view_, c.column, c.line);
        // A user's double click as Qt delivers it: the first click (press,
        // release), then the double-click event (QTest sends only the latter).
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QString opened, typed;
        QTimer watch;
        watch.setInterval(10);
        int ticksShown = 0;
        QObject::connect(&watch, &QTimer::timeout, [&opened, &typed, &ticksShown] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                // Digits typed as soon as the dialog has the keys go into
                // Change data's Data field. On a busy machine the keys may
                // come a moment after the dialog is shown.
                if (auto* change = qobject_cast<editor::qt::CDlgLadChangeData*>(modal)) {
                    QWidget* focus = QApplication::focusWidget();
                    if ((focus == nullptr || !modal->isAncestorOf(focus)) && ++ticksShown < 1000)
                        return;
                    if (focus != nullptr)
                        QTest::keyClicks(focus, QStringLiteral("42"));
                    typed = change->Edit1()->text();
                }
                modal->reject();
            }
        });
        watch.start();
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (*c.dialog != '\0') {
            EXPECT_TRUE(PumpUntil([&] { return !opened.isEmpty() && QApplication::activeModalWidget() == nullptr; },
                                  "the dialog opened and closed"));
        } else {
            PumpFor(100); // a dialog that must not come
        }
        watch.stop();
        EXPECT_EQ(view_->Core().CursorColumn(), c.column);
        EXPECT_EQ(view_->Core().CursorLine(), c.line);
        EXPECT_EQ(opened.toStdString(), c.dialog);
        if (opened.endsWith(QLatin1String("CDlgLadChangeData")))
            EXPECT_EQ(typed.toStdString(), "42");
    }
    EXPECT_TRUE(ladder.IsMonitoring());
    EXPECT_TRUE(prompt->Shown().empty()) << ::testing::PrintToString(prompt->ShownIds());
}

// File > Transfer (Ctrl+T) of a file's ladder window: a modified program is
// saved first, then the dialog is preset to send the saved .ksq; a save the
// user declines opens no dialog.
TEST_F(LadderMonitor, TransferIsPresetToTheWindowsSavedProgram)
{
    platform::ScopedScriptedPrompt prompt;
    editor::EditorGlobals().offlineMonitor = 0;
    int runs = 0, direction = -1, area = -1;
    std::string path;
    frame_->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        ++runs;
        direction = dlg.Model().Direction();
        area = dlg.Model().Area();
        path = dlg.Model().Path();
        return 2; // Cancel: nothing reported
    };
    editor::CDocLadder& ladder = doc_->Ladder();

    ladder.SetModifiedFlag(true);
    prompt->Answer(platform::kIdCancel); // the save question
    view_->setFocus();
    QTest::keyClick(view_, Qt::Key_T, Qt::ControlModifier);
    PumpFor(50); // a dialog that must not come
    EXPECT_EQ(runs, 0) << "not saved: no Transfer dialog";
    EXPECT_TRUE(ladder.IsModified());

    prompt->Answer(platform::kIdYes);
    prompt->Answer(platform::kIdNo); // no editor program beside it
    QTest::keyClick(view_, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return runs >= 1; }, "the Transfer dialog"));
    ASSERT_EQ(runs, 1);
    EXPECT_FALSE(ladder.IsModified());
    EXPECT_EQ(direction, comm::kWinToPlc);
    EXPECT_EQ(area, comm::kAreaNormal);
    EXPECT_EQ(path, dir_ + "/monitor.ksq");
}

} // namespace
} // namespace korveld::app
