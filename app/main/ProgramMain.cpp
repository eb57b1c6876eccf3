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
#include "platform/qt/OutermostLoop.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtSettingsStore.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace korveld::app {

namespace {

// The style makes these icons from its own pictures, in up to three sizes,
// and reads them all at once; the 128-pixel one costs far more than the
// others together, and no tool bar or menu here draws an icon above 32
// pixels. Its reader also asks every image plug-in whether it reads the
// picture before its own PNG reader gets it, which loads them all (and the
// JPEG library) at start for nothing. So the smaller pictures are read here,
// the same files the style takes, by the PNG reader alone. With an icon
// theme, or where a picture is missing, the style's own icon is taken.
struct PictureFiles {
    const char* name;
    int sizes[3];
};

PictureFiles SmallPictureFiles(QStyle::StandardPixmap which, bool rightToLeft)
{
    switch (which) {
    case QStyle::SP_FileIcon: return {"file", {16, 32}};
    case QStyle::SP_DriveNetIcon: return {"networkdrive", {16, 32}};
    case QStyle::SP_DialogOpenButton: return {"standardbutton-open", {16, 32}};
    case QStyle::SP_DialogSaveButton: return {"standardbutton-save", {16, 32}};
    case QStyle::SP_DialogHelpButton: return {"standardbutton-help", {16, 32}};
    case QStyle::SP_DialogApplyButton: return {"standardbutton-apply", {16, 32}};
    case QStyle::SP_DialogResetButton: return {"standardbutton-clear", {16, 32}};
    case QStyle::SP_ArrowDown: return {"down", {16, 32}};
    case QStyle::SP_ArrowBack: return {rightToLeft ? "right" : "left", {16, 32}};
    case QStyle::SP_ArrowForward: return {rightToLeft ? "left" : "right", {16, 32}};
    case QStyle::SP_BrowserStop: return {"stop", {24, 32}};
    case QStyle::SP_MediaPlay: return {"media-play", {16, 32}};
    case QStyle::SP_MediaStop: return {"media-stop", {16, 32}};
    case QStyle::SP_ToolBarHorizontalExtensionButton:
        return {rightToLeft ? "toolbar-ext-h-rtl" : "toolbar-ext-h", {8, 16, 32}};
    case QStyle::SP_ToolBarVerticalExtensionButton: return {"toolbar-ext-v", {5, 10, 20}};
    default: return {nullptr, {}};
    }
}

QIcon SmallStandardIcon(QStyle::StandardPixmap which, bool rightToLeft)
{
    const PictureFiles files = SmallPictureFiles(which, rightToLeft);
    if (files.name == nullptr || !QIcon::themeName().isEmpty())
        return {};
    QIcon icon;
    for (const int size : files.sizes) {
        if (size == 0)
            break;
        const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(files.name))
                                 .arg(size);
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (picture.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

// The style reads a standard icon from its image files each time one is
// asked for: every tool bar asks for its extension button's, and commands
// share icons. Each icon is read once, for each direction it is asked in.
// Of a style option the style takes only the direction for the extension
// buttons, so those are shared too.
class StandardIconCache final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        const bool extension = which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton;
        if (option != nullptr && !extension)
            return QProxyStyle::standardIcon(which, option, widget);
        const Qt::LayoutDirection direction =
            option != nullptr ? option->direction
                              : (widget != nullptr ? widget->layoutDirection() : QGuiApplication::layoutDirection());
        const bool rightToLeft = direction == Qt::RightToLeft;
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

void RegisterWindowKinds()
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
}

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
        RegisterWindowKinds();
        CKorveldApp application;
        project::qt::SetProjectFileOpener([&application](const std::string& p) { return application.OpenFile(p); });
        // Until the application's loop runs, a box of the start-up is the
        // first loop: a close while it is up waits for it as for any box.
        platform::OutermostLoop::SetOutermostLevel(0);
        const bool started = application.InitInstance(args);
        platform::OutermostLoop::SetOutermostLevel(1);
        if (started) {
            // The program ends when its main frame's close is done, not when
            // Qt finds no window left: a close of the frame while that close
            // asks its questions must not end it under them.
            QApplication::setQuitOnLastWindowClosed(false);
            application.MainFrame()->closed = [] { QCoreApplication::exit(0); };
            if (atFirstIdle)
                QTimer::singleShot(0, &qapp, atFirstIdle);
            code = QApplication::exec();
        }
        code = application.ExitInstance() != 0 ? 1 : code;
    }
    // The store goes while the application lives, not among the statics after it.
    (void)platform::SetSettingsStore(nullptr);
    platform::SetDispatcher(nullptr);
    return code;
}

} // namespace korveld::app
