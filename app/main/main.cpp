// The korveld program: a plain second start hands its files to the running
// program and ends; otherwise the application starts and runs its event loop.

#include "app/CommandOptions.h"
#include "app/SingleInstance.h"
#include "app/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtSettingsStore.h"

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace korveld;
    std::vector<std::string> args(argv + 1, argv + argc);

    // Decided before any window exists: a start with options (a controlling
    // program's) is never handed over.
    {
        const auto probe = app::ParseCommandOptions(args);
        if (app::MayHandOver(probe.hasOptions, probe.files))
            if (auto path = app::DefaultInstanceSocketPath(); path && app::HandOverToRunningInstance(*path, probe.files))
                return 0;
    }

    QApplication qapp(argc, argv);
    // Qt may have taken its own options (-platform ...) out of argv.
    args.clear();
    for (const QString& a : QApplication::arguments().mid(1))
        args.push_back(a.toStdString());

    platform::QtDispatcher dispatcher;
    platform::SetDispatcher(&dispatcher);
    platform::SetPrompt(std::make_unique<platform::QtPrompt>());
    platform::SetSettingsStore(std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));

    int code = 0;
    {
        editor::qt::RegisterLadderTemplates();
        editor::qt::RegisterLadderOnlineOpeners();
        tables::qt::RegisterRegisterEditorTemplates();
        app::CKorveldApp application;
        if (application.InitInstance(args)) {
            QApplication::setQuitOnLastWindowClosed(true);
            code = QApplication::exec();
        }
        code = application.ExitInstance() != 0 ? 1 : code;
    }
    platform::SetDispatcher(nullptr);
    return code;
}
