#include "app/main/ProgramMain.h"

#include "app/startup/CommandOptions.h"
#include "app/shell/SingleInstance.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "editor/qt/ListWindows.h"
#include "monitors/qt/HoldMonitorWindows.h"
#include "monitors/qt/MonitorWindows.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "project/qt/CCfrmProjectManager.h"
#include "project/qt/CProjectDocument.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/TaskTableWindows.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/RioTableWindows.h"
#include "tables/qt/CommentWindows.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/ModalCloseFilter.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtSettingsStore.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace korveld::app {

namespace {

// The style makes these icons from its own pictures in 16, 32 and 128
// pixels, and reads all three at once; the 128-pixel one costs far more than
// the others together, and no tool bar or menu here draws an icon above 32
// pixels. So the two smaller pictures are read alone, the same files the
// style takes. With an icon theme, or where a picture is missing, the
// style's own icon is taken.
QIcon SmallStandardIcon(QStyle::StandardPixmap which, bool rightToLeft)
{
    const char* name = nullptr;
    switch (which) {
    case QStyle::SP_FileIcon: name = "file"; break;
    case QStyle::SP_DialogOpenButton: name = "standardbutton-open"; break;
    case QStyle::SP_DialogSaveButton: name = "standardbutton-save"; break;
    case QStyle::SP_DialogHelpButton: name = "standardbutton-help"; break;
    case QStyle::SP_DialogResetButton: name = "standardbutton-clear"; break;
    case QStyle::SP_ArrowDown: name = "down"; break;
    case QStyle::SP_ArrowBack: name = rightToLeft ? "right" : "left"; break;
    case QStyle::SP_ArrowForward: name = rightToLeft ? "left" : "right"; break;
    default: return {};
    }
    if (!QIcon::themeName().isEmpty())
        return {};
    QIcon icon;
    for (const int size : {16, 32}) {
        const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(name))
                                 .arg(size);
        if (!QFile::exists(path))
            return {};
        icon.addFile(path, QSize(size, size));
    }
    return icon;
}

// The style reads a standard icon from its image files each time one is
// asked for: every tool bar asks for its extension button's, and commands
// share icons. Each icon is read once, for each direction it is asked in.
class StandardIconCache final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option != nullptr)
            return QProxyStyle::standardIcon(which, option, widget);
        const bool rightToLeft =
            (widget != nullptr ? widget->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        const int key = static_cast<int>(which) * 2 + (rightToLeft ? 1 : 0);
        auto found = icons_.constFind(key);
        if (found == icons_.constEnd()) {
            QIcon icon = SmallStandardIcon(which, rightToLeft);
            if (icon.isNull())
                icon = QProxyStyle::standardIcon(which, option, widget);
            found = icons_.insert(key, icon);
        }
        return found.value();
    }

private:
    mutable QHash<int, QIcon> icons_;
};

} // namespace

int RunProgram(int argc, char** argv, const std::function<void()>& atFirstIdle)
{
    std::vector<std::string> args(argv + 1, argv + argc);

    // Decided before any window exists: a start with options (a controlling
    // program's) is never handed over.
    {
        const auto probe = ParseCommandOptions(args);
        if (MayHandOver(probe.hasOptions, probe.files))
            if (auto path = DefaultInstanceSocketPath(); path && HandOverToRunningInstance(*path, probe.files))
                return 0;
    }

    // Qt names its helper windows (the selection owner, the client leader)
    // after the application. A window manager or a script that looks for the
    // program's windows by "KORVELD" must find the main frame, not those.
    QCoreApplication::setApplicationName(QStringLiteral("zk480-programming-tool"));
    QApplication qapp(argc, argv);
    QApplication::setStyle(new StandardIconCache);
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
        project::qt::RegisterProjectTemplate();
        tables::qt::RegisterRegisterEditorTemplates();
        tables::qt::RegisterFileRegisterEditorTemplates();
        tables::qt::RegisterLinkTableTemplates();
        tables::qt::RegisterLinkTableOnlineOpeners();
        editor::qt::RegisterListWindowTemplates();
        tables::qt::RegisterTaskTableTemplates();
        tables::qt::RegisterAdrsmapTemplates();
        tables::qt::RegisterRioTableTemplates();
        tables::qt::RegisterRioTableOnlineOpeners();
        monitors::qt::RegisterHoldMonitorTemplates();
        tables::qt::RegisterCommentTemplates();
        monitors::qt::RegisterMonitorWindowTemplates();
        CKorveldApp application;
        project::qt::SetProjectFileOpener([&application](const std::string& p) { application.OpenFile(p); });
        if (application.InitInstance(args)) {
            // Closing the main window ends the program, whatever boxes are up.
            platform::ModalCloseFilter closeOverBoxes(application.MainFrame());
            QApplication::setQuitOnLastWindowClosed(true);
            if (atFirstIdle)
                QTimer::singleShot(0, &qapp, atFirstIdle);
            code = QApplication::exec();
        }
        code = application.ExitInstance() != 0 ? 1 : code;
    }
    platform::SetDispatcher(nullptr);
    return code;
}

} // namespace korveld::app
