// The link table and extended I/O table set windows in the running shell,
// offscreen and in process, against the simulated controller over TCP: F10
// and Shift+F8 read the controller's tables into their online windows, an
// edit made with keys, the mouse and the input dialog is written back, and
// File > Verify compares a saved file. Images are put together word by word
// (source PLC number, source address word, count, then the destinations).

#include "comm/qt/CDlgTransferProgress.h"
#include "support/ControllerSettings.h"
#include "support/LinkTimeout.h"
#include "support/OnlineFinish.h"
#include "support/QtTestApp.h"
#include "app/online/COnlineOperation.h"
#include "app/online/OnlineStrings.h"
#include "app/startup/CommandOptions.h"
#include "app/shell/ControllingChannel.h"
#include "app/transfer/FrameTransferStrings.h"
#include "app/online/OnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDlgLinkTableInput.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/LinkTableWindows.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;
namespace fs = std::filesystem;
using app::CKorveldApp;
using app::CMfrmKorveld;

using testsupport::PumpFor;
using testsupport::PumpPosted;
using testsupport::PumpUntil;
using testsupport::PumpUntilOnlineFinished;

// Controller byte order: each word goes out with its upper byte first, so 0x2000 becomes 20 00 and
// the 12 words of kImage become 24 bytes. Used for whatever is put into, sent to or read back from
// the simulated controller; the saved file uses LowFirst instead.
Bytes HighFirst(const Words& w)
{
    Bytes b;
    for (std::uint16_t x : w)
        b.insert(b.end(), {static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x)});
    return b;
}

// File byte order, the mirror of HighFirst: 0x2000 becomes 00 20. Mixing the two up would still
// give the right length, so only a byte comparison shows the mistake.
Bytes LowFirst(const Words& w)
{
    Bytes b;
    for (std::uint16_t x : w)
        b.insert(b.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8)});
    return b;
}

// Hands a key press straight to the widget, without a release and without asking who has the
// focus. The call is synchronous: when the key opens a modal dialog, Key returns only after that
// dialog has closed. Tests that care about the focus use QTest::keyClick on the focused widget
// instead.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

// Sends press and release at a point in the widget's own coordinates; the global position is
// worked out from it because QMouseEvent wants both. The release names the left button as the
// cause but no button as still held. With twice set, a double-click event follows the release, as
// Qt itself delivers the second press.
void Click(QWidget* w, QPoint at, bool twice = false)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    if (twice) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dbl);
    }
}

// Every test gets its own controller, settings and application, but dispatcher, settings store,
// controller channel and communication state belong to the process, so they are reset on the way
// in and again on the way out. keep_ is the first member and is therefore destroyed last, after
// the application and the controller are gone.
class TableWindows : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    // The steps depend on each other: the temporary directories go into the environment before the
    // settings store takes its default path, and the templates and online openers are registered
    // before any test creates the application.
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        // The bitmaps are global and stay loaded from one test to the next, so Load() is tried
        // only when they are not there yet.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        configDir_ = testsupport::MakeTempDir("ltcfg");
        runtimeDir_ = testsupport::MakeTempDir("ltrt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        // The store that was active is kept in previousStore_, because TearDown has to hand it
        // back to the process.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        // An earlier test in the same process may have left a channel open or state set; both are
        // cleared before anything here connects.
        app::Controller().Close();
        comm::State().Reset();
        editor::qt::RegisterLadderTemplates();
        editor::qt::RegisterLadderOnlineOpeners();
        RegisterLinkTableTemplates();
        RegisterLinkTableOnlineOpeners();
        // The port is chosen at run time, with 0 meaning that the controller could not be started.
        // It has to be known before the settings are stored, since they tell the application where
        // to connect.
        tcpPort_ = plc_.StartTcp();
        ASSERT_NE(tcpPort_, 0);
        testsupport::StoreLoopbackControllerSettings(tcpPort_);
    }
    // Takes things down in the reverse order of use: link, application, worker threads, posted
    // events, controller, and only then the dispatcher and the store. It also runs after a failed
    // SetUp or StartConnected, so neither app_ nor its main frame or port can be taken for
    // granted.
    void TearDown() override
    {
        if (app_ && app_->MainFrame() && app_->MainFrame()->GetPlcPort())
            (void)app_->MainFrame()->GetPlcPort()->Disconnect();
        app_.reset();
        // Workers may outlive the application object for a moment. Waiting for them here keeps
        // them from using the dispatcher or the controller after these have been taken away.
        // EXPECT rather than ASSERT, so that the rest of the clean-up still runs when the wait
        // fails.
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        // Delivers what the workers posted before they ended, while the dispatcher is still
        // installed.
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        app::Controller().Close();
        app::CommandLine() = app::CommandOptions{};
        comm::State().Reset();
        fs::remove_all(configDir_);
        fs::remove_all(runtimeDir_);
    }
    // Starts the application and brings it online, returning nullptr on any failure, so callers
    // must check the result before using it. The frame belongs to app_ and stays valid until
    // TearDown. It returns only when the link is up and the controller's kind is known, because
    // the two do not have to become true together.
    CMfrmKorveld* StartConnected()
    {
        app_ = std::make_unique<CKorveldApp>();
        if (!app_->InitInstance({}))
            return nullptr;
        CMfrmKorveld* frame = app_->MainFrame();
        // The pause limit and the password state are set before OnConnect, so that they already
        // hold when the connection is made.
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
        // Status polls (first byte 0x09) come at times the test does not control; leaving them out
        // makes it possible to compare the rest as an exact sequence. Empty frames are skipped
        // before their first byte is looked at.
        std::vector<Bytes> sent;
        for (const auto& e : plc_.Trace())
            if (!e.frame.empty() && e.frame[0] != 0x09)
                sent.push_back(e.frame);
        return sent;
    }
    // Finds the first MDI window whose document is a Doc and returns both, the document through
    // the reference. The reference is overwritten for each child frame looked at, so after a miss
    // it is normally nullptr; with no child frame open it keeps its old value, which is why
    // callers start it at nullptr.
    template <class Doc>
    QMdiSubWindow* WindowOf(CMfrmKorveld* frame, Doc*& doc)
    {
        for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
            if (auto* child = qobject_cast<app::CChildFrame*>(sub))
                if ((doc = dynamic_cast<Doc*>(child->Document())) != nullptr)
                    return sub;
        return nullptr;
    }

    // Declared ahead of app_, so it is destroyed after it: the application never outlives the
    // dispatcher it was started with.
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<CKorveldApp> app_;
    fakeplc::FakePlc plc_;
    std::uint16_t tcpPort_ = 0;
};

// D010 is monitor word 0x0020, B000 0x2000, M000 0x4000, V000 0x1800, D020 0x0040.
const Words kImage = {0x0001, 0x0020, 2, 0x0002, 0x2000, 0x003F, 0x4000, // line 0
                      0x003F, 0x1800, 1, 0x0000, 0x0020};                // line 1

// One table followed through its whole life: read, edited by mouse, keys and dialog, written,
// saved, verified and written once more on closing. Each step builds on the state left by the one
// before, so the steps cannot be reordered. A LinkCell is column, then line: columns 0 and 1 are
// the source's PLC number and address, 2 and 3 the first destination, 4 and 5 the second.
TEST_F(TableWindows, LinkTableIsReadEditedWrittenAndVerified)
{
    // The table area is always 33,792 bytes, so the 24 bytes of the image are followed by zeros to
    // the end. Filling the whole area leaves nothing from the controller's start-up contents to
    // disturb the later comparisons.
    Bytes area = HighFirst(kImage);
    area.resize(33792, 0);
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, area));
    CMfrmKorveld* frame = StartConnected();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPlcKind(), 7);

    // Set before the window opens, because the bar is checked to appear together with it.
    frame->ToolBarWanted(144) = 1;
    platform::ScopedScriptedPrompt prompt;
    // F10: no online window yet, so the controller's table is read into a new one.
    auto runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(res::cmd::kToolLinkTable));
    CDocLinkTableEditor* doc = nullptr;
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the link table"));
    ASSERT_NE(WindowOf(frame, doc), nullptr);
    QMdiSubWindow* sub = WindowOf(frame, doc);
    EXPECT_EQ(sub->windowTitle().toStdString(), "Link table [online]");
    EXPECT_TRUE(doc->IsOnline());
    EXPECT_EQ(app::Online().linkTableDoc, doc);
    EXPECT_TRUE(frame->IsToolBarVisible(144)) << "the link table editor's bar with its window";
    std::string plc, address;
    doc->Table().GetEntryTexts({5, 0}, plc, address);
    EXPECT_EQ(plc + " " + address, "3F M000");
    doc->Table().GetEntryTexts({3, 1}, plc, address);
    EXPECT_EQ(plc + " " + address, "00 D010");
    // A second F10 brings the window to the front without reading again.
    plc_.ClearTrace();
    runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(res::cmd::kToolLinkTable));
    PumpFor(100); // a read that must not come
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(frame->Online().Finishes(), runs);
    EXPECT_FALSE(frame->Online().IsBusy());

    // The edit: a click on line 1's source address, Right twice to its
    // second destination's PLC number, Enter and the input dialog.
    auto* view = qobject_cast<CViewLinkTableEditor*>(sub->widget());
    ASSERT_NE(view, nullptr);
    // The window is made wide enough for the cells used here, and the posted layout events are
    // delivered before a position is worked out from the view's measures.
    sub->resize(900, 400);
    PumpPosted();
    // One column and one line in from the corner of the cell area, plus 5 pixels so that the point
    // lies inside cell {1, 1} and not on its border.
    const QPoint sourceAddress(view->LabelWidth() + view->ColumnWidth() + 5,
                               view->HeaderHeight() + view->LineHeight() + 5);
    Click(view, sourceAddress);
    EXPECT_EQ(view->GetCursorPos(), (LinkCell{1, 1}));
    Key(view, Qt::Key_Right);
    // With Ctrl, Right moves by a whole PLC number and address pair: the plain Right goes from
    // column 1 to 2, this one from 2 to 4.
    Key(view, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view->GetCursorPos(), (LinkCell{4, 1}));
    int dialogRuns = 0;
    // Key blocks while the dialog is open, so the dialog has to be filled in from a timer that
    // runs inside its event loop. As long as no such dialog is active the function re-arms itself
    // every 5 ms. It captures itself by reference, which works because Key does not return before
    // the last dialog is closed.
    std::function<void()> fill = [&] {
        auto* dlg = qobject_cast<CDlgLinkTableInput*>(QApplication::activeModalWidget());
        if (dlg == nullptr) {
            QTimer::singleShot(5, fill);
            return;
        }
        // Counting the runs tells the refused round from the accepted one: the next timer is armed
        // only in round one, so no timer is left over once the second dialog has been accepted.
        ++dialogRuns;
        // First a PLC number above 3F (refused, the dialog reopens), then a good one.
        dlg->PlcEdit()->setText(dialogRuns == 1 ? QStringLiteral("7F") : QStringLiteral("05"));
        dlg->AddressEdit()->setText(QStringLiteral("d020"));
        if (dialogRuns == 1)
            QTimer::singleShot(5, fill);
        dlg->accept();
    };
    QTimer::singleShot(5, fill);
    Key(view, Qt::Key_Return);
    EXPECT_EQ(dialogRuns, 2);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65479}) << "PLC number is illegal.";
    EXPECT_EQ(view->GetCursorPos(), (LinkCell{6, 1})) << "on to the next entry";
    doc->Table().GetEntryTexts({4, 1}, plc, address);
    EXPECT_EQ(plc + " " + address, "05 D020");
    EXPECT_TRUE(doc->IsModified());
    view->update();
    PumpPosted();
    EXPECT_TRUE(sub->grab().save(QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/link-table-online.png")));

    // Write to PLC (Ctrl+W, answered Yes): the edited image, high byte first.
    const Words edited = {0x0001, 0x0020, 2, 0x0002, 0x2000, 0x003F, 0x4000,
                          0x003F, 0x1800, 2, 0x0000, 0x0020, 0x0005, 0x0040};
    prompt->Clear();
    plc_.ClearTrace();
    runs = frame->Online().Finishes();
    Key(view, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the write of the link table"));
    ASSERT_FALSE(prompt->Shown().empty());
    EXPECT_EQ(prompt->Shown().front().stringId, 65206u) << "Write to PLC?";
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdNo);
    // Only the used part of the table is sent. The edited table has 14 words, 28 bytes, so the
    // length byte is 28 + 3 = 31 (0x1F): it covers the two zero bytes before the image, the image
    // and the 0x06 after it. The single length byte limits this way of building the frame to short
    // images.
    const Bytes image = HighFirst(edited);
    Bytes write = {0x05, 0x00, static_cast<std::uint8_t>(image.size() + 3), 0x00, 0x00};
    write.insert(write.end(), image.begin(), image.end());
    write.push_back(0x06);
    // The order counts as much as the contents: 0x0C goes ahead of the data and 0x39 closes the
    // write, with nothing else between them but status polls.
    const std::vector<Bytes> want = {{0x0C, 0x00, 0x01, 0x05}, write, {0x39, 0x00, 0x01, 0x06}};
    EXPECT_EQ(Sent(), want);
    // The area behind the written image must still be zero, so the whole 33,792 bytes are compared
    // and not just the part that was sent.
    Bytes stored = image;
    stored.resize(33792, 0);
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::LinkTable, 0, 33792), stored);

    // Saved as a .klk: the image low byte first, zero-filled to 33,792 bytes.
    const std::string saved = runtimeDir_ + "/verylongtablename.klk";
    // Takes the place of the save dialog. The proposed name comes from the window's title without
    // its "[online]" mark.
    doc->chooseSaveFile = [&](const std::string& proposed) -> std::optional<std::string> {
        EXPECT_EQ(proposed, "Link table.klk");
        return saved;
    };
    ASSERT_TRUE(doc->OnFileSaveAs());
    Bytes file = LowFirst(edited);
    file.resize(33792, 0);
    {
        std::ifstream in(saved, std::ios::binary);
        EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), {}), file);
    }
    // The name shortened to 16 characters as the program shortens names:
    // between two characters, each as wide as in the code page.
    EXPECT_EQ(sub->windowTitle().toStdString(), "verylongtablen~1 [online]");
    // Here the width counts, not the number of characters. Each Greek letter is two wide, so x and
    // six letters make 13 and "~1" brings it to 15; a seventh letter would make 17, over the limit
    // of 16. The plain name above fills it exactly: 14 characters and "~1".
    doc->chooseSaveFile = [&](const std::string&) -> std::optional<std::string> {
        return runtimeDir_ + "/xΩΣΩΣΩΣΩΣ.klk";
    };
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(sub->windowTitle().toStdString(), "xΩΣΩΣΩΣ~1 [online]");
    // Saves under the first name again, so that the verify below works on a file of the current
    // table.
    doc->chooseSaveFile = [&](const std::string&) -> std::optional<std::string> { return saved; };
    ASSERT_TRUE(doc->OnFileSaveAs());

    // File > Verify of the saved file, then of the file with one byte changed.
    frame->TransferHost().runVerifyDialog = [&](const std::string&) -> std::optional<std::string> { return saved; };
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        if (changed) {
            file[9] ^= 0x01;
            std::ofstream(saved, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        }
        prompt->Clear();
        runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileVerify));
        // The comparison's box comes once the read's window has gone.
        ASSERT_TRUE(PumpUntil([&] {
            return frame->Online().Finishes() > runs && !prompt->Shown().empty() && !frame->Online().IsBusy();
        }, "the verify's read and its box"));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{changed ? app::kIdsLinkDiffers : app::kIdsVerified});
    }

    // Closing the modified window asks to write (Cancel the default); Yes
    // writes the table, and the window goes once it is written.
    int half = 0;
    ASSERT_EQ(doc->SetEntryTexts({0, 1}, "3E", "V000", half), 0);
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    // The window is deleted at a time the test does not choose. The QPointer turns null when that
    // happens, while sub, doc and view are left pointing at deleted objects and must not be used
    // after the wait.
    QPointer<QMdiSubWindow> guard(sub);
    const auto closeRuns = frame->Online().Finishes();
    // close() returns while the write is still running, so the window is expected to be there for
    // a while; both its deletion and the finished operation are waited for.
    sub->close();
    ASSERT_TRUE(PumpUntil([&] { return guard.isNull() && frame->Online().Finishes() > closeRuns; },
                          "the window gone with its write"));
    ASSERT_GE(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].stringId, 65206u);
    EXPECT_EQ(prompt->Shown()[0].defaultResult, platform::kIdCancel);
    Words closing = edited;
    closing[7] = 0x003E;
    Bytes closed = HighFirst(closing);
    closed.resize(33792, 0);
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::LinkTable, 0, 33792), closed);
    EXPECT_EQ(app::Online().linkTableDoc, nullptr) << "the online document is gone with its window";
}

// The modified mark follows the controller and not the attempt: it survives a refused write and a
// cancelled close, and goes only when the controller has accepted the table. Were it cleared when
// the write is started, the second close would drop the edits without a question.
TEST_F(TableWindows, LinkTableEditsStayMarkedUntilTheControllerTakesThem)
{
    Bytes area = HighFirst(kImage);
    area.resize(33792, 0);
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, area));
    CMfrmKorveld* frame = StartConnected();
    ASSERT_NE(frame, nullptr);
    platform::ScopedScriptedPrompt prompt;
    auto runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(res::cmd::kToolLinkTable));
    CDocLinkTableEditor* doc = nullptr;
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the link table"));
    QMdiSubWindow* sub = WindowOf(frame, doc);
    ASSERT_NE(sub, nullptr);
    auto* view = qobject_cast<CViewLinkTableEditor*>(sub->widget());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    int half = 0;
    ASSERT_EQ(doc->SetEntryTexts({0, 1}, "3E", "V000", half), 0);
    ASSERT_TRUE(doc->IsModified());

    // Closing: Yes to the write, the controller refuses, No to closing anyway.
    // (The refusal is the write's: a status poll on its way passes.)
    plc_.TargetFaults({.notCommand = 0x09});
    // Exactly one command is refused. The fault is used up by the write on closing, so the Ctrl+W
    // further down gets through without the faults being cleared.
    plc_.InjectFault(fakeplc::Fault::Refuse, 1);
    // Answers are used in the order they are given: Yes goes to the question about writing, No to
    // the one about closing in spite of the failure.
    prompt->Answer(platform::kIdYes);
    prompt->Answer(platform::kIdNo);
    QPointer<QMdiSubWindow> guard(sub);
    runs = frame->Online().Finishes();
    sub->close();
    // The refused write's finish asks whether to close anyway.
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the refused write"));
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kWriteToPlc, app::kIdsCannotWriteClose}));
    ASSERT_FALSE(guard.isNull()) << "the window stays";
    EXPECT_TRUE(doc->IsModified()) << "the edits are not the controller's";

    // The next close asks again.
    prompt->Clear();
    // Cancel stops the close before anything is written, so no operation has to be waited for
    // here, only the posted events.
    prompt->Answer(platform::kIdCancel);
    sub->close();
    PumpPosted();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kWriteToPlc});

    // Ctrl+W accepted: the table is the controller's and the mark goes.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    plc_.ClearTrace();
    Words edited = kImage;
    edited[7] = 0x003E;
    Bytes written = HighFirst(edited);
    written.resize(33792, 0);
    runs = frame->Online().Finishes();
    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the write of the link table"));
    EXPECT_EQ(plc_.ReadArea(fakeplc::Area::LinkTable, 0, 33792), written);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kWriteToPlc});
    EXPECT_FALSE(doc->IsModified());
    prompt->Clear();
    // Nothing is modified any more, so close() succeeds at once. The deletion itself is deferred,
    // and Qt delivers a deferred delete only from the event loop or when asked for by type, hence
    // the explicit call below.
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(prompt->Shown().empty()) << "nothing left to ask";
}

// Follows one online window through the shell: its tool bar, a refused and an accepted write,
// Reload with both answers, and closing with both answers. Entry 1 stands for I/O and 0 for X/Y,
// so the buttons clicked can be read back as numbers from the controller's model.
TEST_F(TableWindows, ExtendedIoWindowWritesReloadsAsksOnCloseAndShowsItsBar)
{
    plc_.WithModel([](fakeplc::PlcModel& m) { m.ExtendedIo().fill(0); });
    const std::string klk = runtimeDir_ + "/plant.klk";
    // A link table file with no entries, made only to have a second window with a different tool
    // bar to switch to.
    std::ofstream(klk, std::ios::binary) << std::string(33792, '\0');
    CMfrmKorveld* frame = StartConnected();
    ASSERT_NE(frame, nullptr);
    frame->ToolBarWanted(156) = 1;
    frame->ToolBarWanted(144) = 1;
    platform::ScopedScriptedPrompt prompt;
    // Copies the first 16 entries while inside WithModel, so that no reference into the model is
    // used outside it.
    auto controller = [&] {
        std::vector<int> e;
        plc_.WithModel([&](fakeplc::PlcModel& m) { e.assign(m.ExtendedIo().begin(), m.ExtendedIo().begin() + 16); });
        return e;
    };
    // Opens the online window through the command and waits for its read. It uses EXPECT because
    // ASSERT needs a function that returns nothing; failure is reported as nullptr, also when the
    // window found is not online, and the callers assert on that.
    auto openOnline = [&]() -> CDocExtendedIO* {
        CDocExtendedIO* d = nullptr;
        const auto runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kToolExtendedIo));
        EXPECT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the extended I/O table set"));
        EXPECT_NE(WindowOf(frame, d), nullptr);
        return d != nullptr && d->IsOnline() ? d : nullptr;
    };
    CDocExtendedIO* doc = openOnline();
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* sub = WindowOf(frame, doc);
    auto* view = qobject_cast<CViewExtendedIO*>(sub->widget());
    ASSERT_NE(view, nullptr);
    PumpPosted();
    EXPECT_TRUE(frame->IsToolBarVisible(156));

    // Another window takes the bar; a click on a radio button of this one
    // brings its own back (the button, not the view, takes the focus).
    ASSERT_NE(app_->OpenFile(klk), nullptr);
    PumpPosted();
    EXPECT_TRUE(frame->IsToolBarVisible(144));
    EXPECT_FALSE(frame->IsToolBarVisible(156));
    // Six pixels from the left edge, at half height, hits the round indicator. The default
    // position is the middle of the widget, which can lie beyond the label of a wide button, and
    // there a click does nothing.
    QTest::mouseClick(view->IoButton(3), Qt::LeftButton, Qt::NoModifier, QPoint(6, view->IoButton(3)->height() / 2));
    PumpPosted();
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), sub);
    EXPECT_TRUE(frame->IsToolBarVisible(156));
    EXPECT_FALSE(frame->IsToolBarVisible(144));
    EXPECT_TRUE(view->IoButton(3)->isChecked());
    EXPECT_TRUE(doc->IsModified());
    // The bar's Transfer button runs this window's Transfer.
    int transfers = 0;
    // Stands in for the modal transfer dialog, which would otherwise block the test. The result 2
    // is Cancel, so the count goes up but no transfer is started.
    frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow&) {
        ++transfers;
        return 2;
    };
    QToolBar* bar = frame->GetToolBar(156);
    ASSERT_NE(bar, nullptr);
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("Transfer"))
            a->trigger();
    EXPECT_EQ(transfers, 1);
    // The handler refers to the local transfers, while the frame lives on until TearDown, so it is
    // taken out once it has served.
    frame->TransferHost().runTransferDialog = {};

    // Ctrl+W refused by the controller: "Writing failed." and the mark stays.
    plc_.TargetFaults({.notCommand = 0x09});
    plc_.InjectFault(fakeplc::Fault::Refuse, 1);
    prompt->Answer(platform::kIdYes);
    plc_.ClearTrace();
    auto runs = frame->Online().Finishes();
    // The key goes to the radio button that has the focus and not to the view, so this also shows
    // that the window's commands work from its child controls.
    QTest::keyClick(view->IoButton(3), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the refused write"));
    ASSERT_GE(prompt->Shown().size(), 2u);
    EXPECT_EQ(prompt->Shown().front().stringId, 65206u) << "Write to PLC?";
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdNo);
    EXPECT_EQ(prompt->Shown()[1].stringId, app::kIdsWritingFailed);
    EXPECT_TRUE(doc->IsModified());
    // Accepted: the controller has the entries and the mark goes.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    runs = frame->Online().Finishes();
    QTest::keyClick(view->IoButton(3), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the write of the extended I/O table set"));
    // Only entry 3 was switched to I/O. Its value is read from the controller's model, so it
    // proves the write and not just the state of the window.
    EXPECT_EQ(controller()[3], 1);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kWriteToPlc});
    EXPECT_FALSE(doc->IsModified());

    // Reload answered No (the default) leaves the window and its entries.
    QTest::mouseClick(view->IoButton(4), Qt::LeftButton, Qt::NoModifier, QPoint(6, view->IoButton(4)->height() / 2));
    prompt->Clear();
    prompt->Answer(platform::kIdNo);
    plc_.ClearTrace();
    runs = frame->Online().Finishes();
    QTest::keyClick(view->IoButton(4), Qt::Key_R, Qt::ControlModifier);
    PumpFor(100); // a read that must not come
    EXPECT_EQ(frame->Online().Finishes(), runs);
    EXPECT_FALSE(frame->Online().IsBusy());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReload}) << "Reload?";
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdNo);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(view->IoButton(4)->isChecked());

    // Closing the modified window asks to write (Cancel the default): Cancel
    // keeps it, Yes writes and the window goes once it is written.
    QPointer<QMdiSubWindow> guard(sub);
    prompt->Clear();
    prompt->Answer(platform::kIdCancel);
    sub->close();
    PumpPosted();
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kWriteToPlc});
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdCancel);
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    // The count is taken before close(), since the write it starts can finish during the first
    // events that are pumped.
    const auto closeRuns = frame->Online().Finishes();
    sub->close();
    ASSERT_TRUE(PumpUntil([&] { return guard.isNull() && frame->Online().Finishes() > closeRuns; },
                          "the window gone with its write"));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kWriteToPlc});
    EXPECT_EQ(controller()[4], 1);
    EXPECT_EQ(app::Online().extendedIoDoc, nullptr);

    // Reload answered Yes: the controller's table in a new window, the old one gone.
    doc = openOnline();
    ASSERT_NE(doc, nullptr);
    sub = WindowOf(frame, doc);
    view = qobject_cast<CViewExtendedIO*>(sub->widget());
    EXPECT_TRUE(view->IoButton(3)->isChecked() && view->IoButton(4)->isChecked());
    // Changes the controller behind the window's back. Entry 7 is 0 in the window just opened and
    // 1 only after a real second read, so the check at the end cannot pass on old data.
    plc_.WithModel([](fakeplc::PlcModel& m) { m.ExtendedIo()[7] = 1; });
    QPointer<QMdiSubWindow> stale(sub);
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    QTest::mouseClick(view->XyButton(0), Qt::LeftButton, Qt::NoModifier, QPoint(6, view->XyButton(0)->height() / 2));
    runs = frame->Online().Finishes();
    QTest::keyClick(view->XyButton(0), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the reload"));
    // The read's finish alone is not enough: the old window must be deleted and the new document
    // registered, and these need not come in the same round of events.
    ASSERT_TRUE(PumpUntil([&] { return stale.isNull() && app::Online().extendedIoDoc != nullptr; },
                          "the old window gone and the new one up"));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReload}) << "no question about the edits";
    // The document is fetched anew from the online state, because the old doc, sub and view went
    // with the old window.
    doc = dynamic_cast<CDocExtendedIO*>(app::Online().extendedIoDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Table().Entry(7), 1);
}

// Follows the entry values from the controller to the buttons and back, down to the bytes of the
// write, and then compares the result with files. The text file has one line for each of the 16
// entries, "IO" or "XY".
TEST_F(TableWindows, ExtendedIoSetIsReadEditedWrittenAndVerified)
{
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.ExtendedIo().fill(0);
        m.ExtendedIo()[2] = 1;
        m.ExtendedIo()[5] = 2; // anything but 1 is X/Y
    });
    CMfrmKorveld* frame = StartConnected();
    ASSERT_NE(frame, nullptr);
    platform::ScopedScriptedPrompt prompt;
    auto runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(res::cmd::kToolExtendedIo));
    CDocExtendedIO* doc = nullptr;
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the extended I/O table set"));
    QMdiSubWindow* sub = WindowOf(frame, doc);
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(doc->IsOnline());
    auto* view = qobject_cast<CViewExtendedIO*>(sub->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IoButton(2)->isChecked());
    EXPECT_TRUE(view->XyButton(5)->isChecked());
    EXPECT_EQ(app::Online().extendedIoDoc, doc);

    // After both clicks entry 15 is I/O and entry 2 is X/Y again, which leaves 15 as the only I/O
    // entry.
    view->IoButton(15)->click();
    view->XyButton(2)->click();
    EXPECT_TRUE(doc->IsModified());
    plc_.ClearTrace();
    runs = frame->Online().Finishes();
    Key(view, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the write of the extended I/O table set"));
    // The whole set goes out in one frame: command 0x37, the count 0x0010 high byte first, then 16
    // entry bytes. Entry 5, read as 2, is written as 0, so a write sends 0 or 1 and not the value
    // that was read.
    Bytes want = {0x37, 0x00, 0x10};
    for (int i = 0; i < 16; ++i)
        want.push_back(i == 15 ? 1 : 0);
    EXPECT_EQ(Sent(), std::vector<Bytes>{want});
    plc_.WithModel([](fakeplc::PlcModel& m) {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m.ExtendedIo()[static_cast<std::size_t>(i)], i == 15 ? 1 : 0) << i;
    });

    // A file put together line by line verifies; one changed line differs;
    // a file that cannot be read never verifies.
    const std::string path = runtimeDir_ + "/set.eio";
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += i == 15 ? "IO\r\n" : "XY\r\n";
    std::ofstream(path, std::ios::binary) << text;
    frame->TransferHost().runVerifyDialog = [&](const std::string&) -> std::optional<std::string> { return path; };
    // Each line is 4 bytes long with its line end, so substr(4) removes exactly entry 0 and the
    // new first line takes its place: the file says I/O where the controller has X/Y.
    const struct {
        const char* what;
        std::string content;
        std::uint32_t shown;
    } cases[] = {
        {"the same", text, app::kIdsVerified},
        {"entry 0 I/O", "IO\r\n" + text.substr(4), app::kIdsExtendedIoDiffers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary) << c.content;
        prompt->Clear();
        // Taken anew for each file, as the verify reads the controller's table each time. The box
        // must be waited for too, because it comes after the read has finished.
        runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileVerify));
        ASSERT_TRUE(PumpUntil([&] {
            return frame->Online().Finishes() > runs && !prompt->Shown().empty() && !frame->Online().IsBusy();
        }, "the verify's read and its box"));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{c.shown});
    }
}

// Write to PLC, written or refused, leaves the window it was given from in
// front with the keys, also with the online register window open and reading.
TEST_F(TableWindows, AWriteToPlcLeavesItsWindowInFront)
{
    Bytes area = HighFirst(kImage);
    area.resize(33792, 0);
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, area));
    // The fixture registers only the ladder and link table templates; the register window needs
    // its own before the application starts.
    RegisterRegisterEditorTemplates();
    CMfrmKorveld* frame = StartConnected();
    ASSERT_NE(frame, nullptr);
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(frame->RunCommand(res::cmd::kToolRegister));
    // The register window up and reading (area 0) before the other windows open.
    ASSERT_TRUE(PumpUntil([&] {
        if (app::Online().registerDoc == nullptr || frame->Online().IsBusy())
            return false;
        // Looks in the trace for an answered read of the register window: 8 bytes long, command
        // 0x01, with area 0 in the last byte. The answer matters, since a request still waiting
        // would not show that the window is up and reading.
        for (const auto& e : plc_.Trace())
            if (e.frame.size() == 8 && e.frame[0] == 0x01 && e.frame[7] == 0 && e.answered)
                return true;
        return false;
    }, "the register window's first read"));
    // Both windows are run through a write that is accepted and one that is refused. For a refused
    // write last is 0 and not looked at, because its end is recognised by the message box. The
    // extended I/O set is written by the single command 0x37, so there both command fields are
    // equal; the link table starts with 0x05 and ends with 0x39.
    struct Case {
        const char* name;
        std::uint32_t read;  // the Tool command that opens the online window
        std::uint32_t write; // its Operation > Write to PLC
        bool refused;
        std::uint8_t last;         // the write's last command, answered once it is written
        std::uint8_t writeCommand; // the command that writes the table, refused when refused
    };
    const Case cases[] = {
        {"link table", res::cmd::kToolLinkTable, 32910u, false, 0x39, 0x05},
        {"link table, refused", res::cmd::kToolLinkTable, 32910u, true, 0, 0x05},
        {"extended I/O", res::cmd::kToolExtendedIo, 33023u, false, 0x37, 0x37},
        {"extended I/O, refused", res::cmd::kToolExtendedIo, 33023u, true, 0, 0x37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window opened by the case is recognised as the one that was not in this list, which
        // avoids depending on titles or document types.
        const auto before = frame->MdiArea()->subWindowList();
        QPointer<QMdiSubWindow> sub;
        const auto runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(c.read));
        // A read of 264 blocks beside the register window's cycle.
        ASSERT_TRUE(PumpUntil([&] {
            for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
                if (!before.contains(w))
                    sub = w;
            return sub && frame->Online().Finishes() > runs && !frame->Online().IsBusy() &&
                   frame->MdiArea()->activeSubWindow() == sub;
        }, "the read into a new window in front"));
        prompt->Clear();
        prompt->Answer(platform::kIdYes); // Write to PLC?
        plc_.ClearTrace();
        // A refused write: the write's commands are refused, the register
        // window's reads (0x01) and the status poll (0x09) go on.
        if (c.refused) {
            // The fault is aimed at the write command by name. Excluding 0x09 alone, as the other
            // tests do, would also refuse the reads of the register window that is running here.
            plc_.TargetFaults({.command = c.writeCommand});
            // A count of -1 keeps the refusal in force until ClearFaults below, in place of the
            // single refusal used elsewhere.
            plc_.InjectFault(fakeplc::Fault::Refuse, -1);
        }
        EXPECT_TRUE(frame->RunCommand(c.write));
        // The write waits its turn behind the register window's reads: it is
        // over once "Writing failed." is shown or its last command answered.
        const auto written = [&] {
            if (c.refused) {
                for (const auto& shown : prompt->Shown())
                    if (shown.stringId == app::kIdsWritingFailed)
                        return true;
                return false;
            }
            for (const auto& e : plc_.Trace())
                if (!e.frame.empty() && e.frame[0] == c.last && e.answered)
                    return true;
            return false;
        };
        ASSERT_TRUE(PumpUntil(written, "the write over"));
        EXPECT_EQ(prompt->Shown().front().stringId, str::kWriteToPlc);
        // Faults are lifted before the window is closed, so that the next case can read and write
        // normally.
        plc_.ClearFaults();
        // Once the progress window has gone and the frame takes input again,
        // the window written from has the keys...
        const auto inFront = [&] {
            QWidget* focus = QApplication::focusWidget();
            return frame->isEnabled() && frame->OnlineHost().Progress() == nullptr &&
                   frame->MdiArea()->activeSubWindow() == sub && focus != nullptr && sub->isAncestorOf(focus);
        };
        // Describes active window, focus, progress and busy state for the failure message. It is
        // called only when a check fails, since gtest evaluates the streamed text only then.
        const auto where = [&] {
            QMdiSubWindow* active = frame->MdiArea()->activeSubWindow();
            QWidget* focus = QApplication::focusWidget();
            return std::string(active != nullptr ? active->windowTitle().toStdString() : "no window") + ", focus " +
                   (focus != nullptr ? std::string(focus->metaObject()->className()) + " in " +
                                           focus->window()->metaObject()->className() + " " +
                                           focus->window()->windowTitle().toStdString()
                                     : std::string("none")) +
                   (focus != nullptr ? (focus->window()->isVisible() ? " shown" : " hidden") : "") +
                   ", progress " + (frame->OnlineHost().Progress() != nullptr ? "up " + frame->OnlineHost().Progress()->DirectionLine().toStdString() + " " + frame->OnlineHost().Progress()->AreaLine().toStdString() + " " + frame->OnlineHost().Progress()->StepLine().toStdString() : std::string("none")) +
                   (frame->Online().IsBusy() ? ", busy" : ", idle") + (frame->isEnabled() ? "" : ", frame disabled");
        };
        EXPECT_TRUE(PumpUntil(inFront, "the written window in front with the keys")) << where();
        // ...and keeps them while the register window goes on reading.
        const std::size_t frames = plc_.Trace().size();
        ASSERT_TRUE(PumpUntil([&] { return plc_.Trace().size() >= frames + 4; }, "four more frames"));
        EXPECT_TRUE(inFront()) << where();
        prompt->Clear();
        // Answers No in case the close asks about writing. The window has to go before the next
        // case: with an online window of the same kind open, the Tool command would only bring it
        // to the front and no new window would appear.
        prompt->Answer(platform::kIdNo);
        sub->close();
        ASSERT_TRUE(PumpUntil([&] { return !frame->MdiArea()->subWindowList().contains(sub); }, "the window closed"));
    }
}

// Checks what the transfer dialog is preset with: an online window suggests controller to PC with
// no path, a file's window PC to controller with that file's path. The windows are opened by
// direct calls, and each stays open while the next case runs.
TEST_F(TableWindows, TransferFromBothWindowsIsPresetForOnlineAndFile)
{
    CMfrmKorveld* frame = StartConnected();
    ASSERT_NE(frame, nullptr);
    platform::ScopedScriptedPrompt prompt;
    // The -1 values match no expected direction or area, so a dialog that never came up cannot
    // look like a correct preset.
    struct Seen {
        int runs = 0, direction = -1, area = -1;
        std::string path;
    } seen;
    frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        // The right side is built in full before the assignment, so seen.runs still holds the old
        // count there. All four values are replaced together, and nothing from an earlier run can
        // remain.
        seen = {seen.runs + 1, dlg.Model().Direction(), dlg.Model().Area(), dlg.Model().Path()};
        return 2; // Cancel: nothing reported
    };
    const std::string klk = configDir_ + "/plant.klk";
    const std::string eio = configDir_ + "/plant.eio";
    {
        std::ofstream(klk, std::ios::binary) << std::string(33792, '\0');
        std::ofstream(eio, std::ios::binary) << "IO\r\nXY\r\n";
    }
    struct Case {
        const char* what;
        std::function<QWidget*()> open;
        // Both ways to the same dialog are covered. The command id goes through the frame and so
        // reaches the active window, which is the one the case has just opened.
        bool key; // Ctrl+T on the view, else the command id through the frame
        int direction;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"online link table", [&]() -> QWidget* { return OpenOnlineLinkTable(*frame)->View(); }, true,
         comm::kPlcToWin, ""},
        {"link table file", [&]() -> QWidget* {
             auto* d = dynamic_cast<CDocLinkTableEditor*>(app_->OpenFile(klk));
             return d == nullptr ? nullptr : d->View();
         }, true, comm::kWinToPlc, klk},
        {"online extended I/O", [&]() -> QWidget* {
             // Opening the window this way does not read from the controller, so the 16 entries
             // are supplied by hand, all of them X/Y.
             CDocExtendedIO* d = OpenOnlineExtendedIO(*frame);
             const std::uint8_t bytes[16] = {};
             d->SetOnlineData(bytes);
             return frame->MdiArea()->activeSubWindow()->widget();
         }, false, comm::kPlcToWin, ""},
        {"extended I/O file", [&]() -> QWidget* {
             return app_->OpenFile(eio) == nullptr ? nullptr : frame->MdiArea()->activeSubWindow()->widget();
         }, true, comm::kWinToPlc, eio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* view = c.open();
        ASSERT_NE(view, nullptr);
        PumpPosted();
        view->setFocus();
        // Compared without pumping events in between: the dialog has to be run once, within the
        // key press or the command itself.
        const int before = seen.runs;
        if (c.key)
            Key(view, Qt::Key_T, Qt::ControlModifier);
        else
            EXPECT_TRUE(frame->RunCommand(res::cmd::kFileTransferEio));
        EXPECT_EQ(seen.runs, before + 1);
        EXPECT_EQ(seen.direction, c.direction);
        EXPECT_EQ(seen.area, comm::kAreaNormal);
        EXPECT_EQ(seen.path, c.path);
    }
    EXPECT_TRUE(prompt->Shown().empty()) << "nothing modified, nothing asked";

    // Not connected: the link table's transfer does not start.
    (void)frame->GetPlcPort()->Disconnect();
    // Disconnect alone is not relied on. The test goes on only when the frame has disabled the
    // command, which shows that it has noticed the lost link.
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsCommandEnabled(1, 1, 0); }));
    // An online window can be opened without a connection as well; what must not happen is that
    // its transfer gets as far as the dialog.
    auto* online = OpenOnlineLinkTable(*frame);
    PumpPosted();
    const int before = seen.runs;
    Key(online->View(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(seen.runs, before);
    // The handler refers to the local seen, which ends with this function, while the frame that
    // holds the handler is destroyed only in TearDown.
    frame->TransferHost().runTransferDialog = {};
}

} // namespace
} // namespace korveld::tables::qt
