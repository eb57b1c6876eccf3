#include "support/QtPump.h"
#include "support/MenuKeys.h"
#include "support/QtTestApp.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/RecentFileList.h"
#include "app/shell/SingleInstance.h"
#include "app/TableEditorServices.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDlgAbout.h"
#include "app/qt/CDlgFloatButton.h"
#include "app/qt/CDlgPleaseWait.h"
#include "app/startup/qt/CDlgOptionPropPageGeneral.h"
#include "app/qt/CDocument.h"
#include "app/qt/CFolderBrowse.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/link/FrameLink.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/CCommThread.h"
#include "comm/qt/CDlgTransferProgress.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "platform/Prompt.h"
#include "tools/fakeplc/FakePlc.h"
#include "platform/Settings.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "support/state/ProcessState.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;

QApplication& App() { return korveld::testsupport::QtTestApp(); }

using korveld::testsupport::PumpPostedAndDeletes;

using korveld::testsupport::MakeTempDir;

// A document type of the tests' own.
struct TestView final : ICancelableView {
    void CancelRequestsAndWait() override { ++cancels; }
    int cancels = 0;
};

int g_cancels = 0;

class TestDocument final : public CDocument {
public:
    bool OnOpenDocument(const std::string& path) override { return fs::exists(path); }
    QWidget* CreateView(QWidget* parent) override { return new QLabel(QStringLiteral("test document"), parent); }
    ICancelableView* CancelableView() override { return &view_; }
    ~TestDocument() override { g_cancels += view_.cancels; }

private:
    TestView view_;
};

CDocTemplate TestTemplate()
{
    CDocTemplate t;
    // Takes the link table's place: the 4/5 rule and its tool bar 144.
    t.resourceId = 144;
    t.strings = DocumentString::Parse("\nTest table\nTest table\nTest table (*.ktt)\n.ktt\nTest.Document\nTest Document");
    t.makeDocument = [] { return std::make_unique<TestDocument>(); };
    t.frame.fourFifths = true;
    t.frame.toolBarsToHide = {144};
    return t;
}

class Fixture : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        App();
        configDir_ = MakeTempDir("cfg");
        runtimeDir_ = MakeTempDir("rt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        Controller().Close();
    }
    void TearDown() override
    {
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        Controller().Close();
        CommandLine() = CommandOptions{};
        fs::remove_all(configDir_);
        fs::remove_all(runtimeDir_);
    }
    CKorveldApp& Start(const std::vector<std::string>& args)
    {
        app_ = std::make_unique<CKorveldApp>();
        app_->RegisterTemplate(TestTemplate());
        EXPECT_TRUE(app_->InitInstance(args));
        return *app_;
    }
    std::string TestFile(const char* name)
    {
        const std::string p = runtimeDir_ + "/" + name;
        std::ofstream(p) << "x";
        return p;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<CKorveldApp> app_;
    std::string configDir_;
    std::string runtimeDir_;
};

// Runs the event loop until the condition holds, windows closed meanwhile
// freed as the application's loop frees them.
::testing::AssertionResult RunEventsUntil(const std::function<bool()>& done, const std::string& what = {})
{
    return testsupport::PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
    }, what);
}

int ConnectTo(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QStringList MenuTitles(QMainWindow* w)
{
    QStringList t;
    for (QAction* a : w->menuBar()->actions())
        t << a->text();
    return t;
}

TEST_F(Fixture, MainWindowMenusToolBarsStatusPanesChildFrameAndExit)
{
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(MenuTitles(f), (QStringList{"&File", "&Communication", "&View", "&Operation", "&Tool", "&Window", "&Help"}));

    struct Bar {
        std::uint32_t id;
        const char* title;
        bool visible;
    };
    const Bar bars[] = {
        {130, "Main", true}, {132, "Project manager", false}, {133, " Ladder editor [Usual]", false},
        {136, "Ladder editor [Usual]", false}, {137, "Ladder editor [Edit]", false},
        {138, " Ladder editor [Usual]", false}, {139, "Register editor [genl]", false},
        {141, "Register editor [jump]", false}, {142, "ComEditor", false}, {144, "Link table editor", false},
        {147, "Remote io table editor", false}, {149, "Task table editor", false},
        {146, "File register editor", false}, {151, "System composition", false}, {153, "Hold monitor", false},
        {152, "ON/OFF trace", false}, {154, "Device list", false}, {157, "Cross-reference list", false},
        {155, "Address map editor", false}, {156, "Extened I/O table set", false}, {201, "", true},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.id);
        auto* tb = f->findChild<QToolBar*>(QStringLiteral("ToolBar%1").arg(b.id));
        ASSERT_NE(tb, nullptr);
        EXPECT_EQ(tb->windowTitle(), QString::fromUtf8(b.title));
        EXPECT_EQ(tb->isVisible(), b.visible);
        if (b.id != 201) {
            EXPECT_EQ(f->GetToolBar(b.id), tb);
        }
    }
    EXPECT_EQ(f->GetToolBar(999), f->GetToolBar(130)) << "an unknown id is the main tool bar";
    auto* mainBar = f->GetToolBar(130);
    EXPECT_EQ(mainBar->actions().back()->objectName(), QStringLiteral("cmd57667"));

    const char* panes[] = {" ", "RQX42", " COM1", "DISCONNECT", "--", " ---- "};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f->GetStatusText(i), panes[i]);
    }
    f->SetStatusText(0, 61983);
    EXPECT_EQ(f->GetStatusText(0), "Ladder program");
    f->SetStatusText(0, 59166);
    EXPECT_EQ(f->GetStatusText(0), "") << "a missing string gives an empty pane";
    f->SetStatusIdle();

    // Unconnected: online commands off, Connect (no handler yet) off, Option rule on.
    EXPECT_FALSE(f->IsCommandEnabled(0, 1, 0));
    EXPECT_TRUE(f->IsCommandEnabled(0, 0, 0));
    f->UpdateCommandUi();
    EXPECT_TRUE(f->Action(res::cmd::kFileNew)->isEnabled());
    EXPECT_FALSE(f->Action(res::cmd::kFileTransfer)->isEnabled());
    EXPECT_TRUE(f->Action(res::cmd::kHelpIndex)->isEnabled());
    EXPECT_TRUE(f->Action(res::cmd::kViewStatusBar)->isChecked());

    // Tool bar visibility through the frame.
    f->ShowToolBar(146, true);
    EXPECT_TRUE(f->IsToolBarVisible(146));
    f->RunCommand(res::cmd::kViewToolBarFileRegister);
    EXPECT_FALSE(f->IsToolBarVisible(146));
    EXPECT_EQ(f->ToolBarWanted(146), 0);

    fs::create_directories(KORVELD_TEST_OUT);
    EXPECT_TRUE(f->grab().save(QStringLiteral(KORVELD_TEST_OUT "/main_window.png")));

    // A child frame of the test type: 4/5 size, its bar hidden on close.
    const std::string file = TestFile("t1.KTT");
    CDocument* doc = app.OpenFile(file);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(f->MdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* child = f->MdiArea()->subWindowList().front();
    // The client area is the frame's inside below its menu bar: four fifths
    // of its height less the frame's caption, menu and border.
    ASSERT_GT(f->menuBar()->height(), 0);
    const int client = f->menuBar()->isHidden() ? f->height() : f->height() - f->menuBar()->height();
    EXPECT_EQ(child->width(), 4 * f->width() / 5);
    EXPECT_EQ(child->height(), 4 * (client - (f->frameGeometry().height() - client)) / 5);
    EXPECT_EQ(app.OpenFile(file), doc) << "an open file is activated, not opened again";
    EXPECT_EQ(app.OpenFile(runtimeDir_ + "/missing.ktt"), nullptr);
    f->ShowToolBar(144, true);
    g_cancels = 0;
    EXPECT_TRUE(child->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_cancels, 1);
    EXPECT_FALSE(f->IsToolBarVisible(144));
    EXPECT_TRUE(f->MdiArea()->subWindowList().isEmpty());

    // File > New offers the test type.
    ASSERT_EQ(app.FileNewTemplates().size(), 1u);
    EXPECT_TRUE(f->RunCommand(res::cmd::kFileNew));
    EXPECT_EQ(f->MdiArea()->subWindowList().size(), 1);

    // Exit: the child closes, the settings are saved.
    Settings().CheckRunStop = 0;
    EXPECT_TRUE(f->close());
    EXPECT_NE(f->PleaseWait(), nullptr);
    EXPECT_EQ(f->PleaseWait()->Text(), QStringLiteral("Please wait KORVELD-W done."));
    const std::string ini = configDir_ + "/korveld/korveld.ini";
    std::ifstream in(ini);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Settings]"), std::string::npos);
    EXPECT_NE(text.find("CheckRunStop=0"), std::string::npos);
    EXPECT_NE(text.find("SendOnryRetry=0"), std::string::npos);
    EXPECT_EQ(text.find("FontHeightLadder"), std::string::npos) << "fonts are only read";
}

// The main menu's keys, as the menu shows them, pressed on the main window:
// each runs its item's command while the item is enabled and nothing while
// it is greyed, offline and with a controller (File > Transfer, Ctrl+T, only
// with one).
TEST_F(Fixture, EachKeyOfTheMainMenuRunsItsCommandThroughItsEnabling)
{
    using namespace res::cmd;
    const std::map<std::string, std::uint32_t> keys = {
        {"Ctrl+N", kFileNew},        {"Ctrl+O", kFileOpen},         {"Ctrl+T", kFileTransfer},
        {"F7", kCommConnect},        {"Shift+F7", kCommDisconnect}, {"Ctrl+Shift+R", kOpRun},
        {"Ctrl+Shift+S", kOpStop},   {"F8", kToolLadder},           {"F9", kToolRegister},
        {"F10", kToolLinkTable},     {"F11", kToolRioTable},        {"F12", kToolFileRegister},
        {"Shift+F8", kToolExtendedIo}, {"F1", kHelpIndex},
    };
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    f->resize(1000, 700);
    f->show();
    PumpPostedAndDeletes();
    std::map<std::string, std::uint32_t> shown;
    std::vector<QAction*> items;
    for (QAction* top : f->menuBar()->actions())
        if (QMenu* m = top->menu())
            testsupport::CollectMenuItems(*m, items);
    for (QAction* a : items)
        for (const QKeySequence& k : a->shortcuts())
            EXPECT_TRUE(shown.emplace(k.toString().toStdString(), a->data().toUInt()).second) << k.toString().toStdString();
    EXPECT_EQ(shown, keys);

    const auto offline = testsupport::ExpectEachMenuKeyRunsItsOwnItem(*f, [f] { return f->MdiArea(); });
    EXPECT_EQ(offline.disabled.count(kFileTransfer), 1u);
    EXPECT_EQ(offline.enabled.count(kCommConnect), 1u);

    // A connected controller of kind 7.
    fakeplc::FakePlc plc;
    const auto tcpPort = plc.StartTcp();
    ASSERT_NE(tcpPort, 0);
    auto port = std::make_shared<comm::CPlcPort>("TCPIP");
    ASSERT_EQ(port->ConnectTcp(0, "127.0.0.1", tcpPort), 1);
    f->SetPlcPort(port);
    f->SetControllerState(7, 0, 0, false);
    const auto online = testsupport::ExpectEachMenuKeyRunsItsOwnItem(*f, [f] { return f->MdiArea(); });
    EXPECT_EQ(online.enabled.count(kFileTransfer), 1u);
    EXPECT_EQ(online.enabled.count(kOpRun), 1u);
    EXPECT_EQ(online.disabled.count(kCommConnect), 1u);
    (void)port->Disconnect();
    f->close();
}

// Replies handled on the UI thread (work posted from a worker, as every
// request's end is) run no command's rule while nothing the commands read
// has changed; a window that says its state changed gets its commands
// brought up to date, and only the item whose state differs is set.
TEST_F(Fixture, RepliesThatChangeNothingRunNoCommandRuleAndAReportedChangeSetsOnlyWhatDiffers)
{
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    ASSERT_NE(f, nullptr);
    // Hidden, the frame gets no activation or focus of its own meanwhile.
    f->hide();
    testsupport::PumpPosted();
    int asked = 0;
    bool enabled = true;
    f->SetCommandHandler(res::cmd::kFileNew, [] {}, [&] {
        ++asked;
        CommandUi ui;
        ui.enabled = enabled;
        return ui;
    });
    f->UpdateCommandUi();
    ASSERT_TRUE(f->Action(res::cmd::kFileNew)->isEnabled());
    asked = 0;
    const int updates = f->CommandUiUpdates();

    int handled = 0;
    platform::MessageTarget window([&](const platform::Message&) { ++handled; });
    std::thread([&] {
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(platform::PostMessage(window.Id(), 0x1405, 0, 35));
    }).join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return handled == 20; }));
    testsupport::PumpFor(5 * f->FrameIntervalMs());
    EXPECT_EQ(asked, 0) << "a reply like the one before asks no command";
    EXPECT_EQ(f->CommandUiUpdates(), updates);

    enabled = false;
    const long changes = f->CommandUiChanges();
    f->CommandStateChanged();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return f->CommandUiUpdates() > updates; }));
    EXPECT_FALSE(f->Action(res::cmd::kFileNew)->isEnabled());
    EXPECT_EQ(f->CommandUiChanges() - changes, 1) << "only File > New's state differed";
}

// A document's code asks a question on screen. While the box is up a posted
// close takes its window and the main window is closed, as a reply and the
// window manager would: the box ends as its close button ends it (No), the
// code after the question still has its window, and the window goes and the
// main window closes only once the application's own loop runs again; a
// further question the code asks on its way out ends too.
TEST_F(Fixture, WindowsClosedWhileAQuestionIsUpGoOnlyOnceItsCodeHasReturned)
{
    auto previousPrompt = platform::SetPrompt(std::make_unique<platform::QtPrompt>());
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    ASSERT_NE(app.OpenFile(TestFile("busy.ktt")), nullptr);
    QPointer<QMdiSubWindow> child = f->MdiArea()->subWindowList().front();
    int answer = 0;
    int secondAnswer = 0;
    bool childAfterBox = false;
    bool frameAfterBox = false;
    QEventLoop outer; // the application's own loop
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QMetaObject::invokeMethod(child, [&] {
                child->close();
                // After the deletion the close has posted.
                QMetaObject::invokeMethod(f, [f] { f->close(); }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
        });
        answer = platform::ShowText("Go on?", platform::PromptButtons::YesNo);
        // A further question on the way out ends as well.
        secondAnswer = platform::ShowText("Really?", platform::PromptButtons::YesNoCancel);
        childAfterBox = !child.isNull();
        frameAfterBox = f->isVisible() && f->PleaseWait() == nullptr;
    });
    bool stuck = false;
    QElapsedTimer since;
    since.start();
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (since.elapsed() > testsupport::kHangGuardMs) {
            // Left up: closed here, so that the test ends.
            if (QWidget* box = QApplication::activeModalWidget()) {
                stuck = true;
                box->close();
            }
        } else if (!child.isNull() || f->isVisible()) {
            return;
        }
        outer.quit();
    });
    done.start(10);
    outer.exec();
    platform::SetPrompt(std::move(previousPrompt));
    ASSERT_FALSE(stuck) << "the box was left up";
    EXPECT_EQ(answer, platform::kIdNo);
    EXPECT_EQ(secondAnswer, platform::kIdCancel);
    EXPECT_TRUE(childAfterBox) << "the window was freed under the code that asked";
    EXPECT_TRUE(frameAfterBox) << "the main window closed under the code that asked";
    EXPECT_TRUE(child.isNull());
    EXPECT_FALSE(f->isVisible());
    EXPECT_NE(f->PleaseWait(), nullptr) << "its own close ran";
}

TEST_F(Fixture, ShutDownCancelsAndWaitsForARealRequestBeforeSavingAndReportsAFailedSave)
{
    auto store = std::make_unique<platform::MemorySettingsStore>();
    auto* mem = store.get();
    mem->SetFailFlush(true);
    auto prev = platform::SetSettingsStore(std::move(store));
    platform::ScopedScriptedPrompt prompt;
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();

    // A status request in flight against a controller that keeps silent.
    fakeplc::FakePlc plc;
    const auto tcpPort = plc.StartTcp();
    ASSERT_NE(tcpPort, 0);
    plc.SilenceFor(testsupport::kNeverWaitedOut);
    auto port = std::make_shared<comm::CPlcPort>("TCPIP");
    // A reply time-out the exchange never reaches: only the cancel ends it.
    port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
    ASSERT_EQ(port->ConnectTcp(0, "127.0.0.1", tcpPort), 1);
    f->SetPlcPort(port);
    auto req = comm::CPlcRequest::Create(port, f->Link().Target(), 35, f->Link().Counter());
    f->RequestSlots()[7] = req;
    req->ReadStatus();
    ASSERT_TRUE(plc.WaitForRequests(1, testsupport::kHangGuard));
    ASSERT_EQ(f->InFlight().load(), 1);

    // The worker lowers the counter once its exchange is over and the port
    // is free; it may still be posting its last message as the save runs.
    int inFlightAtSave = -1;
    bool portFreeAtSave = false;
    auto save = f->saveSettings;
    f->saveSettings = [&] {
        inFlightAtSave = f->InFlight().load();
        std::unique_lock<std::mutex> exchange(port->GetMutex(), std::try_to_lock);
        portFreeAtSave = exchange.owns_lock();
        return save();
    };
    EXPECT_TRUE(f->close());
    // The close waits a bounded time, far below the exchange's time-out.
    EXPECT_EQ(inFlightAtSave, 0) << "the cancel woke the worker; settings are saved after its exchange ended";
    EXPECT_TRUE(portFreeAtSave) << "no exchange holds the port while the settings are saved";
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{64100}));
    EXPECT_EQ(prompt->Shown().at(0).text, "Saving of setting failed.");
    QCoreApplication::sendPostedEvents(&dispatcher_);
    app_.reset();
    req.reset();
    platform::SetSettingsStore(std::move(prev));
}

// The settings cannot be written as the program ends: "Saving of setting
// failed." comes while the please-wait notice, which stays on top of every
// window, is shown. The notice stays as it is, and the box belongs to it
// (window managers keep a window above the one it belongs to), not to the
// frame under the notice, as the boxes before the closing do.
TEST_F(Fixture, TheBoxAtTheEndIsNotCoveredByThePleaseWaitNotice)
{
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetFailFlush(true);
    auto prev = platform::SetSettingsStore(std::move(store));
    auto previousPrompt = platform::SetPrompt(std::make_unique<platform::QtPrompt>());
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    struct Seen {
        QString text;
        QWindow* belongsTo = nullptr;
        bool noticeUp = false;
        bool noticeOnTop = false;
    };
    std::vector<Seen> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr)
            return;
        Seen s;
        s.text = box->text();
        s.belongsTo = box->windowHandle()->transientParent();
        s.noticeUp = f->PleaseWait() != nullptr && f->PleaseWait()->isVisible();
        s.noticeOnTop = s.noticeUp && f->PleaseWait()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.push_back(s);
        box->button(QMessageBox::Ok)->click();
    });
    watch.start(10);
    (void)platform::ShowText("Go on?", platform::PromptButtons::Ok);
    EXPECT_TRUE(f->close());
    watch.stop();
    platform::SetPrompt(std::move(previousPrompt));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].belongsTo, f->windowHandle()) << "a box of the running program belongs to the frame";
    EXPECT_EQ(seen[1].text, QStringLiteral("Saving of setting failed."));
    ASSERT_TRUE(seen[1].noticeUp);
    EXPECT_TRUE(seen[1].noticeOnTop) << "the notice is as it was";
    EXPECT_EQ(seen[1].belongsTo, f->PleaseWait()->windowHandle()) << "the notice would cover the box";
    app_.reset();
    platform::SetSettingsStore(std::move(prev));
}

std::vector<std::uint32_t> ReadMessages(int fd)
{
    std::vector<std::uint32_t> out;
    std::uint8_t b[12];
    while (::read(fd, b, sizeof b) == 12)
        for (int i = 0; i < 3; ++i)
            out.push_back(static_cast<std::uint32_t>(b[i * 4]) | (static_cast<std::uint32_t>(b[i * 4 + 1]) << 8) |
                          (static_cast<std::uint32_t>(b[i * 4 + 2]) << 16) | (static_cast<std::uint32_t>(b[i * 4 + 3]) << 24));
    return out;
}

TEST_F(Fixture, RunMode1GeometryTopmostAndControllingProgram)
{
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    CKorveldApp& app = Start({"/MD:1", "/PX:10", "/PY:20", "/CX:640", "/CY:480", "/WD:" + std::to_string(p[1])});
    CMfrmKorveld* f = app.MainFrame();
    int autoConnects = 0;
    f->SetMessageHandler(kMsgAutoConnect, [&](const platform::Message&) { ++autoConnects; });
    QCoreApplication::sendPostedEvents(&dispatcher_);
    EXPECT_EQ(autoConnects, 1) << "driven modes connect at once";
    EXPECT_EQ(f->geometry(), QRect(10, 20, 640, 480));
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(f->statusBar()->isVisible());
    EXPECT_FALSE(f->UserMessageBar()->isVisible());
    EXPECT_TRUE(f->menuBar()->isVisible());
    EXPECT_EQ(f->GetToolBar(130)->objectName(), QStringLiteral("ToolBar131"));
    EXPECT_EQ(f->GetToolBar(130)->actions().back()->objectName(), QStringLiteral("cmd57664"));
    f->UpdateCommandUi();
    EXPECT_FALSE(f->Action(res::cmd::kHelpIndex)->isEnabled());

    ASSERT_NE(f->FloatButton(), nullptr);
    EXPECT_TRUE(f->FloatButton()->isVisible());
    EXPECT_EQ(f->FloatButton()->geometry().right() + 1, f->frameGeometry().right() + 1 - 6);
    f->FloatButton()->Button()->click();
    EXPECT_EQ(ReadMessages(p[0]), (std::vector<std::uint32_t>{0x140E, 0, 0}));
    EXPECT_TRUE(f->isVisible()) << "with a controlling program the button only reports";

    // A child window opens maximized.
    ASSERT_NE(app.OpenFile(TestFile("d.ktt")), nullptr);
    EXPECT_TRUE(f->MdiArea()->subWindowList().front()->isMaximized());

    EXPECT_TRUE(f->close());
    EXPECT_EQ(f->PleaseWait(), nullptr) << "no notice for a controlling program";
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(ReadMessages(p[0]), (std::vector<std::uint32_t>{0x140C, 0, 0, 0x140F, 0, 0}));
    ::close(p[0]);
    ::close(p[1]);
}

TEST_F(Fixture, RunMode1WithCaptionKeepsItAndHasNoFloatButton)
{
    CKorveldApp& app = Start({"/MD:1", "/CP:1"});
    CMfrmKorveld* f = app.MainFrame();
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f->FloatButton(), nullptr);
    f->close();
}

TEST_F(Fixture, RunMode2FloatButtonEndsTheProgramWithoutController)
{
    CKorveldApp& app = Start({"/MD:2"});
    CMfrmKorveld* f = app.MainFrame();
    EXPECT_FALSE(f->menuBar()->isVisible());
    EXPECT_FALSE(f->GetToolBar(130)->isVisible());
    ASSERT_NE(f->FloatButton(), nullptr);
    EXPECT_EQ(f->FloatButton()->geometry().right() + 1, f->frameGeometry().right() + 1 - 4);
    f->FloatButton()->Button()->click();
    QCoreApplication::sendPostedEvents(f);
    EXPECT_FALSE(f->isVisible());
}

// In the driven run modes without a placement the window manager places the
// frame once it is shown: the float button, made as the frame is shown,
// follows it there (and wherever it is moved), at the frame's right edge.
TEST_F(Fixture, TheFloatButtonStandsWhereTheFrameIsPlacedAfterItShows)
{
    for (const char* mode : {"/MD:1", "/MD:2"}) {
        SCOPED_TRACE(mode);
        CKorveldApp& app = Start({mode});
        CMfrmKorveld* f = app.MainFrame();
        ASSERT_NE(f->FloatButton(), nullptr);
        for (const QPoint to : {QPoint(128, 90), QPoint(40, 300)}) {
            f->move(to);
            ASSERT_TRUE(RunEventsUntil([&] { return f->frameGeometry().topLeft() == to; }, "the frame at its place"));
            const QRect fr = f->frameGeometry();
            const QRect button = f->FloatButton()->frameGeometry();
            const int top = std::string(mode) == "/MD:2" ? fr.top() : f->GetToolBar(130)->mapToGlobal(QPoint(0, 0)).y();
            EXPECT_EQ(button.right() + 1, fr.right() + 1 - (std::string(mode) == "/MD:2" ? 4 : 6));
            EXPECT_EQ(button.top(), top + 5);
        }
        f->close();
        app_.reset();
        PumpPostedAndDeletes();
    }
}

// A box of the start-up (a KORVELD.INI that names no model) comes while the
// frame is just shown; the window manager then places the frame: the box
// stands centred over the frame where it stands, not where it first stood.
TEST_F(Fixture, AStartUpBoxIsCentredOverTheFrameWhereTheWindowManagerPutsIt)
{
    const fs::path was = fs::current_path();
    const fs::path work = fs::path(runtimeDir_) / "work";
    fs::create_directories(work);
    std::ofstream((work / "KORVELD.INI").string()) << "REM no model\n";
    fs::current_path(work);
    auto previousPrompt = platform::SetPrompt(std::make_unique<platform::QtPrompt>());
    const QPoint placed(128, 90);
    bool moved = false;
    QString text;
    QPoint boxCentre, frameCentre;
    QElapsedTimer since;
    since.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        CMfrmKorveld* f = app_ ? app_->MainFrame() : nullptr;
        if (box == nullptr || !box->isVisible() || f == nullptr)
            return;
        if (since.elapsed() > testsupport::kHangGuardMs) {
            ADD_FAILURE() << "the frame never stood where it was put";
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (!moved) {
            moved = true;
            // As the window manager does: placed, and here small enough to
            // leave the box room on the screen all round.
            f->move(placed);
            f->resize(500, 400);
            return;
        }
        if (f->frameGeometry().topLeft() != placed || f->width() != 500)
            return; // not there yet
        text = box->text();
        boxCentre = box->frameGeometry().center();
        frameCentre = f->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    watch.start(5);
    Start({});
    watch.stop();
    platform::SetPrompt(std::move(previousPrompt));
    fs::current_path(was);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot find valid configration data."))) << text.toStdString();
    EXPECT_LE((boxCentre - frameCentre).manhattanLength(), 1)
        << boxCentre.x() << "," << boxCentre.y() << " over " << frameCentre.x() << "," << frameCentre.y();
    app_->MainFrame()->close();
}

TEST_F(Fixture, SecondPlainStartHandsItsFileOverAndAStartWithOptionsDoesNot)
{
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    // The build makes the program before this binary.
    const std::string exe = KORVELD_PROGRAM;
    ASSERT_TRUE(fs::exists(exe)) << exe;
    const std::string file = TestFile("handed.ktt");
    // The window the file goes to was minimised: it comes back.
    f->showMinimized();
    ASSERT_TRUE(f->isMinimized());

    pid_t plain = ::fork();
    if (plain == 0) {
        ::execl(exe.c_str(), exe.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // The program serves the socket from its event loop.
    EXPECT_TRUE(RunEventsUntil([&] { return ::waitpid(plain, &status, WNOHANG) == plain; }, "the second start's end"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(f->MdiArea()->subWindowList().size(), 1);
    auto* child = qobject_cast<CChildFrame*>(f->MdiArea()->subWindowList().front());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Document()->Path(), file);
    EXPECT_FALSE(f->isMinimized());

    // With an option the second start runs on its own: nothing reaches us.
    pid_t withOptions = ::fork();
    if (withOptions == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Its failed open's box is answered, as a user would, so that its
        // start-up ends.
        ::setenv("QT_PLUGIN_PATH", KORVELD_TEST_PLUGINS, 1);
        ::setenv("QT_QPA_GENERIC_PLUGINS", "korveld-driver", 1);
        ::setenv("KORVELD_DRIVE", "", 1);
        ::execl(exe.c_str(), exe.c_str(), "/MD:0", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // It runs its own start-up (which ends here: the program knows no .ktt
    // type) and hands nothing over.
    const bool ended = static_cast<bool>(
        RunEventsUntil([&] { return ::waitpid(withOptions, &status, WNOHANG) == withOptions; }));
    EXPECT_TRUE(ended) << "the start with options ended";
    testsupport::PumpFor(200); // a hand-over that must not come
    EXPECT_EQ(f->MdiArea()->subWindowList().size(), 1) << "nothing reached us";
    if (!ended) {
        ::kill(withOptions, SIGKILL);
        ::waitpid(withOptions, &status, 0);
    }
    f->close();
}

// One file has one window, by whatever name it comes: relative to the working
// folder, absolute, through a link, from the recent files or a second start;
// that window comes to the front (restored when minimised). A failed open's
// status text goes at the next open.
TEST_F(Fixture, OneFileByAnyNameHasOneWindowWhichComesToTheFront)
{
    platform::ScopedScriptedPrompt prompt;
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    const std::string file = TestFile("prog.ktt");
    fs::create_symlink(file, runtimeDir_ + "/alias.ktt");
    struct Cwd {
        fs::path was = fs::current_path();
        ~Cwd() { fs::current_path(was); }
    } cwd;
    fs::current_path(runtimeDir_);

    EXPECT_EQ(app.OpenFile(runtimeDir_), nullptr) << "a folder";
    EXPECT_EQ(f->GetStatusText(0), "Reading of file failed.");
    CDocument* doc = app.OpenFile("prog.ktt");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(f->GetStatusText(0), " ") << "the failure is no news any more";
    ASSERT_NE(app.OpenFile(TestFile("other.ktt")), nullptr);
    QMdiSubWindow* other = f->MdiArea()->activeSubWindow();
    auto* mine = qobject_cast<CChildFrame*>(f->MdiArea()->subWindowList().front());
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Document(), doc);

    const std::function<CDocument*()> ways[] = {
        [&] { return app.OpenFile(file); },
        [&] { return app.OpenFile(runtimeDir_ + "/alias.ktt"); },
        [&] { return app.OpenFile("./../" + fs::path(runtimeDir_).filename().string() + "/prog.ktt"); },
        [&] { return app.OnDdeCommand("[open(\"" + runtimeDir_ + "/alias.ktt\")]") ? doc : nullptr; },
        [&] {
            emit f->FileMenu()->aboutToShow();
            const auto& e = RecentFiles().Entries();
            const auto at = std::find(e.begin(), e.end(), file);
            QAction* item = f->FileMenu()->findChild<QAction*>(QStringLiteral("recentFile%1").arg(at - e.begin() + 1));
            if (at == e.end() || item == nullptr)
                return static_cast<CDocument*>(nullptr);
            item->trigger();
            return doc;
        },
    };
    for (const auto& open : ways) {
        const auto way = &open - ways;
        f->MdiArea()->setActiveSubWindow(other);
        if (way == 1)
            mine->showMinimized();
        EXPECT_EQ(open(), doc) << way;
        EXPECT_EQ(f->MdiArea()->subWindowList().size(), 2) << way;
        EXPECT_EQ(f->MdiArea()->activeSubWindow(), mine) << way;
        EXPECT_FALSE(mine->isMinimized()) << way;
    }
    EXPECT_EQ(doc->Path(), (fs::current_path() / "prog.ktt").string()) << "the document holds the absolute path";
    EXPECT_EQ(RecentFiles().Entries().front(), file);
    EXPECT_TRUE(prompt->ShownIds().size() == 1u) << "the folder's box alone";
    f->close();
}

TEST_F(Fixture, IdleShellPeersDoNotDelayAnOpenNorBlockTheWindows)
{
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    const std::string sock = *DefaultInstanceSocketPath();
    const std::string file = TestFile("served.ktt");
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(ConnectTo(sock));
        ASSERT_GE(idle.back(), 0);
    }
    // The program takes the idle peers first.
    ASSERT_TRUE(RunEventsUntil([&] { return app.InstanceServer().PeersTaken() >= 8; }, "the idle peers taken"));
    bool handed = false;
    std::size_t peersAtOpen = 0;
    std::thread shell([&] { handed = HandOverToRunningInstance(sock, {file}); });
    const bool opened = static_cast<bool>(RunEventsUntil([&] {
        peersAtOpen = app.InstanceServer().PeerCount();
        return f->MdiArea()->subWindowList().size() == 1;
    }));
    // The shell waits (bounded) for the program to close its end.
    (void)RunEventsUntil([&] { return app.InstanceServer().PeerCount() <= 8; });
    shell.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(handed);
    // Each idle peer would have held it until its deadline, when it is closed.
    EXPECT_GE(peersAtOpen, 8u) << "the open waited for idle peers";
    auto* child = qobject_cast<CChildFrame*>(f->MdiArea()->subWindowList().front());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Document()->Path(), file);
    // The idle peers are closed at their deadline.
    EXPECT_TRUE(RunEventsUntil([&] { return app.InstanceServer().PeerCount() == 0; }));
    for (int fd : idle) {
        char c = 0;
        // Closed: the end of the stream (or a reset), never "nothing yet".
        const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
        EXPECT_TRUE(n == 0 || (n < 0 && errno == ECONNRESET)) << n << " " << errno;
        ::close(fd);
    }
    f->close();
}

TEST_F(Fixture, SendOnlyOpenOfAKsqAsksAndWrites)
{
    platform::ScopedScriptedPrompt prompt;
    const std::string ksq = TestFile("a.ksq");
    CKorveldApp& app = Start({ksq});
    EXPECT_EQ(CommandLine().autoTransferState, 0);
    Settings().SendOnly = 1;
    std::vector<std::string> written;
    app.autoTransfer = [&](const std::string& p) { written.push_back(p); };
    prompt->Answer(platform::kIdOk);
    EXPECT_TRUE(app.OnDdeCommand("[open(\"/x/B.KSQ\")]"));
    EXPECT_EQ(written, (std::vector<std::string>{"/x/B.KSQ"}));
    EXPECT_EQ(CommandLine().autoTransferState, 2);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "\"/x/B.KSQ\" write to PLC?");
    EXPECT_EQ(prompt->Shown()[0].buttons, platform::PromptButtons::OkCancel);
    // Only the first command is examined; later ones just open.
    const std::string other = TestFile("c.ksq");
    EXPECT_TRUE(app.OnDdeCommand("[open(\"" + other + "\")]"));
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(prompt->Shown().size(), 1u);
    // Cancel ends the program.
    CommandLine().autoTransferState = 0;
    prompt->Answer(platform::kIdCancel);
    EXPECT_TRUE(app.OnDdeCommand("[open(\"/x/D.ksq\")]"));
    EXPECT_EQ(written.size(), 1u);
    QCoreApplication::sendPostedEvents(app.MainFrame());
    EXPECT_FALSE(app.MainFrame()->isVisible());
}

// File menu texts from the recent-file item objects to Exit.
QStringList RecentItems(CMfrmKorveld* f)
{
    QStringList t;
    bool in = false;
    for (QAction* a : f->FileMenu()->actions()) {
        if (a == f->Action(res::cmd::kAppExit))
            break;
        in = in || a->objectName().startsWith(QStringLiteral("recentFile"));
        if (in)
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return t;
}

TEST_F(Fixture, RecentFilesShowAboveExitOpenAndAreWrittenAtExit)
{
    const std::string kept = TestFile("k.ktt");
    const std::string missing = runtimeDir_ + "/g.ktt";
    platform::SettingsStore().WriteText("RecentFile1", missing);
    platform::SettingsStore().WriteText("RecentFile2", kept);
    ASSERT_TRUE(platform::SettingsStore().Flush());

    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    ASSERT_NE(f->FileMenu(), nullptr);
    emit f->FileMenu()->aboutToShow();
    EXPECT_EQ(RecentItems(f), (QStringList{QString::fromStdString("&1 " + missing),
                                           QString::fromStdString("&2 " + kept), QStringLiteral("-")}));

    // A file opened through the shell goes to the top; the menu follows.
    const std::string opened = TestFile("n.ktt");
    ASSERT_NE(app.OpenFile(opened), nullptr);
    emit f->FileMenu()->aboutToShow();
    ASSERT_EQ(RecentItems(f).size(), 4);
    EXPECT_EQ(RecentItems(f)[0], QString::fromStdString("&1 " + opened));

    // Choosing the missing file fails as the open does and drops its entry.
    QAction* gone = f->FileMenu()->findChild<QAction*>(QStringLiteral("recentFile2"));
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    EXPECT_EQ(RecentFiles().Entries(), (std::vector<std::string>{opened, kept}));
    EXPECT_EQ(f->MdiArea()->subWindowList().size(), 1);
    // Choosing an existing one opens it and moves it up.
    emit f->FileMenu()->aboutToShow();
    QAction* second = f->FileMenu()->findChild<QAction*>(QStringLiteral("recentFile2"));
    ASSERT_NE(second, nullptr);
    second->trigger();
    EXPECT_EQ(f->MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(RecentFiles().Entries(), (std::vector<std::string>{kept, opened}));

    // As the frame's own closing does, the windows go before the frame.
    f->MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.ExitInstance(), 0);
    platform::QtSettingsStore disk(platform::QtSettingsStore::DefaultPath());
    EXPECT_EQ(disk.Text("RecentFile1", "?"), kept);
    EXPECT_EQ(disk.Text("RecentFile2", "?"), opened);
    EXPECT_EQ(disk.Text("RecentFile3", "?"), "");
    EXPECT_EQ(disk.Text("RecentFile4", "?"), "");
}

// A driven run's frame stays on top. A window it opens over itself belongs
// to it, so that the window manager keeps that window above it: the progress
// of its online reads and writes (not its child, which would be greyed with
// the frame, so on top itself), View > Error info, and the Transfer dialog of
// File > Verify's reading modes.
TEST_F(Fixture, WindowsOverTheDrivenFrameBelongToIt)
{
    CKorveldApp& app = Start({"/MD:1"});
    CMfrmKorveld* f = app.MainFrame();
    ASSERT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const auto belongs = [f](QWidget& w) {
        if (w.parentWidget() != nullptr)
            return w.parentWidget()->window() == f;
        return w.windowHandle() != nullptr && w.windowHandle()->transientParent() == f->windowHandle();
    };

    f->OnlineHost().StartProgress("WIN -> PLC", "Remote io table", "");
    QPointer<comm::CDlgTransferProgress> progress = f->OnlineHost().Progress();
    ASSERT_FALSE(progress.isNull());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(belongs(*progress));
    EXPECT_TRUE(progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(progress->CancelButton()->isEnabled()) << "not greyed with the frame";
    f->OnlineHost().CloseProgress();
    PumpPostedAndDeletes();
    EXPECT_TRUE(progress.isNull());
    EXPECT_TRUE(f->isEnabled());

    struct Case {
        const char* name;
        std::function<void(bool&)> open; // the window's owner as it runs
    };
    const Case cases[] = {
        {"View > Error info",
         [&](bool& owned) {
             QTimer::singleShot(0, [&] {
                 if (QWidget* d = QApplication::activeModalWidget()) {
                     owned = belongs(*d);
                     d->close();
                 }
             });
             const std::vector<std::uint8_t> status(64, 0);
             f->Link().showErrorInfo(status);
         }},
        {"File > Verify of register data",
         [&](bool& owned) {
             f->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& d) {
                 owned = belongs(d);
                 return 1;
             };
             (void)f->TransferHost().RunTransfer(TransferMode::RegisterVerify, {});
             f->TransferHost().runTransferDialog = {};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool owned = false;
        c.open(owned);
        EXPECT_TRUE(owned);
    }
}

// A driven run's controlling program places the frame: the progress window
// of the frame's own online reads and writes comes up centred on that place,
// as the Transfer dialog's does.
TEST_F(Fixture, TheDrivenProgressWindowIsCentredOnTheFramesPlace)
{
    CKorveldApp& app = Start({"/MD:1", "/PX:10", "/PY:20", "/CX:300", "/CY:200"});
    CMfrmKorveld* f = app.MainFrame();
    f->OnlineHost().StartProgress("PLC -> WIN", "Link table", "");
    QPointer<comm::CDlgTransferProgress> progress = f->OnlineHost().Progress();
    ASSERT_FALSE(progress.isNull());
    EXPECT_EQ(progress->pos(), QPoint(10 + (300 - progress->width()) / 2, 20 + (200 - progress->height()) / 2));
    f->OnlineHost().CloseProgress();
    PumpPostedAndDeletes();
    EXPECT_TRUE(progress.isNull());
}

TEST_F(Fixture, AnUndefinedRunModeKeepsANormalFrame)
{
    CKorveldApp& app = Start({"/MD:5"});
    CMfrmKorveld* f = app.MainFrame();
    EXPECT_EQ(f->FloatButton(), nullptr) << "only run modes 1 and 2 are driven";
    EXPECT_FALSE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f->menuBar()->isVisible());
    EXPECT_TRUE(f->statusBar()->isVisible());
    f->close();
}

TEST_F(Fixture, TheStartOpensTheFirstFileArgumentOnly)
{
    const std::string first = TestFile("first.ktt"), second = TestFile("second.ktt");
    const std::string missing = runtimeDir_ + "/missing.ktt";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool started;
        std::string opened; // the one window's file
    };
    const Case cases[] = {
        {"the first of three, the others not looked at", {first, missing, second}, true, first},
        {"after options", {"/MD:0", second, first}, true, second},
        {"a first that cannot be opened ends the start", {missing, first}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_ = std::make_unique<CKorveldApp>();
        app_->RegisterTemplate(TestTemplate());
        EXPECT_EQ(app_->InitInstance(c.args), c.started);
        if (c.started) {
            const auto windows = app_->MainFrame()->MdiArea()->subWindowList();
            ASSERT_EQ(windows.size(), 1);
            auto* child = qobject_cast<CChildFrame*>(windows.front());
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->Document()->Path(), c.opened);
            app_->MainFrame()->close();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        CommandLine() = CommandOptions{};
    }
}

TEST_F(Fixture, ViewHelpWithoutItsPageSaysSoInABox)
{
    // The tests' own folder holds no help page.
    platform::ScopedScriptedPrompt prompt;
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    EXPECT_TRUE(f->RunCommand(res::cmd::kHelpIndex));
    ASSERT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{64109}));
    const std::string page = QCoreApplication::applicationDirPath().toStdString() + "/index.html";
    EXPECT_EQ(prompt->Shown().at(0).text, page + "\nThe help page cannot be shown.");
    f->close();
}

QStringList WindowItems(CMfrmKorveld* f)
{
    emit f->WindowMenu()->aboutToShow();
    QStringList t;
    for (QAction* a : f->WindowMenu()->actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral(" *") : QString()));
    return t;
}

TEST_F(Fixture, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne)
{
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();
    ASSERT_NE(f->WindowMenu(), nullptr);
    const QStringList commands{"&Cascade", "&Tile", "&Arrange icons", "C&lose all"};
    EXPECT_EQ(WindowItems(f), commands) << "no windows, no list";
    ASSERT_NE(app.OpenFile(TestFile("a&b.ktt")), nullptr);
    ASSERT_NE(app.OpenFile(TestFile("second.ktt")), nullptr);
    EXPECT_EQ(WindowItems(f), (commands + QStringList{"-", "&1 a&&b.ktt", "&2 second.ktt *"}));
    f->WindowMenu()->findChild<QAction*>(QStringLiteral("windowItem1"))->trigger();
    EXPECT_EQ(f->MdiArea()->activeSubWindow(), f->MdiArea()->subWindowList(QMdiArea::CreationOrder).front());
    EXPECT_EQ(WindowItems(f), (commands + QStringList{"-", "&1 a&&b.ktt *", "&2 second.ktt"}));
    f->MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowItems(f), commands);
    f->close();
}

TEST_F(Fixture, CaptionsFitTheirWindowsAndLabelsShowTheirMnemonics)
{
    CKorveldApp& app = Start({});
    CMfrmKorveld* f = app.MainFrame();

    // A message box whose text is shorter than its caption.
    int boxWidth = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxWidth = box->width();
        needed = platform::CaptionFit::NeededWidth(box);
        box->accept();
    });
    platform::QtPrompt prompt;
    prompt.Show(platform::PromptRequest{"OK", platform::PromptButtons::Ok, platform::PromptIcon::None, 0, 0});
    EXPECT_GT(needed, 0);
    EXPECT_GE(boxWidth, needed);

    // The option page's label: its mnemonic names the retry count.
    CDlgOptionPropPageGeneral page(0);
    EXPECT_EQ(page.RetryLabel()->buddy(), page.findChild<QLineEdit*>(QStringLiteral("Edit1750")));

    // The user message bar is a bar of its own, its text window a field.
    EXPECT_TRUE(f->UserMessageBar()->isMovable());
    auto* text = f->UserMessageBar()->findChild<QLabel*>(QStringLiteral("UserMessageText"));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->frameShape(), QFrame::NoFrame);
    f->close();
}

TEST(SmallWindows, AboutBoxUnconnectedAndRevision)
{
    App();
    CDlgAbout dlg;
    EXPECT_EQ(dlg.ControllerText(), QStringLiteral("Unconnected"));
    EXPECT_TRUE(dlg.VersionText().startsWith(QStringLiteral("KORVELD-W(E) V")));
    dlg.ShowRevision();
    EXPECT_TRUE(dlg.VersionText().contains(QStringLiteral("(A")));
    dlg.SetControllerText("RQX42 ABCDEFGHIJKLMNOP");
    EXPECT_EQ(dlg.ControllerText().size(), 16);
}

TEST(SmallWindows, FolderBrowserCancelAndChoice)
{
    App();
    CFolderBrowse::SetChooser([](QWidget*, const std::string&, const std::string&) { return std::string(); });
    CFolderBrowse b(0, "Please select memory card drive.");
    EXPECT_EQ(b.Browse(), 2);
    EXPECT_EQ(b.GetPath(true), "");
    EXPECT_EQ(b.GetPath(false), "");
    CFolderBrowse::SetChooser([](QWidget*, const std::string&, const std::string& start) {
        EXPECT_EQ(start, "/media");
        return std::string("/media/card");
    });
    EXPECT_EQ(b.BrowseFrom("/media"), 1);
    EXPECT_EQ(b.GetPath(true), "/media/card");
    EXPECT_EQ(b.GetPath(false), "card");
    CFolderBrowse::SetChooser({});
}

TEST(QtPlatform, SettingsStoreRoundTripAndFailure)
{
    App();
    const std::string dir = MakeTempDir("ini");
    {
        platform::QtSettingsStore st(dir + "/korveld/korveld.ini");
        EXPECT_FALSE(st.ReadNumber("ConnectWay").has_value());
        st.WriteNumber("ConnectWay", -8);
        st.WriteText("TelNo", "\xE9\x9B\xBB 03");
        ASSERT_TRUE(st.Flush());
    }
    platform::QtSettingsStore back(dir + "/korveld/korveld.ini");
    EXPECT_EQ(back.ReadNumber("ConnectWay"), -8);
    EXPECT_EQ(back.ReadText("TelNo"), "\xE9\x9B\xBB 03");
    std::ofstream(dir + "/plainfile") << "x";
    platform::QtSettingsStore bad(dir + "/plainfile/korveld.ini");
    bad.WriteNumber("CheckRunStop", 1);
    EXPECT_FALSE(bad.Flush());
    fs::remove_all(dir);
}

TEST(QtPlatform, SettingsAreSavedThroughTheLinkWithTheFilesModeAndKeepUnknownKeys)
{
    App();
    const std::string dir = MakeTempDir("ini");
    fs::create_directories(dir + "/real");
    const std::string real = dir + "/real/korveld.ini";
    std::ofstream(real) << "[Other]\nKept=7\n[Settings]\nConnectWay=1\n";
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_directories(dir + "/korveld");
    fs::create_symlink(real, dir + "/korveld/korveld.ini");
    {
        platform::QtSettingsStore st(dir + "/korveld/korveld.ini");
        EXPECT_EQ(st.ReadNumber("ConnectWay"), 1);
        st.WriteNumber("ConnectWay", 3);
        ASSERT_TRUE(st.Flush());
    }
    EXPECT_TRUE(fs::is_symlink(dir + "/korveld/korveld.ini"));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir + "/real"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"korveld.ini"}) << "no temporary file left";
    platform::QtSettingsStore back(real);
    EXPECT_EQ(back.ReadNumber("ConnectWay"), 3);
    QSettings raw(QString::fromStdString(real), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Other/Kept")).toInt(), 7);
    fs::remove_all(dir);
}

TEST(QtPlatform, DispatcherRunsPostedWorkOnTheUiThread)
{
    App();
    platform::QtDispatcher d;
    platform::SetDispatcher(&d);
    std::thread::id ranOn;
    int got = 0;
    platform::MessageTarget target([&](const platform::Message& m) {
        ranOn = std::this_thread::get_id();
        got = static_cast<int>(m.wParam);
    });
    std::thread([&] { EXPECT_TRUE(platform::PostMessage(target.Id(), 0x1405, 7, 35)); }).join();
    EXPECT_EQ(got, 0);
    QCoreApplication::sendPostedEvents(&d);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    platform::SetDispatcher(nullptr);
}

} // namespace
} // namespace korveld::app

// The font library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
