// Texts the program keeps in the code page (a controller's identification, a
// circuit label and a device comment of an editor program, a text searched
// for or put in) as the user sees them in the running shell, offscreen and
// connected to the simulated controller: in a box, a pane, a grid cell and a
// printout, each converted to the characters it stands for. The controller's
// and the file's bytes are written here by hand in CP932.

#include "support/LinkTimeout.h"
#include "support/PdfText.h"
#include "support/PrintDialogPages.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "tests/support/MenuBarItem.h"

#include "app/shell/ControllingChannel.h"
#include "app/link/FrameLink.h"
#include "app/main/ProgramMain.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDlgAbout.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CDlgCrossRefRegister.h"
#include "editor/qt/CDlgCrossReference.h"
#include "editor/qt/CDlgLadReplace.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewCrossReference.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/KldBytes.h"
#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "res/Resources.h"
#include "tables/qt/CDlgCommentReplace.h"
#include "tables/qt/CDlgCommentSearch.h"
#include "tools/fakeplc/FakePlc.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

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
using testsupport::PumpPosted;
using testsupport::PumpUntil;

// 制御盤AB, then what identifies the model: sixteen bytes.
const std::string kIdentification = "\x90\xA7\x8C\xE4\x94\xD5" "ABZK480RT0";
// 0ΩΣ: a label that begins with its digit, and ΩΣ1: a contact's name, in
// characters the print fonts have.
const std::string kLabel = "0\x83\xB6\x83\xB0";
// The digit stands in a literal of its own because a hex escape takes every hex digit that follows
// it: "\xB01" would be one escape too large for a char. The label above needs no such split, since
// its digit comes before the escapes.
const std::string kName = "\x83\xB6\x83\xB0" "1";
// ポンプ1
const std::string kComment = "\x83\x7C\x83\x93\x83\x76" "1";

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before OpenFile reads it. A failed write is not reported here; it shows as a failed
// check once the file is opened.
void PutFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs the whole shell against a simulated controller on a loopback TCP port. SetUp ends with the
// link up and polled, so a case can begin with commands at once. keep_ is the first member and is
// therefore destroyed last, after the application and the controller.
class CodePageTexts : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        testsupport::QtTestApp();
        // The bitmaps are global and may still be loaded from an earlier test in this process, so
        // Load runs just when they are not.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = testsupport::MakeTempDir("codepage");
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs. That is
        // why TearDown checks app_ before it uses the frame.
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        // The two XDG variables are set before the default path is asked for, so that a path
        // derived from them lies in the test's own directory. The store replaced here is kept and
        // goes back in TearDown.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        Controller().Close();
        comm::State().Reset();
        RegisterWindowKinds();
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->resize(1200, 800);
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        plcdef::GetPrintSettings() = plcdef::PrintSettings{};

        // The identification has to be in the model before the connection is made, because the
        // program asks for it while connecting and the wait below ends only when a controller kind
        // is known.
        plc_.WithModel([](fakeplc::PlcModel& m) { m.SetIdentification(kIdentification); });
        // StartTcp gives the port it listens on, and 0 counts as failure. The port is known only
        // now, so the settings that OnConnect works from are filled in after it.
        const std::uint16_t port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        Settings().RemoteIp = "127.0.0.1";
        Settings().RemotePort = port;
        Settings().CheckRunStop = 0;
        Settings().CheckAutoNegotiation = 0;
        PasswordState() = 3;
        Frame()->SetConnectWay(8);
        Frame()->Link().OnConnect();
        // The connection is completed by events, so the loop is pumped until three things hold:
        // the link is connected, the controller's kind is known and at least one status reply has
        // been handled.
        ASSERT_TRUE(PumpUntil([this] {
            return Frame()->Link().IsConnected() && Frame()->GetPlcKind() != kPlcKindNone &&
                   Frame()->Link().StatusRepliesDone() >= 1;
        })) << "connected, identified and polled";
    }
    // The order matters: windows and link first, then the application, then the wait for the
    // communication threads, and only then the simulated controller they talk to. The process-wide
    // settings go back to their defaults after that, when no window is left to use them.
    void TearDown() override
    {
        // A failed ASSERT in Pick returns with the timer still running, and its handler may hold
        // references to locals of a case that has ended. It must not fire while events are pumped
        // below.
        watch_.stop();
        if (app_ && Frame()) {
            // Ladder windows are marked unmodified first, so that closing them raises no question
            // about saving, which nobody would answer here.
            for (QMdiSubWindow* sub : Frame()->MdiArea()->subWindowList())
                if (auto* v = qobject_cast<editor::qt::CViewLadder*>(sub->widget()))
                    v->Doc().SetModifiedFlag(false);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
            if (Frame()->GetPlcPort())
                (void)Frame()->GetPlcPort()->Disconnect();
        }
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        platform::ResetApplicationPrinter();
        plcdef::GetPrintSettings() = plcdef::PrintSettings{};
        CommandLine() = CommandOptions{};
        Settings() = AppSettings{};
        editor::EditorGlobals() = editor::LadderEditorGlobals{};
        // The dispatcher is a member of this fixture and is known to the platform by its address,
        // so it is withdrawn before the fixture is destroyed.
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        comm::State().Reset();
    }
    [[nodiscard]] CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    // Every modal dialog that opens meanwhile goes to `onModal`.
    void WatchModals(std::function<void(QWidget*)> onModal)
    {
        // Drops the handler of the previous call. Without this each Pick would add one more, and
        // the older ones would run again with references to locals that are gone.
        QObject::disconnect(&watch_, nullptr, nullptr, nullptr);
        // A dialog still open at a later tick is handed over again, so a handler must bear being
        // called repeatedly and must look at the dialog's type itself.
        QObject::connect(&watch_, &QTimer::timeout, [onModal] {
            if (QWidget* w = QApplication::activeModalWidget())
                onModal(w);
        });
        watch_.start(5);
    }
    // The command of the active window's menu bar, as the user picks it;
    // its modal dialogs answered by `onModal`.
    void Pick(std::uint32_t command, std::function<void(QWidget*)> onModal)
    {
        // The handler is armed before the trigger, because a modal dialog keeps trigger() from
        // returning until something closes it. The failed ASSERTs below leave Pick alone; the
        // calling row then goes on and compares an empty text.
        WatchModals(std::move(onModal));
        // Brings the enabled state of the menu items up to date with the active window before
        // isEnabled is checked.
        Frame()->UpdateCommandUi();
        QAction* a = testsupport::MenuBarItem(*Frame()->menuBar(), command);
        ASSERT_NE(a, nullptr) << command;
        ASSERT_TRUE(a->isEnabled()) << command;
        a->trigger();
        PumpPosted();
        watch_.stop();
    }
    // The window of the document, in front and in the keys' way.
    void Activate(CDocument* doc)
    {
        for (QMdiSubWindow* sub : Frame()->MdiArea()->subWindowList())
            if (auto* c = qobject_cast<CChildFrame*>(sub); c != nullptr && c->Document() == doc) {
                Frame()->MdiArea()->setActiveSubWindow(sub);
                (sub->widget()->focusProxy() ? sub->widget()->focusProxy() : sub->widget())->setFocus();
            }
        PumpPosted();
    }
    // The text of what the print dialog printed, through the command.
    QString Printed(std::uint32_t command, const std::function<void(QWidget*)>& before = {})
    {
        const QString pdf = QString::fromStdString(dir_) + QStringLiteral("/printed.pdf");
        // An earlier row prints to the same path. Removing its file keeps an old printout from
        // passing for this one when nothing gets printed.
        QFile::remove(pdf);
        // Two kinds of dialog can come up: the print dialog, answered with the PDF path, and the
        // command's own dialog, which goes to `before`. A command that leads straight to the print
        // dialog passes no `before`.
        Pick(command, [&](QWidget* w) {
            if (!testsupport::AnswerPrintDialog(w, pdf) && before)
                before(w);
        });
        return testsupport::PdfRawText(pdf);
    }
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string dir_;
    std::unique_ptr<CKorveldApp> app_;
    fakeplc::FakePlc plc_;
    QTimer watch_;
};

// Gives an empty text for a missing grid or an index the model does not have, so the caller's
// comparison fails instead of the test crashing.
QString GridText(platform::CGridCtrl* grid, int row, int column)
{
    return grid == nullptr ? QString() : grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

// The dialog's search for the name, then `then` with it.
bool FindInCrossReference(QWidget* w, const std::function<void(editor::qt::CDlgCrossReference&)>& then)
{
    // An address already filled in means the search has been made, so a later tick of the timer
    // does not repeat it on the same dialog.
    auto* dlg = qobject_cast<editor::qt::CDlgCrossReference*>(w);
    if (dlg == nullptr || !dlg->AddressEdit()->text().isEmpty())
        return false;
    dlg->AddressEdit()->setText(QStringLiteral("ΩΣ1"));
    QTest::mouseClick(dlg->FindButton(), Qt::LeftButton);
    then(*dlg);
    return true;
}

// The rows share one shell and one prompt and run in the order of the table. The cross-reference
// list's printout needs the window that the row before it opened.
TEST_F(CodePageTexts, EachReachesTheUserAsItsCharacters)
{
    platform::ScopedScriptedPrompt prompt;
    // The text of the first box shown since `before` boxes.
    const auto boxSince = [&](std::size_t before) {
        // The prompt collects its boxes over the whole test, so each row notes their number
        // beforehand and reads the box at that index. If none was added the text is empty.
        return prompt->Shown().size() > before ? QString::fromStdString(prompt->Shown()[before].text) : QString();
    };
    ladder::test::KldSpec spec;
    spec.label = kLabel;
    spec.contact = kName;
    spec.cellEntered = 1;
    spec.comment = kComment;
    PutFile(fs::path(dir_) / "pumps.kld", ladder::test::MakeKld(spec));
    // Two entries, each behind its length: 4 and "X000", 5 and "Start". The comment does not
    // contain ポンプ, so the two searches below must fail and quote the text searched for.
    PutFile(fs::path(dir_) / "pumps.kcm", {4, 'X', '0', '0', '0', 5, 'S', 't', 'a', 'r', 't'});
    CDocument* ladder = app_->OpenFile(dir_ + "/pumps.kld");
    ASSERT_NE(dynamic_cast<editor::qt::CLadderDocument*>(ladder), nullptr);
    CDocument* comments = app_->OpenFile(dir_ + "/pumps.kcm");
    ASSERT_NE(comments, nullptr);
    PumpPosted();
    CDocument* xrefList = nullptr;

    enum class Match { Whole, Within };
    struct Row {
        const char* place;
        std::function<QString()> shown;
        QStringList expected; // the text, or texts it holds
        Match match = Match::Whole;
    };
    const Row rows[] = {
        {"the About box's controller",
         [&] {
             QString seen;
             Pick(res::cmd::kAppAbout, [&](QWidget* w) {
                 if (auto* about = qobject_cast<CDlgAbout*>(w)) {
                     // The sixteen bytes come out as thirteen characters: three double-byte ones
                     // from the first six bytes, then ten of ASCII.
                     seen = about->ControllerText();
                     about->accept();
                 }
             });
             return seen;
         },
         {QStringLiteral("制御盤ABZK480RT0")}},
        {"the status pane at the ladder's cursor",
         [&] {
             Activate(ladder);
             QWidget* view = dynamic_cast<editor::qt::CLadderDocument*>(ladder)->View();
             // One step right and one back return the cursor to the contact, so the pane's text
             // comes from the cursor arriving there.
             QTest::keyClick(view, Qt::Key_Right);
             QTest::keyClick(view, Qt::Key_Left);
             return QString::fromStdString(Frame()->GetStatusText(0));
         },
         {QStringLiteral("[ΩΣ1] ポンプ1")}},
        {"the Cross-reference dialog's label",
         [&] {
             Activate(ladder);
             QString seen;
             Pick(editor::cmd::kToolCrossReference, [&](QWidget* w) {
                 (void)FindInCrossReference(w, [&](editor::qt::CDlgCrossReference& dlg) {
                     seen = GridText(dlg.Grid(), 1, 0);
                     dlg.reject();
                 });
             });
             return seen;
         },
         {QStringLiteral("0ΩΣ")}},
        {"the Cross-reference dialog's printout",
         [&] {
             Activate(ladder);
             return Printed(editor::cmd::kToolCrossReference, [](QWidget* w) {
                 (void)FindInCrossReference(w, [](editor::qt::CDlgCrossReference& dlg) {
                     QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
                 });
             });
         },
         {QStringLiteral("0ΩΣ"), QStringLiteral("ΩΣ1")}, Match::Within},
        {"the cross-reference list's label",
         [&] {
             Activate(ladder);
             Pick(32967, [](QWidget* w) {
                 if (auto* dlg = qobject_cast<editor::qt::CDlgCrossRefRegister*>(w))
                     dlg->accept();
             });
             auto* child = qobject_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow());
             auto* view = child ? qobject_cast<editor::qt::CViewCrossReference*>(child->widget()) : nullptr;
             if (view == nullptr)
                 return QString();
             xrefList = child->Document();
             // Here the first column of row 1 is the contact's name, whereas in the dialog's grid
             // above the same cell holds the circuit's label.
             return GridText(view->Grid(), 1, 0);
         },
         {QStringLiteral("ΩΣ1")}},
        {"the cross-reference list's printout",
         [&] {
             Activate(xrefList);
             return Printed(57607);
         },
         {QStringLiteral("ΩΣ1")}, Match::Within},
        {"the ladder's Replace question",
         [&] {
             Activate(ladder);
             const std::size_t before = prompt->Shown().size();
             // The answer is queued before the command, because the question comes up while Pick
             // is still running. No declines the replacement; only the question's text is checked.
             prompt->Answer(platform::kIdNo);
             Pick(editor::cmd::kEditReplace, [](QWidget* w) {
                 auto* dlg = qobject_cast<editor::qt::CDlgLadReplace*>(w);
                 if (dlg == nullptr)
                     return;
                 dlg->ReplaceEdit()->setText(QStringLiteral("ΩΣ1"));
                 dlg->ReplacementEdit()->setText(QStringLiteral("ポンプ"));
                 dlg->CheckBox()->setChecked(true);
                 QTest::mouseClick(dlg->ReplaceButton(), Qt::LeftButton);
             });
             return boxSince(before);
         },
         {QStringLiteral("Replace address?\n\n[ΩΣ1]  -> [ポンプ]")}},
        {"the comment list's Find message",
         [&] {
             Activate(comments);
             const std::size_t before = prompt->Shown().size();
             Pick(32879, [](QWidget* w) {
                 auto* dlg = qobject_cast<tables::qt::CDlgCommentSearch*>(w);
                 if (dlg == nullptr)
                     return;
                 QTest::mouseClick(dlg->findComment, Qt::LeftButton);
                 dlg->edit->setText(QStringLiteral("ポンプ"));
                 dlg->accept();
             });
             return boxSince(before);
         },
         {QStringLiteral("Cannot find character string ポンプ.")}},
        {"the comment list's Replace question",
         [&] {
             Activate(comments);
             const std::size_t before = prompt->Shown().size();
             prompt->Answer(platform::kIdNo);
             Pick(32882, [](QWidget* w) {
                 auto* dlg = qobject_cast<tables::qt::CDlgCommentReplace*>(w);
                 if (dlg == nullptr)
                     return;
                 dlg->findEdit->setText(QStringLiteral("ポンプ"));
                 dlg->replaceEdit->setText(QStringLiteral("x"));
                 QTest::mouseClick(dlg->findNext, Qt::LeftButton);
                 dlg->reject();
             });
             return boxSince(before);
         },
         {QStringLiteral("Finished search of character string ポンプ.\nSearch from top again?")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        const QString shown = r.shown();
        // A printout also holds headings and other cells, so its texts are looked for within it,
        // while the other places must match exactly. Whole rows have a single expected text, which
        // join returns unchanged.
        if (r.match == Match::Whole) {
            EXPECT_EQ(shown.toStdString(), r.expected.join(QString()).toStdString());
            continue;
        }
        // An empty text would fail each search below without saying why, so it ends the test with
        // its own message.
        ASSERT_FALSE(shown.isEmpty()) << testsupport::kNoPdfText;
        for (const QString& e : r.expected)
            EXPECT_TRUE(shown.contains(e)) << e.toStdString() << " in " << shown.toStdString();
    }
}

} // namespace
} // namespace korveld::app
