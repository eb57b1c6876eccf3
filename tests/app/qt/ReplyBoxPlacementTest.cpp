// The boxes the reply chains end with, on screen in the running main window
// against the simulated controller over TCP, offscreen, where the windows'
// frames are known: each comes up over the window the user works in (the
// main frame, the Transfer dialog), centred over it with its own frame, and
// inside the screen, also over a driven run's frame, which has none, at the
// corner of the screen.

#include "support/ControllerSettings.h"
#include "support/LinkRecords.h"
#include "support/LinkTimeout.h"
#include "support/OnlineFinish.h"
#include "support/QtTestApp.h"
#include "app/main/ProgramMain.h"
#include "app/online/COnlineOperation.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "support/state/ProcessState.h"
#include "tools/fakeplc/FakePlc.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testsupport::PumpUntil;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

std::string Rect(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// What a box showed of itself while it was up, and of the window it should
// stand over.
struct Seen {
    std::string text;
    QWindow* belongsTo = nullptr;
    QRect frame;
    QRect inside;
    QWindow* expectedOwner = nullptr;
    QRect ownerFrame;
    QRect screen;
};

class ReplyBoxes : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        (void)testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        configDir_ = testsupport::MakeTempDir("bcfg");
        runtimeDir_ = testsupport::MakeTempDir("brt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        previousPrompt_ = platform::SetPrompt(std::make_unique<platform::QtPrompt>());
        Controller().Close();
        comm::State().Reset();
        RegisterWindowKinds();
        const auto port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        testsupport::StoreLoopbackControllerSettings(port);
    }
    void TearDown() override
    {
        EndApp();
        plc_.Stop();
        platform::SetPrompt(std::move(previousPrompt_));
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        Controller().Close();
        CommandLine() = CommandOptions{};
        comm::State().Reset();
        fs::remove_all(configDir_);
        fs::remove_all(runtimeDir_);
    }
    void EndApp()
    {
        if (app_ && app_->MainFrame() && app_->MainFrame()->GetPlcPort())
            (void)app_->MainFrame()->GetPlcPort()->Disconnect();
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The program started with `args`, connected, the read a driven start
    // makes at its connect over.
    CMfrmKorveld* Start(const std::vector<std::string>& args)
    {
        comm::State().Reset();
        plc_.ClearFaults();
        app_ = std::make_unique<CKorveldApp>();
        if (!app_->InitInstance(args))
            return nullptr;
        CMfrmKorveld* frame = app_->MainFrame();
        frame->OnlineHost().pauseLimit = 0;
        frame->TransferHost().pauseLimit = 0;
        PasswordState() = 3;
        if (!frame->Options().IsDriven())
            frame->Link().OnConnect();
        if (!PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != kPlcKindNone; },
                       "the connection"))
            return nullptr;
        if (frame->Options().IsDriven() &&
            !testsupport::PumpUntilOnlineFinished(frame->Online(), 0, "the driven start's read"))
            return nullptr;
        return frame;
    }
    std::string File(const std::string& name, const Bytes& b)
    {
        const std::string p = runtimeDir_ + "/" + name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return p;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<platform::IPrompt> previousPrompt_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<CKorveldApp> app_;
    fakeplc::FakePlc plc_;
};

TEST_F(ReplyBoxes, EachChainsBoxIsCentredOverTheWindowTheUserWorksInAndOnTheScreen)
{
    const std::string commError = Text(63201);
    // A link table of 20 words, as the table editor saves it: the records low
    // byte first, zero-filled to the file's 33,792 bytes.
    Bytes klk(33792, 0);
    const std::vector<std::uint16_t> records = testsupport::LinkRecordsOfWords(20);
    for (std::size_t i = 0; i < records.size(); ++i) {
        klk[2 * i] = static_cast<std::uint8_t>(records[i]);
        klk[2 * i + 1] = static_cast<std::uint8_t>(records[i] >> 8);
    }
    const std::string linkFile = File("lines.klk", klk);
    // The Transfer dialog while it is up: the window its own boxes belong to.
    QWidget* dialog = nullptr;
    const auto failNext = [this](fakeplc::FaultTarget target) {
        plc_.TargetFaults(target);
        plc_.InjectFault(fakeplc::Fault::EmptyReply, 1);
    };
    struct Row {
        const char* chain;
        std::vector<std::string> args;
        std::function<void(CMfrmKorveld&)> act;
        std::string text;
        bool overTheDialog = false;
    };
    const Row rows[] = {
        // The finish deferred to the end of the progress window.
        {"the online read of a link table area that holds none",
         {},
         [&](CMfrmKorveld& f) {
             ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, Bytes(33792, 0xA5)));
             EXPECT_TRUE(f.RunCommand(res::cmd::kToolLinkTable));
         },
         "Data error."},
        // Reported once the Transfer dialog and the frame's write are over.
        {"File > Transfer of a link table",
         {},
         [&](CMfrmKorveld& f) {
             f.TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
                 dlg.Model().SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, linkFile);
                 QTimer::singleShot(0, &dlg, [&dlg] { dlg.OkButton()->click(); });
                 return dlg.RunModal();
             };
             EXPECT_TRUE(f.RunCommand(res::cmd::kFileTransfer));
         },
         "Transferred file."},
        // OK without a file: the dialog's own box, over the dialog.
        {"the Transfer dialog's own box",
         {},
         [&](CMfrmKorveld& f) {
             f.TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
                 dialog = &dlg;
                 QTimer::singleShot(0, &dlg, [&dlg] {
                     dlg.OkButton()->click();
                     // Then Esc, once the box is answered.
                     static_cast<QDialog&>(dlg).reject();
                 });
                 const int code = dlg.RunModal();
                 dialog = nullptr;
                 return code;
             };
             EXPECT_TRUE(f.RunCommand(res::cmd::kFileTransfer));
         },
         Text(63327), true},
        {"a monitor's read",
         {},
         [&](CMfrmKorveld& f) {
             failNext({.command = 0x21});
             EXPECT_TRUE(f.RunCommand(res::cmd::kToolPlcCalendar));
         },
         commError},
        {"a table window's online read",
         {},
         [&](CMfrmKorveld& f) {
             failNext({.command = 0x01, .area = 0});
             EXPECT_TRUE(f.RunCommand(res::cmd::kToolRegister));
         },
         commError},
        {"the frame's status poll", {}, [&](CMfrmKorveld&) { failNext({.command = 0x09}); }, commError},
        // The driven frame has no frame of its own, and it is narrower than
        // the box, at the screen's left edge.
        {"the status poll of a driven run's frame at the corner of the screen",
         {"/MD:1", "/PX:0", "/PY:0", "/CX:300", "/CY:80"},
         [&](CMfrmKorveld&) { failNext({.command = 0x09}); },
         commError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chain);
        CMfrmKorveld* frame = Start(row.args);
        ASSERT_NE(frame, nullptr);
        std::vector<Seen> seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr)
                return;
            QWidget* owner = row.overTheDialog && dialog != nullptr ? dialog : frame;
            seen.push_back({box->text().toStdString(), box->windowHandle()->transientParent(), box->frameGeometry(),
                            box->geometry(), owner->windowHandle(), owner->frameGeometry(),
                            owner->screen()->availableGeometry()});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        watch.start(5);
        row.act(*frame);
        // Seen from this loop, the handler that showed the box has returned.
        const bool came = static_cast<bool>(PumpUntil([&] { return !seen.empty(); }, "the chain's box"));
        watch.stop();
        frame->TransferHost().runTransferDialog = nullptr;
        EndApp();
        ASSERT_TRUE(came);
        const Seen& s = seen.front();
        EXPECT_EQ(s.text, row.text);
        EXPECT_EQ(s.belongsTo, s.expectedOwner) << "it belongs to the window the user works in";
        // Centred over that window, moved no further than the screen's edge needs.
        QRect expected(QPoint(0, 0), s.frame.size());
        expected.moveCenter(s.ownerFrame.center());
        expected.moveLeft(std::max(s.screen.left(), std::min(expected.left(), s.screen.right() + 1 - expected.width())));
        expected.moveTop(std::max(s.screen.top(), std::min(expected.top(), s.screen.bottom() + 1 - expected.height())));
        EXPECT_LE((s.frame.topLeft() - expected.topLeft()).manhattanLength(), 1)
            << "box " << Rect(s.frame) << " (inside " << Rect(s.inside) << "), over " << Rect(s.ownerFrame)
            << ", wanted " << Rect(expected);
        EXPECT_TRUE(s.screen.contains(s.frame)) << "box " << Rect(s.frame) << " on " << Rect(s.screen);
        EXPECT_LT(s.frame.top(), s.inside.top()) << "its caption is part of its frame";
    }
}

} // namespace
} // namespace korveld::app
