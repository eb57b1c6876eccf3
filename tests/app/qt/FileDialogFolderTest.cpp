// Every file dialog of the windows opens beside its document's file, whatever
// folder the program was started from, with the name the window proposes; a
// window without a file of its own, and File > Open, open where the user
// last opened or saved a file. One row a dialog, each run from its command
// through the window's own dialog, which is looked at and cancelled.

#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"
#include "ladder/GoldenImage.h"

#include "app/main/ProgramMain.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "editor/CLadderOutputCommands.h"
#include "editor/LadderCommandIds.h"
#include "editor/qt/CDlgLadOutputText.h"
#include "editor/qt/CDlgLadRomSelect.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "project/qt/ProjectCommands.h"
#include "res/Resources.h"
#include "tables/qt/CDlgTaskInputData.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end()); }

// X001 --( Y010 ), END.
Bytes LadderImage()
{
    // Header marks are set before the code words, and Finish() then gives the whole image as file
    // bytes.
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8001, 0xC010, 0xFFFF});
    return img.Finish();
}

// Archive strings of a task table: one task, its program named without a folder.
Bytes TaskTable()
{
    Bytes b;
    for (const std::string s : {"1", "line.ksq", "0"}) {
        // A text is one length byte followed by its characters, so "line.ksq" goes in as 8 and
        // eight letters, and the table comes to 2 + 9 + 2 = 13 bytes. One byte serves only for
        // texts shorter than 255; longer ones need the archive's 0xFF form.
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    return b;
}

// What the file dialog showed when it opened.
struct Seen {
    // Stays false when no file dialog came up, which an empty folder or name alone would not tell
    // apart from a dialog that proposed nothing.
    bool shown = false;
    std::string folder;
    std::string name;
};

// Runs a real application and main frame against a temporary folder. SetUp puts the environment,
// dispatcher and settings store in place before the application starts, and TearDown takes them
// away only after it is gone.
class FileDialogFolder : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        // The bitmaps are global and outlive one test, so they are loaded only if an earlier test
        // has not done so.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = testsupport::MakeTempDir("dialogfolder");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        // DefaultPath() is asked only after XDG_CONFIG_HOME is set, so that a path taken from it
        // lies in this test's folder. The store replaced here is kept for TearDown.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterWindowKinds();
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->resize(1200, 800);
        Frame()->show();
        PumpPosted();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no application
        // or no frame yet. app_ has to be tested first because Frame() dereferences it.
        if (app_ && Frame()) {
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        // Events still posted after the application's end are delivered while the dispatcher and
        // the settings store are in place.
        QCoreApplication::sendPostedEvents();
        // The dispatcher is a member of this fixture, so the global pointer must be cleared before
        // the fixture is destroyed.
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
    }
    CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    // Runs the command with every modal dialog answered: the file dialog is
    // looked at and cancelled, any other is handed to `other` (which ends it).
    Seen Run(std::uint32_t command, const std::function<void(QWidget*)>& other)
    {
        Seen seen;
        // Dialogs already answered. Their reject or accept is only queued, so a later tick can
        // find the same dialog still active and must not answer it again.
        std::vector<QWidget*> handled;
        QTimer watch;
        watch.setInterval(10);
        // RunCommand does not return while a modal dialog runs its own event loop, so the dialog
        // is answered from a timer that fires inside that loop. The lambda holds seen and handled
        // by reference; both are declared before the timer and so outlive it.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || std::find(handled.begin(), handled.end(), modal) != handled.end())
                return;
            if (auto* dlg = qobject_cast<QFileDialog*>(modal)) {
                seen.shown = true;
                // absolutePath() does not resolve symbolic links, so the result can be compared as
                // plain text with the path the test built.
                seen.folder = dlg->directory().absolutePath().toStdString();
                if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    seen.name = edit->text().toStdString();
                handled.push_back(dlg);
                // Queued, so that the dialog ends after this callback has returned and not while
                // it is being read.
                QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
            } else if (other) {
                // Marked before the call, so that a tick arriving while `other` runs events does
                // not hand the dialog over twice.
                handled.push_back(modal);
                other(modal);
            } else {
                // A dialog the row did not expect is rejected too; otherwise the command would
                // wait for it forever.
                handled.push_back(modal);
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            }
        });
        watch.start();
        EXPECT_TRUE(Frame()->RunCommand(command));
        // The timer is still running here, so a dialog opened by a posted event is answered as
        // well.
        PumpPosted();
        watch.stop();
        return seen;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<CKorveldApp> app_;
    std::string dir_;
};

// Accepts the dialog in front of the file dialog (the ROM size, the text
// output's choices).
void Accept(QWidget* w) { QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection); }

TEST_F(FileDialogFolder, EachDialogOpensBesideItsDocumentsFile)
{
    platform::ScopedScriptedPrompt prompt;
    // The program runs in another folder than the documents'.
    const std::string docs = dir_ + "/plant";
    fs::create_directories(docs);
    // If the current folder were the documents' folder, a dialog that merely fell back to it would
    // pass unnoticed.
    ASSERT_NE(QDir::currentPath().toStdString(), docs);
    // Ten files, one for each document the rows open. The count at the end of the test relies on
    // this number, so a file added here changes it there.
    const std::map<std::string, Bytes> files = {
        {"ladder.ksq", LadderImage()},
        {"map.kam", Text("Start,X000\n")},
        {"tasks.ktk", TaskTable()},
        {"notes.kcm", Bytes{4, 'X', '0', '0', '0', 5, 'S', 't', 'a', 'r', 't'}},
        {"line.kdt", Bytes(28672, 0)},
        {"line.kfr", Bytes(65536, 0)},
        {"line.klk", Bytes(33792, 0)},
        {"line.rio", Bytes(256, 0)},
        {"line.eio", Text([] {
             std::string xy;
             for (int i = 0; i < 16; ++i)
                 xy += "XY\r\n";
             return xy;
         }())},
        {"p.kpj", Bytes{0, 0}},
    };
    // Each stream is a temporary, closed at the end of its statement, so the bytes are on file
    // before any window opens them.
    for (const auto& [name, bytes] : files)
        std::ofstream(docs + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // Input data's Reference, from the dialog that holds it.
    const auto reference = [](QWidget* w) {
        ASSERT_NE(qobject_cast<tables::qt::CDlgTaskInputData*>(w), nullptr);
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("Reference")))
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        // Posted after the click, and posted events of equal priority go out in order, so the
        // click is delivered before this dialog is told to close.
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
    struct Row {
        const char* file;
        const char* dialog;
        std::uint32_t command;
        // Answers a dialog that comes before the file dialog. Left empty, Run rejects any such
        // dialog, and the row fails if the file dialog then never shows.
        std::function<void(QWidget*)> before;
        std::string name; // proposed; "-": none
    };
    // Most proposed names derive from the open document, as ladder.ksq gives ladder.txt for the
    // text output. Input data's Reference proposes "line.ksq" instead, the program named in
    // TaskTable(); it has no folder there and is not among the files written, yet the table's own
    // folder is expected.
    const Row rows[] = {
        {"ladder.ksq", "Save as", editor::cmd::kFileSaveAs, {}, "ladder.ksq"},
        {"ladder.ksq", "Output in text", editor::kCmdFileOutputInText, Accept, "ladder.txt"},
        {"ladder.ksq", "Convert to Intelhexa", editor::kCmdFileConvertToIntelhexa, Accept, "ladder.rom"},
        {"ladder.ksq", "Comment export", editor::kCmdCommentExport, {}, "ladder"},
        {"ladder.ksq", "Comment import", editor::kCmdCommentImport, {}, "ladder"},
        {"ladder.ksq", "Logical address: its map", editor::cmd::kLogicalAddressMode, {}, ""},
        {"map.kam", "Save as", editor::cmd::kFileSaveAs, {}, "map.kam"},
        {"tasks.ktk", "Save as", editor::cmd::kFileSaveAs, {}, "tasks.ktk"},
        {"tasks.ktk", "Make ladder program", 32918, {}, ""},
        {"tasks.ktk", "Input data: Reference", 32917, reference, "line.ksq"},
        {"notes.kcm", "Save as", editor::cmd::kFileSaveAs, {}, "notes.kcm"},
        {"line.kdt", "Save as", editor::cmd::kFileSaveAs, {}, "line.kdt"},
        {"line.kfr", "Save as", editor::cmd::kFileSaveAs, {}, "line.kfr"},
        {"line.klk", "Save as", editor::cmd::kFileSaveAs, {}, "line.klk"},
        {"line.rio", "Save as", editor::cmd::kFileSaveAs, {}, "line.rio"},
        {"line.eio", "Save as", editor::cmd::kFileSaveAs, {}, "line.eio"},
        {"p.kpj", "Save as", editor::cmd::kFileSaveAs, {}, "p.kpj"},
        {"p.kpj", "Add to project", project::qt::cmd::kAddToProject, {}, "-"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + ": " + r.dialog);
        // An assertion here ends the whole test, while the expectations below let the remaining
        // rows run.
        ASSERT_NE(app_->OpenFile(docs + "/" + r.file), nullptr);
        PumpPosted();
        const Seen seen = Run(r.command, r.before);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder, docs);
        // An empty expected name is still compared and means the field must be blank; only "-"
        // leaves the name unchecked.
        if (r.name != "-") {
            EXPECT_EQ(seen.name, r.name);
        }
        // Closed before the next row, so that its command cannot reach this row's window.
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    // Nothing was written: every dialog was cancelled.
    EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 10);
}

TEST_F(FileDialogFolder, AWindowWithoutAFileAndFileOpenStartWhereTheUserLastOpenedOrSaved)
{
    platform::ScopedScriptedPrompt prompt;
    const std::string last = dir_ + "/last";
    fs::create_directories(last);
    std::ofstream(last + "/d.kdt", std::ios::binary) << std::string(28672, '\0');
    ASSERT_NE(app_->OpenFile(last + "/d.kdt"), nullptr);
    // With the window closed, no open document can supply the folder, and only the remembered one
    // is left to explain the result.
    Frame()->MdiArea()->closeAllSubWindows();
    PumpPosted();

    Seen seen = Run(res::cmd::kFileOpen, {});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, last);

    // File > New, the ladder program: its Save as.
    app_->chooseNewType = [](const std::vector<const CDocTemplate*>&) { return 0; };
    // The chooser set above answers with index 0, and the name expected at the end shows that this
    // is the ladder program.
    ASSERT_TRUE(Frame()->RunCommand(res::cmd::kFileNew));
    PumpPosted();
    // The new window must be the only one, so that Save as below is certain to be its own.
    ASSERT_EQ(Frame()->MdiArea()->subWindowList().size(), 1);
    seen = Run(editor::cmd::kFileSaveAs, {});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, last);
    // A document never saved proposes its kind's name with the extension, while the folder still
    // comes from the file opened earlier.
    EXPECT_EQ(seen.name, "Ladder program.ksq");
}

} // namespace
} // namespace korveld::app
