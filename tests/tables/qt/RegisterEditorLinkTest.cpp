// The online register window against the simulated controller over TCP:
// Tool > Register editor opens one window, its read cycle reads only the
// visible rows in pieces of at most 420 bytes, scrolling changes what is
// read, a failed read stops the cycle until the next good status reply, and
// closing waits for the running read without an error box.

#include "support/LinkTimeout.h"
#include "ReadCycles.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"

#include "app/startup/AppSettings.h"
#include "app/link/FrameLink.h"
#include "app/TableEditorServices.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "plcdef/OperandKind.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/RegisterImage.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"
#include "support/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpFor;

// The event loop until `done`, windows closed meanwhile freed as the
// application's loop frees them.
::testing::AssertionResult PumpUntil(const std::function<bool()>& done, const std::string& what = {})
{
    return testsupport::PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
    }, what);
}

using test::Read;
using test::MemoryReads;

std::vector<Bytes> FramesOf(const fakeplc::FakePlc& plc, std::uint8_t command)
{
    std::vector<Bytes> out;
    for (const auto& e : plc.Trace())
        if (!e.frame.empty() && e.frame[0] == command)
            out.push_back(e.frame);
    return out;
}

std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

class OnlineRegister : public ::testing::TestWithParam<const char*> {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    OnlineRegister() : plc_(Options()) {}
    static fakeplc::PlcOptions Options()
    {
        fakeplc::PlcOptions o;
        o.identification = GetParam();
        return o;
    }
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("regonl");
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        comm::State().Reset();
        GlobalRegisterImage().fill(0);
        RegisterRegisterEditorTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        frame_->resize(1200, 1400);
        frame_->show();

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
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != app::kPlcKindNone;
        })) << "connected and identified";
    }
    void TearDown() override
    {
        if (frame_ != nullptr) {
            frame_->MdiArea()->closeAllSubWindows();
            QCoreApplication::processEvents();
            if (frame_->GetPlcPort())
                (void)frame_->GetPlcPort()->Disconnect();
        }
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        comm::State().Reset();
        std::filesystem::remove_all(dir_);
    }

    CViewRegisterEditor* OpenOnline()
    {
        // Pressed twice before the first read's reply: one window.
        EXPECT_TRUE(frame_->RunCommand(res::cmd::kToolRegister));
        EXPECT_TRUE(frame_->RunCommand(res::cmd::kToolRegister));
        QCoreApplication::processEvents();
        EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 1);
        auto* doc = dynamic_cast<CDocRegisterEditor*>(app::Online().registerDoc);
        if (doc == nullptr)
            return nullptr;
        QMdiSubWindow* sub = frame_->MdiArea()->subWindowList().front();
        EXPECT_EQ(sub->windowTitle().toStdString(), "Register data [online]");
        sub->showMaximized();
        QCoreApplication::processEvents();
        return doc->View();
    }

    void SetKind(const char* name)
    {
        for (QAction* a : frame_->GetToolBar(139)->actions())
            if (a->text() == QLatin1String(name))
                a->trigger();
    }

    // The reads around a change of what the window shows (ReadCycles.h).
    test::Around ReadsAround(CViewRegisterEditor* view, const std::function<void()>& change, Read first, int cycles)
    {
        return test::ReadsAround(plc_, *view, change, first, cycles);
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    app::CMfrmKorveld* frame_ = nullptr;
    fakeplc::FakePlc plc_;
    std::string dir_;
};

TEST_P(OnlineRegister, ReadsOnlyTheVisibleRowsInPiecesAndFollowsScrolling)
{
    platform::ScopedScriptedPrompt prompt;
    // D000 = 1234H in the controller (high byte first).
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 0, Bytes{0x12, 0x34}));
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Doc().IsOnline());
    EXPECT_EQ(&view->Doc().Image(), &GlobalRegisterImage());
    ASSERT_TRUE(PumpUntil([] { return GlobalRegisterImage()[0] == 0x12 && GlobalRegisterImage()[1] == 0x34; }))
        << "the first cycle stored the controller's bytes";

    const std::uint16_t extent = VisibleExtent(true, frame_->GetPlcKind());
    EXPECT_EQ(view->Extent(), extent);
    EXPECT_EQ(view->TotalRowCount(), extent / 2);

    // Bit view at the top: rows per page words and one more, in one piece.
    // (The window was laid out anew as it opened: the cycle running then may
    // still read the rows it had before.)
    const int rows = view->RowsPerPage();
    ASSERT_GT(rows, 10);
    ASSERT_LT(rows, 200);
    const Read bitRead{0, static_cast<std::uint16_t>(2 * rows + 2), 0};
    auto reads = ReadsAround(view, [] {}, bitRead, 3);
    EXPECT_LE(reads.before.size(), 1u) << "one piece a cycle";
    ASSERT_GE(reads.after.size(), 3u);
    for (const Read& r : reads.after) {
        EXPECT_EQ(r.area, 0);
        EXPECT_EQ(r.address, 0);
        EXPECT_EQ(r.count, 2 * rows + 2);
    }

    // Each cycle after a change: contiguous pieces of at most 420 bytes from
    // `start` that cover `range` bytes; the cycle the change came in only
    // finishes its own range.
    const auto checkCycles = [](const std::vector<Read>& after, int start, int range, int wanted) {
        int cycles = 0;
        std::size_t i = 0;
        while (i < after.size()) {
            int covered = 0;
            std::size_t j = i;
            for (; j < after.size() && covered < range; ++j) {
                EXPECT_EQ(after[j].address, start + covered);
                EXPECT_LE(after[j].count, 420);
                covered += after[j].count;
            }
            if (covered < range)
                break; // the next cycle, begun as the wait ended
            EXPECT_EQ(covered, range);
            EXPECT_GE(j - i, 2u);
            ++cycles;
            i = j;
        }
        EXPECT_GE(cycles, wanted);
    };

    // Hexadecimal view: 16 rows-per-page bytes and one word, in 420-byte pieces.
    const int hexRange = 16 * rows + 2;
    ASSERT_GT(hexRange, 420) << "a window tall enough for two pieces";
    reads = ReadsAround(view, [&] { SetKind("Hexa"); }, Read{0, 420, 0}, 2);
    for (const Read& r : reads.before)
        EXPECT_EQ(r.count, 2 * rows + 2) << "the bit view's cycle";
    EXPECT_LE(reads.before.size(), 1u);
    checkCycles(reads.after, 0, hexRange, 2);
    QImage shot = view->viewport()->grab().toImage();
    shot.save(QString::fromStdString(Artefact("register_online_hex.png")));

    // Scrolled down 100 rows: the reads start at that row's first word.
    reads = ReadsAround(view, [&] { view->verticalScrollBar()->setValue(100); }, Read{1600, 420, 0}, 2);
    ASSERT_FALSE(reads.after.empty());
    for (const Read& r : reads.before)
        EXPECT_LT(r.address + r.count, hexRange + 1) << "the rest of the cycle at the top";
    EXPECT_LE(reads.before.size(), static_cast<std::size_t>((hexRange + 419) / 420));
    checkCycles(reads.after, 1600, hexRange, 2);
    for (const Read& r : reads.after)
        EXPECT_GE(r.address, 1600) << "nothing above the shown rows is read";

    // The controller's memory changes while the cycle runs: the window follows.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 1600, Bytes{0xBE, 0xEF}));
    ASSERT_TRUE(PumpUntil([] { return GlobalRegisterImage()[1600] == 0xBE && GlobalRegisterImage()[1601] == 0xEF; }));

    // Closing while a piece is in flight: no error box, nothing left running,
    // no more reads.
    frame_->MdiArea()->closeAllSubWindows();
    EXPECT_TRUE(PumpUntil([] { return app::Online().registerDoc == nullptr; }));
    EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
    const std::size_t after = MemoryReads(plc_).size();
    PumpFor(300); // a read that must not come
    EXPECT_EQ(MemoryReads(plc_).size(), after);
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_P(OnlineRegister, XyRowsTakeTheControllersModuleTypes)
{
    // Information block 1: rack 0 slot 0 an input module, slot 1 an output
    // module, slot 2 another kind; what the window asks for as it opens.
    plc_.WithModel([](fakeplc::PlcModel& m) {
        auto& info = m.InfoBlock(1);
        std::fill(info.begin(), info.end(), 0x00);
        info[1] = 0x04;
        info[2] = 0x10;
    });
    platform::ScopedScriptedPrompt prompt;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    // The look-ups the window's X/Y row letters are drawn from.
    ASSERT_TRUE(PumpUntil([] { return plcdef::GetXyModuleType(0, 1) == 4; }));
    EXPECT_EQ(plcdef::GetXyModuleType(0, 0), 0);
    EXPECT_EQ(plcdef::GetXyModuleType(0, 2), 0x10);
    plcdef::XyModuleTypeTable().fill(0); // the table outlives this test's frame
}

TEST_P(OnlineRegister, AFailedReadStopsTheCycleUntilTheNextGoodStatusReply)
{
    platform::ScopedScriptedPrompt prompt;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 3; }));
    // One read of the register area gets a reply that echoes another
    // command: it fails and the cycle stops, while the status poll goes on.
    plc_.TargetFaults({0x01, 0});
    plc_.InjectFault(fakeplc::Fault::WrongEcho, 1);
    const auto isRead = [](const fakeplc::TraceEntry& e) {
        return e.frame.size() == 8 && e.frame[0] == 0x01 && e.frame[7] == 0;
    };
    const auto isGoodPoll = [](const fakeplc::TraceEntry& e) {
        return !e.frame.empty() && e.frame[0] == 0x09 && e.answered && !e.faulted;
    };
    // The controller's record around the failed read: the requests up to
    // the next read of the register area. A poll just before the failed
    // read counts too: its reply may reach the window after the failure.
    std::vector<fakeplc::TraceEntry> between;
    ASSERT_TRUE(PumpUntil([&] {
        const auto trace = plc_.Trace();
        auto failed = std::find_if(trace.begin(), trace.end(), [&](const auto& e) { return isRead(e) && e.faulted; });
        if (failed == trace.end())
            return false;
        auto next = std::find_if(failed + 1, trace.end(), isRead);
        if (next == trace.end())
            return false;
        between.assign(failed == trace.begin() ? failed + 1 : failed - 1, next);
        return true;
    })) << "the cycle restarted";
    EXPECT_TRUE(std::any_of(between.begin(), between.end(), isGoodPoll))
        << "no read of its own until a good status reply (every 500 ms) starts it again";
    EXPECT_LE(prompt->Shown().size(), 1u) << "at most the one communication error box";
}

// A new connection restarts the window's cycle at once, not with the first
// status poll after it.
TEST_P(OnlineRegister, ConnectingRestartsTheCycleBeforeTheFirstStatusPoll)
{
    platform::ScopedScriptedPrompt prompt;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 2; }));
    const int going = view->CyclesStopped();
    frame_->Link().OnDisconnect();
    ASSERT_TRUE(PumpUntil([&] { return !frame_->Link().IsConnected() && view->CyclesStopped() > going; }));
    plc_.ClearTrace();
    frame_->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().IsConnected() && !FramesOf(plc_, 0x09).empty(); }));
    std::string commands;
    std::size_t firstRead = SIZE_MAX, firstStatus = SIZE_MAX;
    const auto trace = plc_.Trace();
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const Bytes& f = trace[i].frame;
        if (f.empty())
            continue;
        commands += std::to_string(f[0]) + " ";
        if (f.size() == 8 && f[0] == 0x01 && f[7] == 0 && firstRead == SIZE_MAX)
            firstRead = i; // a register read, memory area 0
        if (f[0] == 0x09 && firstStatus == SIZE_MAX)
            firstStatus = i;
    }
    EXPECT_LT(firstRead, firstStatus) << commands;
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_P(OnlineRegister, TransferIsPresetForTheOnlineAndTheOfflineWindow)
{
    platform::ScopedScriptedPrompt prompt;
    struct Seen {
        int direction = -1, area = -1;
        std::string path;
    } seen;
    frame_->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        seen = {dlg.Model().Direction(), dlg.Model().Area(), dlg.Model().Path()};
        return 2; // Cancel: no report
    };
    ASSERT_NE(OpenOnline(), nullptr);
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kFileTransfer));
    EXPECT_EQ(seen.direction, comm::kPlcToWin);
    EXPECT_EQ(seen.area, comm::kAreaNormal);
    EXPECT_EQ(seen.path, "");

    // An offline file: WIN -> PLC with its path.
    const std::string path = dir_ + "/plant.kdt";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(16, '\0');
    }
    ASSERT_NE(app_->OpenFile(path), nullptr);
    QCoreApplication::processEvents();
    seen = {};
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kFileTransfer));
    EXPECT_EQ(seen.direction, comm::kWinToPlc);
    EXPECT_EQ(seen.area, comm::kAreaNormal);
    EXPECT_EQ(seen.path, path);
    EXPECT_TRUE(prompt->Shown().empty());
    frame_->TransferHost().runTransferDialog = {};
}


TEST_P(OnlineRegister, SetResetAndChangeDataWriteTheControllerAndProtectedWordsSendNothing)
{
    platform::ScopedScriptedPrompt prompt;
    app::Settings().CheckForceSetReset = 0;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 2; }));
    auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(view, &press);
    };

    // Bit 15 of D000 (column 0): bit 7 of byte 0 in area 0.
    view->SetCursor(0, 0);
    plc_.ClearTrace();
    int written = view->WriteRepliesDone();
    key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_TRUE(view->HasWriteRequest());
    ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
    auto sets = FramesOf(plc_, 0x07);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], (Bytes{0x07, 0x00, 0x04, 0x00, 0x00, 0x78, 0x00}));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 0, 1), Bytes{0x80});
    EXPECT_EQ(frame_->GetStatusText(0), "Changed set/reset.");

    // dcW of D001 = 1234H: two bytes at 2 and 3.
    CDlgChangeData::Runner() = [](CDlgChangeData& dlg) {
        dlg.Edit()->setText(QStringLiteral("4660"));
        dlg.accept();
        return dlg.result();
    };
    view->SetCursor(18, 1);
    plc_.ClearTrace();
    written = view->WriteRepliesDone();
    key(Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
    auto writes = FramesOf(plc_, 0x06);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (Bytes{0x06, 0x00, 0x07, 0x00, 0x02, 0x12, 0x00, 0x03, 0x34, 0x00}));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::Register, 2, 2), (Bytes{0x12, 0x34}));

    // The protected words: no command enabled, nothing sent by any path.
    plc_.ClearTrace();
    for (const int word : {0x31FE / 2, 0x3440 / 2, 0x347E / 2}) {
        for (const int column : {3, 12, 16, 18}) {
            view->SetCursor(column, word);
            EXPECT_FALSE(view->CanSetReset()) << word;
            EXPECT_FALSE(view->CanChangeData()) << word;
            key(Qt::Key_Insert, Qt::ShiftModifier);
            key(Qt::Key_Delete, Qt::ShiftModifier);
            key(Qt::Key_Space);
            key(Qt::Key_Return);
            view->OnEditSet();
            view->OnEditReset();
            view->OnEditChangeData();
            for (std::uint32_t id : {32826u, 32827u, 32828u, 32829u})
                (void)frame_->RunCommand(id);
            EXPECT_FALSE(view->HasWriteRequest());
        }
    }
    PumpFor(200); // a write that must not come
    EXPECT_TRUE(FramesOf(plc_, 0x07).empty());
    EXPECT_TRUE(FramesOf(plc_, 0x06).empty());
    EXPECT_TRUE(prompt->Shown().empty());
    CDlgChangeData::Runner() = {};
}

// Online, File > Print reads the print range through the Transfer dialog and
// prints what that read, not the live image; a cancelled read prints nothing
// and says nothing, a failed one prints nothing and says it stopped.
TEST_P(OnlineRegister, PrintReadsTheRangeThroughTheTransferDialog)
{
    platform::ScopedScriptedPrompt prompt;
    const RegisterPrintRange savedRange = GetRegisterPrintRange();
    GetRegisterPrintRange() = {1, "D100", "D10F"};
    const RangeCheck range = CheckPrintRange(1, "D100", "D10F", false);
    ASSERT_TRUE(range.ok);
    // Far below the visible rows: the read cycle never fetches these words.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, range.start, Bytes{0x5A, 0x5A}));

    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    QAction* print = nullptr;
    for (QToolBar* bar : frame_->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == QLatin1String("Print"))
                print = a;
    ASSERT_NE(print, nullptr);

    // The user starts the read in the Transfer dialog; the print dialog, when
    // it comes, prints to a PDF file.
    const QString pdf = QString::fromStdString(dir_ + "/online.pdf");
    int printDialogs = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            ++printDialogs;
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            dlg->done(QDialog::Accepted);
        }
    });
    watch.start(10);

    struct Seen {
        bool printMode = false;
        int code = -1;
    } seen;
    frame_->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        seen.printMode = dlg.Model().IsRegisterPrintMode();
        plc_.ClearTrace();
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.OkButton()->click(); });
        seen.code = dlg.RunModal();
        return seen.code;
    };
    print->trigger();
    EXPECT_TRUE(seen.printMode);
    EXPECT_EQ(seen.code, comm::kFinishDone);
    EXPECT_EQ(printDialogs, 1);
    bool rangeRead = false;
    for (const Read& r : MemoryReads(plc_))
        rangeRead = rangeRead || (r.address == range.start && r.count == 128 && r.area == 0);
    EXPECT_TRUE(rangeRead) << "the range is read in 128-byte blocks of area 0";
    EXPECT_EQ(GlobalRegisterImage()[range.start], 0) << "the live image never held the printed words";
    const QString text = testsupport::PdfRawText(pdf);
    ASSERT_FALSE(text.isEmpty()) << testsupport::kNoPdfText;
    EXPECT_TRUE(text.contains(QStringLiteral("5A5A"))) << "the printout shows what the dialog read";
    EXPECT_TRUE(prompt->Shown().empty());

    // Cancelled, then failed: no print dialog; only the failure says so.
    for (const int code : {comm::kFinishCancelled, comm::kFinishCommFailed}) {
        prompt->Clear();
        frame_->TransferHost().runTransferDialog = [code](comm::CDlgTransferWindow&) { return code; };
        print->trigger();
        EXPECT_EQ(printDialogs, 1) << code;
        if (code == comm::kFinishCancelled)
            EXPECT_TRUE(prompt->Shown().empty());
        else
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64780});
    }
    frame_->TransferHost().runTransferDialog = {};
    GetRegisterPrintRange() = savedRange;
}


TEST_P(OnlineRegister, F5AndCtrlTRunTheirCommandsOnTheOnlineWindow)
{
    platform::ScopedScriptedPrompt prompt;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 2; }));
    // F5: information block 1 (the X/Y module types) is read again.
    auto blockReads = [&] {
        int n = 0;
        for (const Bytes& f : FramesOf(plc_, 0x08))
            n += f.size() == 4 && f[3] == 1 ? 1 : 0;
        return n;
    };
    // The read of the module types the window asked for as it opened is over.
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().BlockReadsDone(1) >= 1; }));
    plc_.ClearTrace();
    const int paints = view->Paints();
    const auto xyReads = frame_->Link().BlockReadsDone(1);
    QTest::keyClick(view, Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return blockReads() >= 1 && frame_->Link().BlockReadsDone(1) > xyReads; }))
        << "F5 asked for the X/Y module types";
    EXPECT_EQ(blockReads(), 1);
    EXPECT_TRUE(PumpUntil([&] { return view->Paints() > paints; })) << "the row letters are drawn again";

    // Ctrl+T: the Transfer dialog preset PLC -> WIN.
    int direction = -1;
    frame_->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        direction = dlg.Model().Direction();
        return 2;
    };
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(direction, comm::kPlcToWin);
    frame_->TransferHost().runTransferDialog = {};
    EXPECT_TRUE(prompt->Shown().empty());
}

// The window stays open while the link goes to a controller of the other
// kind: its rows and its reads follow the areas that controller has.
TEST_P(OnlineRegister, AnotherControllerKindChangesTheRowsAndTheReads)
{
    platform::ScopedScriptedPrompt prompt;
    const bool fullFirst = frame_->GetPlcKind() >= 7;
    fakeplc::PlcOptions o;
    o.identification = fullFirst ? "FAKEPLC ZK480BX1" : "FAKEPLC ZK480RT0";
    fakeplc::FakePlc other(o);
    const std::uint16_t otherPort = other.StartTcp();
    ASSERT_NE(otherPort, 0);

    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 2; }));
    EXPECT_EQ(view->Extent(), fullFirst ? 0x7000 : 0x3500);
    QTest::keyClick(view, Qt::Key_U, Qt::ShiftModifier); // the last area, or the last row

    const int going = view->CyclesStopped();
    frame_->Link().OnDisconnect();
    ASSERT_TRUE(PumpUntil([&] { return !frame_->Link().IsConnected() && view->CyclesStopped() > going; }));
    app::Settings().RemotePort = otherPort;
    frame_->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([&] {
        return frame_->Link().IsConnected() && frame_->GetPlcKind() != app::kPlcKindNone;
    }));
    ASSERT_EQ(frame_->GetPlcKind() >= 7, !fullFirst);
    const int sent = view->PiecesSent();
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > sent + 4; })) << "the cycle runs on the new link";
    // The reads of the cycles that began after the jump to the U register.
    other.ClearTrace();
    const int begun = view->CyclesBegun();
    QTest::keyClick(view, Qt::Key_U, Qt::ShiftModifier);
    ASSERT_TRUE(PumpUntil([&] { return view->CyclesBegun() > begun + 2; }, "two cycles begun after the jump"));
    const std::uint16_t extent = fullFirst ? 0x3500 : 0x7000;
    EXPECT_EQ(view->Extent(), extent);
    EXPECT_EQ(view->TotalRowCount(), extent / 2);
    EXPECT_LT(view->CursorRow(), extent / 2);
    std::vector<Read> reads;
    for (const auto& e : other.Trace())
        if (e.frame.size() == 8 && e.frame[0] == 0x01)
            reads.push_back({static_cast<std::uint16_t>((e.frame[3] << 8) | e.frame[4]),
                             static_cast<std::uint16_t>((e.frame[5] << 8) | e.frame[6]), e.frame[7]});
    ASSERT_FALSE(reads.empty());
    for (const Read& r : reads)
        EXPECT_LE(r.address + r.count, extent) << "only the areas this controller has";
    if (!fullFirst)
        EXPECT_GE(reads.back().address, 0x6000) << "the U register is there again";
    frame_->MdiArea()->closeAllSubWindows();
    EXPECT_TRUE(PumpUntil([] { return app::Online().registerDoc == nullptr; }));
    (void)frame_->GetPlcPort()->Disconnect();
    EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
    other.Stop();
    EXPECT_TRUE(prompt->Shown().empty());
}


// Replies that bring nothing new draw nothing; a word that changes every
// cycle repaints its row only, at most at the screen's rate, and the window
// ends on the last value read.
TEST_P(OnlineRegister, RepaintsOnlyWhatChangedAtTheScreensRate)
{
    platform::ScopedScriptedPrompt prompt;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 5; }));
    // The drawing of the opening is over: 30 pieces and a while without a paint.
    const auto settle = [&] {
        int paints = view->Paints();
        int sent = view->PiecesSent();
        QElapsedTimer quiet;
        quiet.start();
        return PumpUntil([&] {
            if (view->Paints() != paints) {
                paints = view->Paints();
                sent = view->PiecesSent();
                quiet.restart();
            }
            return view->PiecesSent() > sent + 30 && quiet.elapsed() > 100;
        });
    };
    ASSERT_TRUE(settle());

    int paints = view->Paints();
    int sent = view->PiecesSent();
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > sent + 30; }));
    EXPECT_EQ(view->Paints(), paints) << "unchanged replies draw nothing";

    // D003 (row 3) changes once a cycle. A burst of 200 pieces can pass
    // within one slice of the pump: it goes on until new values were drawn.
    paints = view->Paints();
    sent = view->PiecesSent();
    int seen = sent;
    std::uint8_t v = 0;
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(PumpUntil([&] {
        if (view->PiecesSent() != seen) {
            seen = view->PiecesSent();
            (void)plc_.WriteArea(fakeplc::Area::Register, 6, Bytes{0x00, ++v});
        }
        return view->PiecesSent() > sent + 200 && view->Paints() >= paints + 2;
    }));
    const qint64 ms = t.elapsed();
    const int drawn = view->Paints() - paints;
    EXPECT_LE(drawn, ms / 16 + 3) << drawn << " paints for " << view->PiecesSent() - sent << " cycles in " << ms
                                  << " ms";
    EXPECT_LE(view->RowsLastPainted(), 2) << "the changed row, not the page";
    // One more change after the burst: it is read and drawn.
    ASSERT_TRUE(settle());
    const int before = view->Paints();
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, 6, Bytes{0x00, static_cast<std::uint8_t>(v + 1)}));
    ASSERT_TRUE(PumpUntil([&] { return GlobalRegisterImage()[7] == static_cast<std::uint8_t>(v + 1); }));
    EXPECT_TRUE(PumpUntil([&] { return view->Paints() > before; })) << "the window follows the word";
    EXPECT_LE(view->RowsLastPainted(), 2);
    EXPECT_TRUE(prompt->Shown().empty());
}

// After scrolling, words that a read changed are repainted in their own rows:
// what the window shows, row by row, is what a full drawing of the table
// from its data shows.
TEST_P(OnlineRegister, ChangedRowsAfterScrollingDrawTheirOwnData)
{
    platform::ScopedScriptedPrompt prompt;
    CViewRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->PiecesSent() > 3; }));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_Down);
    const int first = view->FirstRow();
    ASSERT_GT(first, 0);
    ASSERT_GT(view->RowsPerPage(), 8);
    // A whole cycle of the scrolled rows is over, and drawn.
    const int begun = view->CyclesBegun();
    ASSERT_TRUE(PumpUntil([&] { return view->CyclesBegun() > begun + 1; }, "a cycle begun after the scroll"));
    QCoreApplication::processEvents();

    QWidget* port = view->viewport();
    QWidget* top = port->window();
    const QPoint at = port->mapTo(top, QPoint(0, 0));
    const auto shown = [&] {
        return top->screen()->grabWindow(top->winId()).toImage().copy(QRect(at, port->size())).convertToFormat(
            QImage::Format_RGB32);
    };
    for (int round = 0; round < 3; ++round) {
        // Rows 1, 4 and 7 of the page change; the row above the page (read
        // by no one) stays.
        const std::uint8_t v = static_cast<std::uint8_t>(0x31 + round * 0x22);
        for (int k : {1, 4, 7})
            ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::Register, static_cast<std::size_t>((first + k) * 2),
                                       Bytes{v, static_cast<std::uint8_t>(v + k)}));
        const int paints = view->Paints();
        ASSERT_TRUE(PumpUntil([&] {
            for (int k : {1, 4, 7})
                if (GlobalRegisterImage()[static_cast<std::size_t>((first + k) * 2 + 1)] != v + k)
                    return false;
            return view->Paints() > paints;
        }));
        EXPECT_LE(view->RowsLastPainted(), 8) << "the changed rows, not the page";
        // The last change may still wait for its frame: what is shown comes
        // to be the full drawing, row by row, or a row keeps other data.
        const int lh = view->LineHeight();
        const auto wrongRows = [&] {
            const QImage drawn = shown();
            const QImage whole = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
            std::vector<int> wrong;
            if (drawn.size() != whole.size())
                return std::vector<int>{-1};
            for (int row = 0; (row + 2) * lh <= drawn.height(); ++row) {
                const QRect line(0, (row + 1) * lh, drawn.width(), lh);
                if (drawn.copy(line) != whole.copy(line))
                    wrong.push_back(row);
            }
            return wrong;
        };
        EXPECT_TRUE(PumpUntil([&] { return wrongRows().empty(); }, "every row drawn from its data"));
        for (const int row : wrongRows())
            ADD_FAILURE() << "round " << round << ": row D" << std::hex << first + row << " shows other data";
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OnlineRegister, ::testing::Values("FAKEPLC ZK480RT0", "FAKEPLC ZK480BX1"));

} // namespace
} // namespace korveld::tables::qt
