// Windows beside a watching ladder window, in the running shell, offscreen,
// against the simulated controller over TCP: an empty screen's reads, which
// exchange nothing, leave the link to a request sent while they wait; and
// the register window, whose words the ladder window's reads also store into
// the register image, draws what the controller holds.

#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "ladder/GoldenImage.h"

#include "app/link/FrameLink.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/TableEditorServices.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "editor/CLadderMonitor.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/RegisterImage.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>

namespace korveld::app {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace g = ladder::test;
using testsupport::PumpUntil;

// The register words D000 onwards start at byte 0; D011 is word 11H.
constexpr std::size_t kD011 = 0x22;

class BesideALadderWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = testsupport::MakeTempDir("beside");
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        comm::State().Reset();
        tables::GlobalRegisterImage().fill(0);
        editor::qt::RegisterLadderTemplates();
        editor::qt::RegisterLadderOnlineOpeners();
        tables::qt::RegisterRegisterEditorTemplates();
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        frame_->resize(1200, 800);

        const std::uint16_t port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        Settings().RemoteIp = "127.0.0.1";
        Settings().RemotePort = port;
        Settings().CheckRunStop = 0;
        Settings().CheckAutoNegotiation = 0;
        PasswordState() = 3;
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != kPlcKindNone;
        })) << "connected and identified";
        frame_->show();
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
        tables::GlobalRegisterImage().fill(0);
    }

    // Opens the program as a file and switches its window to monitor mode.
    editor::qt::CViewLadder* WatchProgram(std::initializer_list<std::uint16_t> code)
    {
        g::GoldenImage img;
        img.HeaderByte(g::kXyMarks + 0, 0x00); // XY word 0 as X
        img.Code(code);
        const auto bytes = img.Finish();
        const std::string path = dir_ + "/watched.ksq";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        auto* doc = dynamic_cast<editor::qt::CLadderDocument*>(app_->OpenFile(path));
        if (doc == nullptr || doc->View() == nullptr) {
            ADD_FAILURE() << "the program did not open";
            return nullptr;
        }
        frame_->MdiArea()->setActiveSubWindow(frame_->MdiArea()->subWindowList().back());
        QCoreApplication::processEvents();
        if (!frame_->RunCommand(res::cmd::kViewMonitorMode)) {
            ADD_FAILURE() << "View > Monitor mode is disabled";
            return nullptr;
        }
        return doc->View();
    }

    std::size_t MemoryReadsOf(std::uint16_t address) const
    {
        std::size_t n = 0;
        for (const auto& e : plc_.Trace())
            n += e.frame.size() == 8 && e.frame[0] == 0x01 && ((e.frame[3] << 8) | e.frame[4]) == address ? 1 : 0;
        return n;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string dir_;
    std::unique_ptr<CKorveldApp> app_;
    CMfrmKorveld* frame_ = nullptr;
    fakeplc::FakePlc plc_;
};

// A new program's screen (END alone) has no device to read: each read of
// its cycle only waits its 100 ms. A request sent while one waits is
// exchanged and answered before that wait ends, that is, before the window
// handles another reply of its cycle.
TEST_F(BesideALadderWindow, ARequestSentWhileAnEmptyScreenWaitsIsAnsweredFirst)
{
    platform::ScopedScriptedPrompt prompt;
    editor::qt::CViewLadder* view = WatchProgram({0xFFFF});
    ASSERT_NE(view, nullptr);
    const editor::CLadderMonitor& monitor = view->Monitor();
    ASSERT_TRUE(PumpUntil([&] { return monitor.ReadRepliesDone() >= 3; }));
    ASSERT_TRUE(monitor.BitList().empty());

    std::optional<std::uint64_t> repliesAtAnswer;
    platform::MessageTarget window([&](const platform::Message& m) {
        if (m.msg == comm::kMsgRequestDone)
            repliesAtAnswer = monitor.ReadRepliesDone();
    });
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto request = comm::CPlcRequest::Create(frame_->GetPlcPort(), window.Id(), 77, counter);
    // A machine too busy to answer within 100 ms misses a wait now and then,
    // and tries again until the hang guard; the link held by a wait misses
    // every one.
    int answeredFirst = 0;
    std::vector<std::uint64_t> late;
    QElapsedTimer trying;
    trying.start();
    while (answeredFirst == 0 && (late.size() < 5 || trying.elapsed() < testsupport::kHangGuardMs)) {
        // Just after a reply of the cycle: its next read has begun to wait,
        // unless the machine was too slow to look before the wait was over.
        const std::uint64_t before = monitor.ReadRepliesDone();
        ASSERT_TRUE(PumpUntil([&] { return monitor.ReadRepliesDone() > before; }));
        const std::uint64_t atSend = monitor.ReadRepliesDone();
        if (monitor.InFlight().load() != 1)
            continue;
        const std::size_t reads = MemoryReadsOf(0x0100);
        repliesAtAnswer.reset();
        request->ReadMemory(0x0100, 2, 0);
        ASSERT_TRUE(PumpUntil([&] { return repliesAtAnswer.has_value(); }));
        EXPECT_EQ(MemoryReadsOf(0x0100), reads + 1) << "the controller saw the request";
        if (*repliesAtAnswer == atSend)
            ++answeredFirst;
        else
            late.push_back(*repliesAtAnswer - atSend);
    }
    EXPECT_EQ(answeredFirst, 1) << "answered after " << ::testing::PrintToString(late)
                                << " replies of the window's cycle, each time";
    // The empty screen itself sent nothing to the controller.
    for (const auto& e : plc_.Trace())
        EXPECT_NE(e.frame.empty() ? 0 : e.frame[0], 0x02) << "a byte-list read";
    EXPECT_TRUE(prompt->Shown().empty());
}

// The register window (bit view) and a ladder window watching D011 side by
// side, both storing what they read into the one register image. The
// register window, scrolled away from D011, comes back to it after the
// ladder window has stored a new value, and draws that; before the register
// window reads D011 again, the controller's D011 has gone back to the value
// the register window last read, and the ladder window has stored it. The
// register window's read then brings bytes that the image and its own last
// read already hold, but its screen does not: it draws the row anew.
TEST_F(BesideALadderWindow, TheRegisterWindowDrawsWhatTheControllerHoldsAfterTheLadderWindowStoredIt)
{
    platform::ScopedScriptedPrompt prompt;
    //   X000 ----( FL020 D011 100 R01L )
    editor::qt::CViewLadder* ladderView = WatchProgram({0x8000, 0xFF14, 0xB140, 0x0022, 0x0064, 0x3103, 0xFFFF});
    ASSERT_NE(ladderView, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ladderView->Monitor().CyclesDone() >= 1; }));
    const auto& bits = ladderView->Monitor().BitList();
    ASSERT_NE(std::find(bits.begin(), bits.end(), kD011), bits.end()) << "the ladder window reads D011";

    ASSERT_TRUE(frame_->RunCommand(res::cmd::kToolRegister));
    QCoreApplication::processEvents();
    auto* doc = dynamic_cast<tables::qt::CDocRegisterEditor*>(Online().registerDoc);
    ASSERT_NE(doc, nullptr);
    tables::qt::CViewRegisterEditor* view = doc->View();
    ASSERT_NE(view, nullptr);
    frame_->MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    ASSERT_GT(view->RowsPerPage(), 18) << "D011 (row 17) in sight";
    ASSERT_EQ(view->FirstRow(), 0);

    auto& image = tables::GlobalRegisterImage();
    const auto imageHolds = [&](std::uint8_t hi, std::uint8_t lo) {
        return image[kD011] == hi && image[kD011 + 1] == lo;
    };
    const auto setD011 = [&](std::uint8_t hi, std::uint8_t lo) {
        ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, kD011, Bytes{hi, lo}));
    };
    const auto registerReads = [&] {
        std::size_t n = 0;
        for (const auto& e : plc_.Trace())
            n += e.frame.size() == 8 && e.frame[0] == 0x01 && e.frame[7] == 0 ? 1 : 0;
        return n;
    };

    // 0102H, read and drawn by both windows: a whole cycle of the register
    // window begun after the ladder window stored it.
    setD011(0x01, 0x02);
    ASSERT_TRUE(PumpUntil([&] { return imageHolds(0x01, 0x02); }));
    int begun = view->CyclesBegun();
    ASSERT_TRUE(PumpUntil([&] { return view->CyclesBegun() > begun + 1; }, "a register cycle after the store"));

    // A page down: the register window reads from row 30 or so on.
    view->setFocus();
    begun = view->CyclesBegun();
    QTest::keyClick(view, Qt::Key_PageDown);
    ASSERT_GT(view->FirstRow(), 18);
    ASSERT_TRUE(PumpUntil([&] { return view->CyclesBegun() > begun + 1; }, "a register cycle after the page down"));

    // 0A0BH, stored by the ladder window.
    setD011(0x0A, 0x0B);
    ASSERT_TRUE(PumpUntil([&] { return imageHolds(0x0A, 0x0B); }));

    // The register window's next read of those rows comes back slowly: the
    // link is busy with it, and the ladder window's next read waits behind it
    // (some seconds: the page's paint comes first on any machine; the reply
    // time-out lies beyond them).
    frame_->GetPlcPort()->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
    plc_.TargetFaults({.command = 0x01, .area = 0});
    plc_.SetSplit(8, std::chrono::milliseconds(1000));
    plc_.InjectFault(fakeplc::Fault::SplitSegments, -1);
    const std::size_t armed = registerReads();
    ASSERT_TRUE(PumpUntil([&] { return registerReads() > armed; }));
    setD011(0x01, 0x02);
    // Back at the top, the register window draws the image: 0A0BH.
    const int paints = view->Paints();
    QTest::keyClick(view, Qt::Key_PageUp);
    ASSERT_EQ(view->FirstRow(), 0);
    ASSERT_TRUE(PumpUntil([&] { return view->Paints() > paints; }));
    EXPECT_TRUE(imageHolds(0x0A, 0x0B)) << "drawn before the ladder window's next read";
    plc_.ClearFaults();
    plc_.TargetFaults({});

    // The ladder window stores 0102H, then the register window reads it.
    const std::size_t slow = registerReads();
    ASSERT_TRUE(PumpUntil([&] { return registerReads() >= slow + 2 && imageHolds(0x01, 0x02); }));

    // The last repaint waits for its frame: what is shown comes to be the
    // full drawing, row by row, or a row keeps other data.
    QWidget* port = view->viewport();
    QWidget* top = port->window();
    const QPoint at = port->mapTo(top, QPoint(0, 0));
    QImage shown, whole;
    const int lh = view->LineHeight();
    const auto same = [&] {
        shown = top->screen()->grabWindow(top->winId()).toImage().copy(QRect(at, port->size())).convertToFormat(
            QImage::Format_RGB32);
        whole = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != whole.size())
            return false;
        for (int row = 0; (row + 2) * lh <= shown.height(); ++row) {
            const QRect line(0, (row + 1) * lh, shown.width(), lh);
            if (shown.copy(line) != whole.copy(line))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(same, "every row drawn from its data"));
    ASSERT_EQ(shown.size(), whole.size());
    for (int row = 0; (row + 2) * lh <= shown.height(); ++row) {
        const QRect line(0, (row + 1) * lh, shown.width(), lh);
        EXPECT_TRUE(shown.copy(line) == whole.copy(line))
            << "row D" << std::hex << std::setw(3) << std::setfill('0') << row << " shows other data than it holds";
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

} // namespace
} // namespace korveld::app
