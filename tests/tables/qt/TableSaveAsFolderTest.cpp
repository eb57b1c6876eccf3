// File > Save As of the table windows opens its dialog beside the
// document's file, whatever folder the program was started from, with the
// document's name proposed; the dialog belongs to the main window, above
// which it must come. File > Save of a table counts as the last save.
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/qt/DialogFolder.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CommentWindows.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/RioTableWindows.h"
#include "tables/qt/TaskTableWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace korveld::tables::qt {
namespace {

using testsupport::PumpPosted;

// The running shell with the table windows, in a folder of its own.
class TableSaveAsFolder : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir = testsupport::MakeTempDir("regsaveas");
        ASSERT_FALSE(dir.empty());
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterRegisterEditorTemplates();
        RegisterFileRegisterEditorTemplates();
        RegisterLinkTableTemplates();
        RegisterRioTableTemplates();
        RegisterTaskTableTemplates();
        RegisterCommentTemplates();
        RegisterAdrsmapTemplates();
        CDocRegisterEditor::SaveAsDialog() = {};
        CDocFileRegisterEditor::SaveAsDialog() = {};
        app = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app->InitInstance({}));
        app->MainFrame()->show();
        PumpPosted();
    }
    void TearDown() override
    {
        if (app && app->MainFrame()) {
            app->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The folder and the name the file dialog that `command` opens starts
    // with, and the window it belongs to; the dialog is cancelled.
    std::tuple<std::string, std::string, QWidget*> DialogOf(std::uint32_t command)
    {
        QString folder, name;
        QWidget* owner = nullptr;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                owner = dlg->parentWidget();
                folder = dlg->directory().absolutePath();
                if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name = edit->text();
                dlg->reject();
            }
        });
        watch.start();
        EXPECT_TRUE(app->MainFrame()->RunCommand(command));
        watch.stop();
        return {folder.toStdString(), name.toStdString(), owner};
    }

    std::string dir;
    std::unique_ptr<app::CKorveldApp> app;

private:
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
};

TEST_F(TableSaveAsFolder, TheDialogStartsBesideTheDocumentsFile)
{
    // The program runs in another folder than the documents'.
    const std::string docs = dir + "/plant";
    std::filesystem::create_directories(docs);
    ASSERT_NE(QDir::currentPath().toStdString(), docs);

    std::string xy;
    for (int i = 0; i < 16; ++i)
        xy += "XY\r\n";
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"line.kdt", std::string(28672, '\0')},
        {"line.kfr", std::string(65536, '\0')},
        {"line.klk", std::string(33792, '\0')},
        {"line.rio", std::string(256, '\0')},
        {"line.eio", xy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = docs + "/" + c.file;
        Write(path, c.bytes);
        ASSERT_NE(app->OpenFile(path), nullptr);
        PumpPosted();
        const auto [folder, name, owner] = DialogOf(57604); // File > Save As
        EXPECT_EQ(folder, docs);
        EXPECT_EQ(name, c.file);
        EXPECT_EQ(owner, app->MainFrame());
        app->MainFrame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

// Save As of a table window of File > New proposes no name where its type
// proposes its file's own name (the register data, comment and address map
// windows), and elsewhere the window's name with the extension: never the
// bare extension, which names a hidden file.
TEST_F(TableSaveAsFolder, ANewTablesSaveAsProposesNoNameOrItsWindowsName)
{
    struct Case {
        const char* ext;
        bool named; // the window's name proposed
    };
    const Case cases[] = {
        {".kdt", false}, {".kfr", true}, {".klk", true}, {".rio", true},
        {".ktk", true},  {".eio", true}, {".kcm", false}, {".kam", false},
    };
    QMdiArea* area = app->MainFrame()->MdiArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const app::CDocTemplate* tmpl = nullptr;
        for (const auto& t : app->Templates())
            if (t.strings.filterExt == c.ext && t.strings.OfferedByFileNew())
                tmpl = &t;
        ASSERT_NE(tmpl, nullptr);
        ASSERT_NE(app->OpenNew(*tmpl), nullptr);
        PumpPosted();
        QMdiSubWindow* sub = area->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        const std::string window = sub->windowTitle().toStdString();
        ASSERT_FALSE(window.empty());
        const auto [folder, name, owner] = DialogOf(57604); // File > Save As
        EXPECT_EQ(name, c.named ? window + c.ext : std::string());
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo);
        area->closeAllSubWindows();
        PumpPosted();
    }
}

// File > Save of a table window makes its file the user's latest, as a save
// under a new name does: a new document's dialog then starts in its folder,
// not in the folder of a file opened after it.
TEST_F(TableSaveAsFolder, FileSaveOfATableCountsAsTheLastSave)
{
    const std::string saved = dir + "/saved";
    const std::string later = dir + "/later";
    std::filesystem::create_directories(saved);
    std::filesystem::create_directories(later);
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"line.kdt", std::string(28672, '\0')}, {"line.kfr", std::string(65536, '\0')},
        {"line.klk", std::string(33792, '\0')}, {"line.rio", std::string(256, '\0')},
        {"line.ktk", ""},                       {"line.kcm", ""},
        {"line.kam", "A,X000\n"},
    };
    platform::ScopedScriptedPrompt prompt;
    QMdiArea* area = app->MainFrame()->MdiArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(saved + "/" + c.file, c.bytes);
        Write(later + "/" + c.file, c.bytes);
        ASSERT_NE(app->OpenFile(saved + "/" + c.file), nullptr);
        ASSERT_NE(app->OpenFile(later + "/" + c.file), nullptr);
        PumpPosted();
        ASSERT_EQ(app::DialogFolder(""), later);
        area->setActiveSubWindow(area->subWindowList(QMdiArea::CreationOrder).front());
        PumpPosted();
        prompt->Clear(); // what the opening said (the address map's check)
        EXPECT_TRUE(app->MainFrame()->RunCommand(57603)); // File > Save
        EXPECT_TRUE(prompt->Shown().empty());
        EXPECT_EQ(app::DialogFolder(""), saved);
        area->closeAllSubWindows();
        PumpPosted();
    }
    // The dialog of a new document, as it opens.
    const app::CDocTemplate* link = nullptr;
    for (const auto& t : app->Templates())
        if (t.strings.filterExt == ".klk")
            link = &t;
    ASSERT_NE(link, nullptr);
    Write(later + "/other.klk", std::string(33792, '\0'));
    ASSERT_NE(app->OpenFile(later + "/other.klk"), nullptr);
    ASSERT_NE(app->OpenFile(saved + "/line.klk"), nullptr);
    PumpPosted();
    EXPECT_TRUE(app->MainFrame()->RunCommand(57603));
    ASSERT_NE(app->OpenNew(*link), nullptr);
    PumpPosted();
    EXPECT_EQ(std::get<0>(DialogOf(57604)), saved);
}

} // namespace
} // namespace korveld::tables::qt
