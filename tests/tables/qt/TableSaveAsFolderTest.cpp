// File > Save As of the table windows opens its dialog beside the
// document's file, whatever folder the program was started from, with the
// document's name proposed; the dialog belongs to the main window, above
// which it must come.
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include "app/qt/CMfrmKorveld.h"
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
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/RioTableWindows.h"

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
#include <vector>

namespace korveld::tables::qt {
namespace {

using testsupport::PumpPosted;

TEST(TableSaveAsFolder, TheDialogStartsBesideTheDocumentsFile)
{
    testsupport::KeepProcessState keep;
    testsupport::QtTestApp();
    const std::string dir = testsupport::MakeTempDir("regsaveas");
    ASSERT_FALSE(dir.empty());
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    platform::QtDispatcher dispatcher;
    platform::SetDispatcher(&dispatcher);
    auto previousStore = platform::SetSettingsStore(
        std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
    RegisterRegisterEditorTemplates();
    RegisterFileRegisterEditorTemplates();
    RegisterLinkTableTemplates();
    RegisterRioTableTemplates();
    CDocRegisterEditor::SaveAsDialog() = {};
    CDocFileRegisterEditor::SaveAsDialog() = {};
    auto app = std::make_unique<app::CKorveldApp>();
    ASSERT_TRUE(app->InitInstance({}));
    app->MainFrame()->show();
    PumpPosted();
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
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        ASSERT_NE(app->OpenFile(path), nullptr);
        PumpPosted();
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
        EXPECT_TRUE(app->MainFrame()->RunCommand(57604)); // File > Save As
        watch.stop();
        EXPECT_EQ(folder.toStdString(), docs);
        EXPECT_EQ(name.toStdString(), c.file);
        EXPECT_EQ(owner, app->MainFrame());
        app->MainFrame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    app.reset();
    QCoreApplication::sendPostedEvents();
    platform::SetDispatcher(nullptr);
    platform::SetSettingsStore(std::move(previousStore));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korveld::tables::qt
