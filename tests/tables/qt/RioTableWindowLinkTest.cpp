// The remote I/O table window in the running shell, offscreen and in
// process, against the simulated controller over TCP: F11 reads the
// controller's table into "Remote io table [online]", an edit made with the
// keys and the input dialog is written back as exactly one write frame,
// File > Verify compares a saved file, and a table with I/O register words
// is refused for a controller of a kind below 7 on the online write and on
// the Transfer dialog's write. Tables go on the wire as 128 words, high
// byte first: per channel IN code, IN count, OUT code, OUT count.

#include "support/ControllerSettings.h"
#include "support/LinkTimeout.h"
#include "support/OnlineFinish.h"
#include "support/QtTestApp.h"
#include "app/online/COnlineOperation.h"
#include "app/online/OnlineStrings.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/CommandOptions.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/transfer/FrameTransferStrings.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/RioTableWindows.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using app::CMfrmKorveld;

using testsupport::PumpFor;
using testsupport::PumpPosted;
using testsupport::PumpUntil;
using testsupport::PumpUntilOnlineFinished;

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Runs `act` on the next modal dialog of type D once it is up.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    // Only the pending timer holds the poll, so it goes once it has run.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [act, weak] {
        auto self = weak.lock();
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            act(*d);
            return;
        }
        QTimer::singleShot(5, [self] { (*self)(); });
    };
    QTimer::singleShot(5, [poll] { (*poll)(); });
}

// 32 records of {IN code, IN count, OUT code, OUT count}, each word high byte first.
Bytes Wire(const std::vector<std::array<std::uint16_t, 4>>& records)
{
    Bytes b(256, 0);
    for (std::size_t ch = 0; ch < records.size(); ++ch)
        for (std::size_t f = 0; f < 4; ++f) {
            b[ch * 8 + f * 2] = static_cast<std::uint8_t>(records[ch][f] >> 8);
            b[ch * 8 + f * 2 + 1] = static_cast<std::uint8_t>(records[ch][f]);
        }
    return b;
}

Bytes Swapped(Bytes b)
{
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        std::swap(b[i], b[i + 1]);
    return b;
}

class RioLink : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        configDir_ = testsupport::MakeTempDir("riocfg");
        runtimeDir_ = testsupport::MakeTempDir("riort");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        app::Controller().Close();
        comm::State().Reset();
        RegisterRioTableTemplates();
        RegisterRioTableOnlineOpeners();
    }
    void TearDown() override
    {
        if (app_ && app_->MainFrame()) {
            for (QMdiSubWindow* sub : app_->MainFrame()->MdiArea()->subWindowList())
                if (auto* child = qobject_cast<app::CChildFrame*>(sub))
                    child->CloseAnswered();
            QCoreApplication::processEvents();
            if (app_->MainFrame()->GetPlcPort())
                (void)app_->MainFrame()->GetPlcPort()->Disconnect();
        }
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        if (plc_)
            plc_->Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        app::Controller().Close();
        app::CommandLine() = app::CommandOptions{};
        comm::State().Reset();
        fs::remove_all(configDir_);
        fs::remove_all(runtimeDir_);
    }
    CMfrmKorveld* StartConnected(const char* model, const Bytes& table)
    {
        fakeplc::PlcOptions options;
        options.identification = fakeplc::IdentificationForModel(model).value();
        plc_ = std::make_unique<fakeplc::FakePlc>(options);
        plc_->WithModel([&](fakeplc::PlcModel& m) { std::copy(table.begin(), table.end(), m.RemoteIoTable().begin()); });
        const std::uint16_t port = plc_->StartTcp();
        if (port == 0)
            return nullptr;
        testsupport::StoreLoopbackControllerSettings(port);
        app_ = std::make_unique<app::CKorveldApp>();
        if (!app_->InitInstance({}))
            return nullptr;
        CMfrmKorveld* frame = app_->MainFrame();
        frame->OnlineHost().pauseLimit = 0;
        app::PasswordState() = 3;
        frame->Link().OnConnect();
        if (!PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != app::kPlcKindNone; }))
            return nullptr;
        return frame;
    }
    // The frames the controller was sent, the status polls left out.
    std::vector<Bytes> Sent()
    {
        std::vector<Bytes> sent;
        for (const auto& e : plc_->Trace())
            if (!e.frame.empty() && e.frame[0] != 0x09)
                sent.push_back(e.frame);
        return sent;
    }
    CDocRioTableEditor* ReadOnline(CMfrmKorveld* frame, QMdiSubWindow*& sub)
    {
        const auto runs = frame->Online().Finishes();
        if (!frame->RunCommand(res::cmd::kToolRioTable))
            return nullptr;
        CDocRioTableEditor* doc = nullptr;
        auto find = [&] {
            for (QMdiSubWindow* s : frame->MdiArea()->subWindowList())
                if (auto* child = qobject_cast<app::CChildFrame*>(s))
                    if ((doc = dynamic_cast<CDocRioTableEditor*>(child->Document())) != nullptr) {
                        sub = s;
                        return true;
                    }
            return false;
        };
        if (!PumpUntilOnlineFinished(frame->Online(), runs, "the read of the remote I/O table") || !find())
            return nullptr;
        return doc;
    }
    Bytes ControllerTable()
    {
        Bytes b;
        plc_->WithModel([&](fakeplc::PlcModel& m) { b.assign(m.RemoteIoTable().begin(), m.RemoteIoTable().end()); });
        return b;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::unique_ptr<fakeplc::FakePlc> plc_;
};

// ch 00 IN X10W x4, ch 10 IN X27W x3, ch 1F OUT O00W x2.
std::vector<std::array<std::uint16_t, 4>> Records()
{
    std::vector<std::array<std::uint16_t, 4>> r(32, {0, 0, 0, 0});
    r[0x00] = {0x3010, 4, 0, 0};
    r[0x10] = {0x302E, 3, 0, 0};
    r[0x1F] = {0, 0, 0x3600, 2};
    return r;
}

TEST_F(RioLink, TheTableIsReadEditedWrittenAndVerified)
{
    CMfrmKorveld* frame = StartConnected("rqx42", Wire(Records()));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPlcKind(), 7);
    frame->ToolBarWanted(147) = 1;
    platform::ScopedScriptedPrompt prompt;

    // F11 with no online window: the controller's table in a new one.
    // The connect's own exchanges are over.
    ASSERT_TRUE(PumpUntil([&] {
        const auto& requests = frame->Link().Slots();
        return frame->Link().StatusRepliesDone() >= 1 &&
               std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r == nullptr; });
    }));
    plc_->ClearTrace();
    QMdiSubWindow* sub = nullptr;
    CDocRioTableEditor* doc = ReadOnline(frame, sub);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x22, 0x00, 0x00}}));
    EXPECT_EQ(sub->windowTitle().toStdString(), "Remote io table [online]");
    EXPECT_TRUE(doc->IsOnline());
    EXPECT_EQ(app::Online().rioTableDoc, doc);
    EXPECT_TRUE(frame->IsToolBarVisible(147));
    CViewRioTableEditor* view = doc->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Grid().TextMatrix(1, 1), "X10W~X13W");
    EXPECT_EQ(view->Grid().TextMatrix(1, 7), "X27W~X31W");
    EXPECT_EQ(view->Grid().TextMatrix(16, 9), "O00W~O01W");
    // A second F11 brings the window to the front without reading again.
    plc_->ClearTrace();
    auto runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(res::cmd::kToolRioTable));
    PumpFor(100); // a read that must not come
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(frame->Online().Finishes(), runs);

    // The edit: Down to channel 01, Enter, OUT 20 with 2 words.
    platform::CGridCtrl& grid = view->Grid();
    grid.setFocus();
    Key(&grid, Qt::Key_Down);
    PumpPosted();
    ASSERT_EQ(grid.Row(), 2);
    WhenModal<CDlgRioInputData>([](CDlgRioInputData& d) {
        Type(d.findChild<QLineEdit*>(QStringLiteral("edit1188")), QStringLiteral("20"));
        Type(d.findChild<QLineEdit*>(QStringLiteral("edit1189")), QStringLiteral("2"));
        Key(&d, Qt::Key_Return);
    });
    Key(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(2, 3), "Y20W~Y21W");
    EXPECT_TRUE(doc->IsModified());

    // Ctrl+W, Yes: one write frame with the edited table, high byte first.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    plc_->ClearTrace();
    runs = frame->Online().Finishes();
    Key(&grid, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the write of the remote I/O table"));
    ASSERT_GE(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown().front().stringId, str::kRioWriteToPlc);
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdNo);
    auto edited = Records();
    edited[0x01] = {0, 0, 0x3020, 2};
    Bytes write = {0x23, 0x01, 0x00};
    const Bytes data = Wire(edited);
    write.insert(write.end(), data.begin(), data.end());
    EXPECT_EQ(Sent(), std::vector<Bytes>{write});
    EXPECT_EQ(ControllerTable(), data);
    EXPECT_FALSE(doc->IsModified()) << "written";

    // Saved as a .rio: the same table low byte first; the window stays the controller's.
    const std::string saved = runtimeDir_ + "/online.rio";
    doc->chooseSaveFile = [&](const std::string& proposed) -> std::optional<std::string> {
        EXPECT_EQ(proposed, "Remote io table [online].rio");
        return saved;
    };
    ASSERT_TRUE(doc->OnFileSaveAs());
    Bytes file;
    {
        std::ifstream in(saved, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(file, Swapped(data));
    EXPECT_EQ(sub->windowTitle().toStdString(), "Remote io table [online]");
    EXPECT_TRUE(doc->IsOnline());

    // File > Verify of the saved file, then of the file with one byte changed.
    frame->TransferHost().runVerifyDialog = [&](const std::string&) -> std::optional<std::string> { return saved; };
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        if (changed) {
            file[8 * 0x10 + 2] ^= 0x01;
            std::ofstream(saved, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        }
        prompt->Clear();
        runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileVerify));
        ASSERT_TRUE(PumpUntil([&] {
            return frame->Online().Finishes() > runs && !prompt->Shown().empty() && !frame->Online().IsBusy();
        }, "the verify's read and its box"));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{changed ? app::kIdsRioDiffers : app::kIdsVerified});
    }

    // Reload asks (No the default), reads again and the stale window goes.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    QPointer<QMdiSubWindow> guard(sub);
    plc_->ClearTrace();
    runs = frame->Online().Finishes();
    Key(&grid, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the reload"));
    ASSERT_TRUE(PumpUntil([&] { return guard.isNull(); }, "the stale window gone"));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioReload});
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x22, 0x00, 0x00}}));
    ASSERT_TRUE(PumpUntil([&] { return app::Online().rioTableDoc != nullptr; }));

    // Closing a modified online window asks to write (Cancel the default);
    // Yes writes the table and the window goes once it is written.
    QMdiSubWindow* again = nullptr;
    for (QMdiSubWindow* s : frame->MdiArea()->subWindowList())
        if (auto* child = qobject_cast<app::CChildFrame*>(s); child != nullptr && child->Document() != nullptr)
            if ((doc = dynamic_cast<CDocRioTableEditor*>(child->Document())) != nullptr)
                again = s;
    ASSERT_NE(again, nullptr);
    frame->MdiArea()->setActiveSubWindow(again);
    platform::CGridCtrl& grid2 = doc->View()->Grid();
    grid2.SetRow(1);
    grid2.SetCol(0);
    Key(&grid2, Qt::Key_Delete, Qt::ControlModifier); // channel 00 emptied
    ASSERT_TRUE(doc->IsModified());
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    plc_->ClearTrace();
    QPointer<QMdiSubWindow> closing(again);
    const auto closeRuns = frame->Online().Finishes();
    again->close();
    ASSERT_TRUE(PumpUntil([&] { return closing.isNull() && frame->Online().Finishes() > closeRuns; },
                          "the window gone with its write"));
    ASSERT_GE(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].stringId, str::kRioWriteToPlc);
    EXPECT_EQ(prompt->Shown()[0].defaultResult, platform::kIdCancel);
    edited[0x00] = {0, 0, 0, 0};
    EXPECT_EQ(ControllerTable(), Wire(edited));
    EXPECT_EQ(app::Online().rioTableDoc, nullptr) << "the online document is gone with its window";
}

TEST_F(RioLink, AWriteTheControllerRefusesOnCloseLeavesTheEditsMarked)
{
    CMfrmKorveld* frame = StartConnected("rqx42", Wire(Records()));
    ASSERT_NE(frame, nullptr);
    platform::ScopedScriptedPrompt prompt;
    QMdiSubWindow* sub = nullptr;
    CDocRioTableEditor* doc = ReadOnline(frame, sub);
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl& grid = doc->View()->Grid();
    grid.setFocus();
    grid.SetRow(1);
    grid.SetCol(0);
    Key(&grid, Qt::Key_Delete, Qt::ControlModifier); // channel 00 emptied
    ASSERT_TRUE(doc->IsModified());

    // Yes to the write, the controller refuses it, No to closing anyway.
    // (The refusal is the write's: a status poll on its way passes.)
    plc_->TargetFaults({.notCommand = 0x09});
    plc_->InjectFault(fakeplc::Fault::Refuse, 1);
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    prompt->Answer(platform::kIdNo);
    QPointer<QMdiSubWindow> guard(sub);
    auto runs = frame->Online().Finishes();
    sub->close();
    // The refused write's finish asks whether to close anyway.
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the refused write"));
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kRioWriteToPlc, app::kIdsCannotWriteClose}));
    ASSERT_FALSE(guard.isNull()) << "the window stays";
    EXPECT_TRUE(doc->IsModified()) << "the edits are not the controller's";

    // The next close asks again; No lets the window go unwritten.
    prompt->Clear();
    prompt->Answer(platform::kIdNo);
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioWriteToPlc});
}

TEST_F(RioLink, ATableWithIoWordsIsRefusedForAControllerBelowKind7OnBothPaths)
{
    CMfrmKorveld* frame = StartConnected("rqx40", Wire(Records()));
    ASSERT_NE(frame, nullptr);
    ASSERT_LT(frame->GetPlcKind(), 7);
    platform::ScopedScriptedPrompt prompt;

    // Online: the controller's own table holds O00W (code 0x3600); writing it back is refused.
    QMdiSubWindow* sub = nullptr;
    CDocRioTableEditor* doc = ReadOnline(frame, sub);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->View()->Grid().TextMatrix(16, 9), "O00W~O01W");
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    plc_->ClearTrace();
    auto runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(32856u));
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the refused write"));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kRioWriteToPlc, app::kIdsRioNotForPlc}));
    EXPECT_TRUE(Sent().empty()) << "no write frame";
    EXPECT_EQ(ControllerTable(), Wire(Records()));
    // A running controller is not asked to stop for a table it cannot take.
    plc_->WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    prompt->Answer(platform::kIdYes);
    plc_->ClearTrace();
    runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(32856u));
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the refused write"));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kRioWriteToPlc, app::kIdsRioNotForPlc}));
    EXPECT_TRUE(Sent().empty()) << "neither a STOP nor a write frame";
    bool running = false;
    plc_->WithModel([&](fakeplc::PlcModel& m) { running = m.IsRunning(); });
    EXPECT_TRUE(running);
    EXPECT_EQ(ControllerTable(), Wire(Records()));
    plc_->WithModel([](fakeplc::PlcModel& m) { m.SetRunning(false); });
    // Nor can the input dialog offer I/O registers for this controller.
    bool ioEnabled = true;
    WhenModal<CDlgRioInputData>([&](CDlgRioInputData& d) {
        ioEnabled = d.findChild<QWidget*>(QStringLiteral("radio1630"))->isEnabled();
        d.reject();
    });
    doc->View()->OnEditInputData();
    EXPECT_FALSE(ioEnabled);

    // The Transfer dialog from a file window: the same table refused the same way.
    const std::string path = runtimeDir_ + "/plant.rio";
    {
        const Bytes file = Swapped(Wire(Records()));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    }
    auto* fileDoc = dynamic_cast<CDocRioTableEditor*>(app_->OpenFile(path));
    ASSERT_NE(fileDoc, nullptr);
    // The window opened is the active one, and stays so once the online
    // window's late refocus after its read has come and gone.
    const auto fileWindowActive = [&] {
        auto* active = qobject_cast<app::CChildFrame*>(frame->MdiArea()->activeSubWindow());
        return active != nullptr && active->Document() == fileDoc;
    };
    ASSERT_TRUE(PumpUntil(fileWindowActive, "the file window active"));
    ASSERT_TRUE(testsupport::PumpUntilRefocusIsOver());
    ASSERT_TRUE(fileWindowActive());
    int shownCode = -1;
    frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        EXPECT_EQ(dlg.Model().Path(), path);
        dlg.InitDialog();
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.OnTransfer(); });
        // Left up only if it went wrong: closed at the hang guard.
        QTimer::singleShot(testsupport::kHangGuardMs, &dlg, [&dlg] { dlg.done(2); });
        shownCode = dlg.exec();
        return shownCode;
    };
    prompt->Clear();
    plc_->ClearTrace();
    EXPECT_TRUE(frame->RunCommand(32855u));
    const auto refused = [&] {
        const auto ids = prompt->ShownIds();
        return std::find(ids.begin(), ids.end(), 63340u) != ids.end();
    };
    ASSERT_TRUE(PumpUntil([&] { return shownCode != -1 && !frame->Online().IsBusy() && refused(); },
                          "the Transfer dialog's end and its refusal"));
    const auto ids = prompt->ShownIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 63340u), ids.end()) << "Cannot transfer as data not intended ...";
    for (const Bytes& f : Sent())
        EXPECT_NE(f[0], 0x23) << "no write frame";
    EXPECT_EQ(ControllerTable(), Wire(Records()));
    frame->TransferHost().runTransferDialog = {};
}

} // namespace
} // namespace korveld::tables::qt
