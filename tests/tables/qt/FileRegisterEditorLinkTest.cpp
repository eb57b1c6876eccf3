// The online file register window against the simulated controller over TCP:
// Tool > File register editor opens one window whose read cycle reads only the
// visible rows of memory area 4, a word changed in the controller shows within
// a cycle, Set, Reset and Change data send their frames and change the
// controller's memory, and a controller that goes away ends the cycle with
// one error box and a window that still answers.

#include "support/LinkTimeout.h"
#include "ReadCycles.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"

#include "app/TableEditorServices.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/CCommThread.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "tables/FileRegisterPrint.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/FileRegisterImage.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QContextMenuEvent>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <filesystem>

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

// Every frame of the trace with the command byte.
std::vector<Bytes> Frames(const fakeplc::FakePlc& plc, std::uint8_t command)
{
    std::vector<Bytes> out;
    for (const auto& e : plc.Trace())
        if (!e.frame.empty() && e.frame[0] == command)
            out.push_back(e.frame);
    return out;
}

std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
}

class OnlineFileRegister : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("frgonl");
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        comm::State().Reset();
        GlobalFileRegisterImage().fill(0);
        RegisterFileRegisterEditorTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        frame_->resize(1000, 800);
        frame_->show();

        const std::uint16_t port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = port;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        app::Settings().CheckForceSetReset = 1;
        app::PasswordState() = 3;
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != app::kPlcKindNone;
        })) << "connected and identified";
    }
    void TearDown() override
    {
        CDlgChangeData::Runner() = {};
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

    CViewFileRegisterEditor* OpenOnline()
    {
        // Pressed twice before the first read's reply: one window.
        EXPECT_TRUE(frame_->RunCommand(res::cmd::kToolFileRegister));
        EXPECT_TRUE(frame_->RunCommand(res::cmd::kToolFileRegister));
        QCoreApplication::processEvents();
        EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 1);
        auto* doc = dynamic_cast<CDocFileRegisterEditor*>(app::Online().fileRegisterDoc);
        if (doc == nullptr)
            return nullptr;
        QMdiSubWindow* sub = frame_->MdiArea()->subWindowList().front();
        EXPECT_EQ(sub->windowTitle().toStdString(), "File register data [online]");
        QCoreApplication::processEvents();
        return doc->View();
    }

    // The reads of the cycles that began after `change`, from `first` (the
    // first read of the first of them) on: the cycle running when the change
    // came only finishes its own range. Waits for `cycles` of them to be
    // over, by the window's count of cycles begun.
    std::vector<Read> CyclesAfter(CViewFileRegisterEditor* view, const std::function<void()>& change, Read first,
                                  int cycles)
    {
        const test::Around reads = test::ReadsAround(plc_, *view, change, first, cycles);
        EXPECT_LE(reads.before.size(), 2u) << "the rest of the cycle the change came in";
        return reads.after;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    app::CMfrmKorveld* frame_ = nullptr;
    fakeplc::FakePlc plc_;
    std::string dir_;
};

TEST_F(OnlineFileRegister, ReadsTheVisibleRowsAndShowsTheControllersChanges)
{
    platform::ScopedScriptedPrompt prompt;
    // Word 0 = 1234H in the controller.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::FileRegister, 0, Bytes{0x12, 0x34}));
    CViewFileRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Doc().IsOnline());
    EXPECT_EQ(&view->Doc().Image(), &GlobalFileRegisterImage());
    ASSERT_TRUE(PumpUntil([] { return GlobalFileRegisterImage()[0] == 0x12 && GlobalFileRegisterImage()[1] == 0x34; }));

    // A 30-row page at the top reads 62 bytes from 0.
    auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(sub, nullptr);
    auto reads = CyclesAfter(view, [&] {
        sub->resize(sub->width(), sub->height() - view->viewport()->height() + 31 * view->LineHeight() + 2);
        QCoreApplication::processEvents();
    }, Read{0, 62, 4}, 3);
    ASSERT_EQ(view->RowsPerPage(), 30);
    ASSERT_GE(reads.size(), 3u);
    for (const Read& r : reads) {
        EXPECT_EQ(r.area, 4);
        EXPECT_EQ(r.address, 0);
        EXPECT_EQ(r.count, 62);
    }

    // Scrolled to the end: 60 bytes, no extra word.
    reads = CyclesAfter(view, [&] {
        SendKey(view, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }, Read{2 * (32768 - 30), 60, 4}, 3);
    EXPECT_EQ(view->CursorRow(), 32767);
    EXPECT_EQ(view->CursorColumn(), 19);
    ASSERT_GE(reads.size(), 3u);
    for (const Read& r : reads) {
        EXPECT_EQ(r.address, 2 * (32768 - 30));
        EXPECT_EQ(r.count, 60);
    }
    // The controller's last word changes: the row shows it within a cycle.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::FileRegister, 0xFFFE, Bytes{0xBE, 0xEF}));
    ASSERT_TRUE(PumpUntil([] { return GlobalFileRegisterImage()[0xFFFE] == 0xBE; }));
    const int begun = view->CyclesBegun();
    ASSERT_TRUE(PumpUntil([&] { return view->CyclesBegun() > begun + 1; }, "a cycle that drew the change"));
    view->viewport()->grab().toImage().save(QString::fromStdString(Artefact("file_register_online_end.png")));
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_F(OnlineFileRegister, SetResetAndChangeDataSendTheirFramesAndChangeTheController)
{
    platform::ScopedScriptedPrompt prompt;
    CViewFileRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->ReadsSent() > 2; }));

    // Bit 3 of word 0x100 is column 12: set bit 3 of byte 0x201.
    view->SetCursor(12, 0x100);
    plc_.ClearTrace();
    prompt->Answer(platform::kIdYes);
    ASSERT_TRUE(view->CanSetReset());
    int written = view->WriteRepliesDone();
    SendKey(view, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(view->HasWriteRequest());
    SendKey(view, Qt::Key_Space); // a second press while the first is pending sends nothing
    ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
    ASSERT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{65240})) << "\"Force-set. OK?\" once";
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdNo);
    auto sets = Frames(plc_, 0x07);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], (Bytes{0x07, 0x00, 0x04, 0x02, 0x01, 0x58, 0x04}));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::FileRegister, 0x201, 1), Bytes{0x08});
    EXPECT_EQ(frame_->GetStatusText(0), "Changed set/reset.");

    // Answering No sends nothing; with the question switched off Reset goes at once.
    prompt->Clear();
    plc_.ClearTrace();
    prompt->Answer(platform::kIdNo);
    view->OnEditReset();
    EXPECT_FALSE(view->HasWriteRequest());
    app::Settings().CheckForceSetReset = 0;
    written = view->WriteRepliesDone();
    view->OnEditReset();
    ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
    sets = Frames(plc_, 0x07);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], (Bytes{0x07, 0x00, 0x04, 0x02, 0x01, 0x18, 0x04}));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::FileRegister, 0x201, 1), Bytes{0x00});

    // Change data of dcH, dcL and dcW of word 5 (bytes 10 and 11).
    std::string typed;
    CDlgChangeData::Runner() = [&](CDlgChangeData& dlg) {
        dlg.Edit()->setText(QString::fromStdString(typed));
        dlg.accept();
        return dlg.result();
    };
    struct Change {
        int column;
        const char* text;
        Bytes frame;
        Bytes memory;
    } changes[] = {
        {16, "171", {0x06, 0x00, 0x04, 0x00, 0x0A, 0xAB, 0x04}, {0xAB, 0x00}},
        {17, "-1", {0x06, 0x00, 0x04, 0x00, 0x0B, 0xFF, 0x04}, {0xAB, 0xFF}},
        {18, "4660", {0x06, 0x00, 0x07, 0x00, 0x0A, 0x12, 0x00, 0x0B, 0x34, 0x04}, {0x12, 0x34}},
        {19, "BEEF", {0x06, 0x00, 0x07, 0x00, 0x0A, 0xBE, 0x00, 0x0B, 0xEF, 0x04}, {0xBE, 0xEF}},
    };
    for (const Change& c : changes) {
        plc_.ClearTrace();
        view->SetCursor(c.column, 5);
        typed = c.text;
        ASSERT_TRUE(view->CanChangeData());
        EXPECT_FALSE(view->CanSetReset());
        written = view->WriteRepliesDone();
        SendKey(view, Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
        const auto writes = Frames(plc_, 0x06);
        ASSERT_EQ(writes.size(), 1u) << c.text;
        EXPECT_EQ(writes[0], c.frame) << c.text;
        EXPECT_EQ(plc_.ReadArea(fakeplc::Area::FileRegister, 10, 2), c.memory) << c.text;
    }
    EXPECT_EQ(frame_->GetStatusText(0), "Changed data.");

    // A refused write: the status pane and the box say so. (The refusal is
    // the write's; the read cycle and the status poll go on.)
    prompt->Clear();
    plc_.TargetFaults({.command = 0x06});
    plc_.InjectFault(fakeplc::Fault::Refuse, 1, 1);
    view->SetCursor(18, 5);
    typed = "1";
    written = view->WriteRepliesDone();
    view->OnEditChangeData();
    ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{65246}));
    EXPECT_EQ(frame_->GetStatusText(0), "Data change failed.");
    plc_.TargetFaults({});

    // A reply without its status byte is never read past its length: it is
    // not reported as done. (The fault is the set's: the read cycle and the
    // status poll go on.)
    prompt->Clear();
    frame_->SetStatusIdle();
    plc_.TargetFaults({.command = 0x07});
    plc_.InjectFault(fakeplc::Fault::EmptyReply, 1);
    view->SetCursor(3, 7);
    written = view->WriteRepliesDone();
    view->OnEditSet();
    ASSERT_TRUE(PumpUntil([&] { return view->WriteRepliesDone() > written; }));
    EXPECT_NE(frame_->GetStatusText(0), "Changed set/reset.");
    EXPECT_EQ(prompt->Shown().size(), 1u) << "the refusal or the communication error, once";
    plc_.TargetFaults({});
}

TEST_F(OnlineFileRegister, AControllerThatGoesAwayEndsTheCycleWithOneError)
{
    platform::ScopedScriptedPrompt prompt;
    CViewFileRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->ReadsSent() > 3; }));
    const int going = view->CyclesStopped();
    plc_.Stop();
    ASSERT_TRUE(PumpUntil([&] { return view->CyclesStopped() > going; })) << "the cycle stopped";
    // Reads and boxes that must not come.
    PumpFor(1500);
    const int stopped = view->ReadsSent();
    PumpFor(500);
    EXPECT_LE(view->ReadsSent(), stopped + 1);
    EXPECT_LE(prompt->Shown().size(), 1u) << "at most the one communication error box";
    // The window still answers.
    const int row = view->CursorRow();
    SendKey(view, Qt::Key_Down);
    EXPECT_EQ(view->CursorRow(), row + 1);
    frame_->MdiArea()->closeAllSubWindows();
    EXPECT_TRUE(PumpUntil([] { return app::Online().fileRegisterDoc == nullptr; }));
}


// A new connection restarts the window's cycle at once, not with the first
// status poll after it.
TEST_F(OnlineFileRegister, ConnectingRestartsTheCycleBeforeTheFirstStatusPoll)
{
    platform::ScopedScriptedPrompt prompt;
    CViewFileRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->ReadsSent() > 2; }));
    const int going = view->CyclesStopped();
    frame_->Link().OnDisconnect();
    ASSERT_TRUE(PumpUntil([&] { return !frame_->Link().IsConnected() && view->CyclesStopped() > going; }));
    plc_.ClearTrace();
    frame_->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().IsConnected() && !Frames(plc_, 0x09).empty(); }));
    std::size_t firstRead = SIZE_MAX, firstStatus = SIZE_MAX;
    const auto trace = plc_.Trace();
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const Bytes& f = trace[i].frame;
        if (f.size() == 8 && f[0] == 0x01 && f[7] == 4 && firstRead == SIZE_MAX)
            firstRead = i; // a file register read, memory area 4
        if (!f.empty() && f[0] == 0x09 && firstStatus == SIZE_MAX)
            firstStatus = i;
    }
    EXPECT_LT(firstRead, firstStatus);
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_F(OnlineFileRegister, AWindowTooTallForOneReplyReadsInPiecesThatFit)
{
    platform::ScopedScriptedPrompt prompt;
    frame_->resize(1000, 8000);
    CViewFileRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(sub, nullptr);
    // 300 rows and one word: 602 bytes, more than one reply holds: 420 and 182.
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::FileRegister, 500, Bytes{0xCA, 0xFE}));
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::FileRegister, 600, Bytes{0x5A}));
    const auto reads = CyclesAfter(view, [&] {
        sub->resize(sub->width(), sub->height() - view->viewport()->height() + 301 * view->LineHeight() + 2);
        QCoreApplication::processEvents();
    }, Read{0, 420, 4}, 3);
    ASSERT_EQ(view->RowsPerPage(), 300);
    ASSERT_GE(reads.size(), 6u);
    for (const Read& r : reads) {
        EXPECT_LE(r.count, 420);
        EXPECT_TRUE((r.address == 0 && r.count == 420) || (r.address == 420 && r.count == 182))
            << r.address << "+" << r.count;
    }
    ASSERT_TRUE(PumpUntil([] { return GlobalFileRegisterImage()[500] == 0xCA && GlobalFileRegisterImage()[501] == 0xFE &&
                                  GlobalFileRegisterImage()[600] == 0x5A; }));
    EXPECT_TRUE(prompt->Shown().empty());
}


TEST_F(OnlineFileRegister, PrintReadsThroughTheTransferDialogAndThePopUpFollowsTheCursor)
{
    platform::ScopedScriptedPrompt prompt;
    CViewFileRegisterEditor* view = OpenOnline();
    ASSERT_NE(view, nullptr);
    GetFileRegisterPrintRange() = {1, "3", "5"};
    struct Seen {
        bool called = false;
        int direction = -1, area = -1;
    } seen;
    int answer = 2;
    frame_->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        seen = {true, dlg.Model().Direction(), dlg.Model().Area()};
        return answer;
    };
    // Cancel prints nothing and says nothing.
    ASSERT_TRUE(frame_->RunCommand(57607));
    EXPECT_TRUE(seen.called);
    EXPECT_TRUE(prompt->Shown().empty());
    // A read that did not complete: the status pane and the message.
    answer = 3;
    ASSERT_TRUE(frame_->RunCommand(57607));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64780});
    EXPECT_EQ(frame_->GetStatusText(0), "Transferred file.");
    // Transfer of the online window: PLC -> WIN of the file registers, no file.
    seen = {};
    answer = 2;
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kFileTransfer));
    EXPECT_EQ(seen.direction, comm::kPlcToWin);
    EXPECT_EQ(seen.area, comm::kAreaFileRegister);
    frame_->TransferHost().runTransferDialog = {};
    GetFileRegisterPrintRange() = {};

    // The pop-up on dcW: Set, Reset and Set/Reset greyed, Change data and Transfer enabled.
    std::vector<std::pair<std::string, bool>> items;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    items.emplace_back(a->text().section(QLatin1Char('\t'), 0, 0).toStdString(), a->isEnabled());
            menu->close();
        }
    });
    const QPoint at(52 * view->CharWidth(), 3 * view->LineHeight() + 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &e);
    EXPECT_EQ(view->CursorColumn(), 18);
    EXPECT_EQ(view->CursorRow(), 2);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"&Set", false}, {"&Reset", false}, {"Set/Reset", false}, {"&Change data...", true}, {"&Transfer...", true}};
    EXPECT_EQ(items, expected);
}

} // namespace
} // namespace korveld::tables::qt
