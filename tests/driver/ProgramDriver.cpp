// A Qt input plugin that the process tests load into the built program
// (QT_QPA_GENERIC_PLUGINS=korveld-driver): once the main window is up it does
// what a user or the window manager would, step by step, and reports on
// stdout what it did and every message box it met.
//   KORVELD_DRIVE  comma-separated steps:
//     wmclose   the window manager's close request for the main window
//     xclose    the same request sent through the X server, as a window
//               manager sends it (under the xcb platform only)
//     xclosebox the window manager's close request for the message box or
//               dialog on top, through the X server (its close button)
//     xcloseearly  (first step only) the main window's close through the X
//               server while a box of the start-up is up, before the window
//               is shown; from then on boxes are kept as with keepboxes
//     command:N the menu command with id N, as a menu choice, once it is
//               enabled (as a user waits for a greyed item); its STEP line
//               comes as it runs, and one still greyed at the hang guard is
//               reported "DISABLED cmdN"
//     drop:NAME the file NAME of the current folder dropped on the main
//               window, as from a file manager
//     key:KEYS  a key press, as a QKeySequence names it ("Ctrl+S", "Return"),
//               to the widget with the keyboard focus
//     windows   reports the document windows in the order they were opened,
//               the active one marked "*" ("WINDOWS *a.ksq|b.kdt")
//     window:N  the N-th document window (1 the first opened) activated, as
//               a click on it does
//     answer:B  from now on message boxes are answered with their button B
//               ("No"), or with the default one where they have no B
//     openurl   records the URLs the program hands to the desktop (file:)
//     keepboxes from now on message boxes are reported but left open, as a
//               user away from the screen leaves them
//     wait:MS   the next step comes MS milliseconds later
//     until:P~T the next step comes once status pane P has shown a text
//               holding T since the step before (the pane's texts are
//               recorded as the frame shows them, so a text that the next
//               one replaced before the driver looked still counts)
//     until:P!T ... once it has shown a text without T since the step
//               before (after one with it, or at that step already)
//     untilbox  ... once a message box has come since the step before it
//     untilfocus ... once a widget of the window on top (the dialog or
//               box up, else the main window) has the keyboard focus: a
//               window manager gives it to a new window, and back to the
//               one below when it goes, once it has activated that window
//     untilfile:NAME ... once the test has made the file NAME in the
//               current folder (it has seen what it waits for, on the
//               controller's side, say); the file is removed
//               An until step, or a command that stays greyed, that does
//               not come true before the suite's hang guard
//               (support/HangGuard.h) reports "UNTIL timed out <step>" and
//               the next step comes.
//     panes     reports the status bar's panes ("PANES p0|p1|...")
//     dialog    once a dialog (no message box) is up, mapped and framed by
//               the window manager, reports where its frame and its inside
//               stand ("DIALOG <title> frame X,Y inside X,Y") and closes it
//               as its Cancel does
//     mark:NAME only reported, for a test that acts on the controller then
// A message box is reported ("BOX <text>") and answered with its default
// button, as Enter does (after keepboxes: reported once and left open).
// Commands and keys are posted: a box or dialog they open runs its own loop,
// in which the steps go on.
#include "support/HangGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>

#if defined(KORVELD_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

#if defined(KORVELD_HAVE_XCB)
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    auto* r = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = r != nullptr ? r->atom : 0;
    std::free(r);
    return a;
}
#endif

// Where a window stands once the window manager has framed it: its frame's
// and its inside's top left on the screen, as the X server has them. Qt
// learns a frame's size by a move of the window, and a window placed by its
// inside (a dialog at its remembered place) is framed where it stands,
// without one: its frameGeometry() may keep the size it had before the frame
// came. None until the window manager has framed it.
std::optional<std::pair<QPoint, QPoint>> FramedPlace(QWidget* window)
{
#if defined(KORVELD_HAVE_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window == nullptr)
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto w = static_cast<xcb_window_t>(window->winId());
    const auto extentsCookie = xcb_get_property(c, 0, w, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    auto* extents = xcb_get_property_reply(c, extentsCookie, nullptr);
    std::optional<std::pair<QPoint, QPoint>> place;
    if (extents != nullptr && extents->format == 32 && xcb_get_property_value_length(extents) == 16) {
        const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* at = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        if (at != nullptr && (e[0] != 0 || e[2] != 0)) {
            const QPoint inside(at->dst_x, at->dst_y);
            place = std::make_pair(inside - QPoint(static_cast<int>(e[0]), static_cast<int>(e[2])), inside);
        }
        std::free(at);
    }
    std::free(extents);
    return place;
#else
    if (window == nullptr || window->frameGeometry() == window->geometry())
        return std::nullopt;
    return std::make_pair(window->frameGeometry().topLeft(), window->geometry().topLeft());
#endif
}

// WM_DELETE_WINDOW to the window, as a window manager's close button sends it.
bool SendXClose(QWidget* window)
{
    if (window == nullptr)
        return false;
#if defined(KORVELD_HAVE_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* c = x11->connection();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(window->winId());
    ev.type = Atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
#else
    (void)window;
    return false;
#endif
}

class ProgramDriver : public QObject {
    Q_OBJECT
public:
    ProgramDriver()
    {
        steps_ = qEnvironmentVariable("KORVELD_DRIVE").split(QLatin1Char(','), Qt::SkipEmptyParts);
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, &ProgramDriver::Tick);
        timer_.start();
        // The frame's status texts are recorded from its first one on: a
        // text shown before the first tick counts for the first until step.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->installEventFilter(this);
    }

    ~ProgramDriver() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void OpenUrl(const QUrl& url) { Say(QStringLiteral("OPENURL ") + url.toString()); }

    // The frame's StatusTextShown: each text a pane shows goes to its record.
    void PaneTextShown(int pane, const QString& text)
    {
        window_[pane].append(text);
        sinceStep_[pane].append(text);
    }

protected:
    // Connects to the main window's record of status texts as soon as the
    // window exists, before it shows a text.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!framesTexts_ && qobject_cast<QMainWindow*>(watched) != nullptr &&
            watched->metaObject()->indexOfSignal("StatusTextShown(int,QString)") >= 0) {
            framesTexts_ = watched;
            connect(watched, SIGNAL(StatusTextShown(int, QString)), this, SLOT(PaneTextShown(int, QString)));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QString BoxText(QMessageBox* box) { return box->text().replace(QLatin1Char('\n'), QLatin1Char('|')); }

    // The button answer: asks for, else the default one.
    QAbstractButton* AnswerButton(QMessageBox* box) const
    {
        if (!answer_.isEmpty())
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == answer_)
                    return b;
        return box->defaultButton();
    }

    // A key press to the focus widget of the active window.
    static void PressKeys(QMainWindow* main, const QKeySequence& keys)
    {
        if (keys.isEmpty())
            return;
        QWidget* to = QApplication::focusWidget();
        if (to == nullptr)
            to = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : main;
        Say(QStringLiteral("KEY %1 to %2").arg(keys.toString(), QString::fromLatin1(to->metaObject()->className())));
        QTest::keyClick(to, keys[0].key(), keys[0].keyboardModifiers());
    }

    // Every box on screen that was not reported yet; the number of boxes open.
    int ReportOpenBoxes()
    {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible())
                continue;
            ++open;
            bool known = false;
            for (const auto& k : seen_)
                known = known || k == box;
            if (!known) {
                seen_.emplace_back(box);
                ++boxesSeen_;
                Say(QStringLiteral("BOX ") + BoxText(box));
            }
        }
        return open;
    }

    void Tick()
    {
        // "xcloseearly" first: the main window's close (the window manager's,
        // or a script's) sent while a box of the start-up is up, before the
        // window is shown; that box is left to the program.
        if (!steps_.isEmpty() && steps_.front() == QLatin1String("xcloseearly")) {
            QMainWindow* frame = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMainWindow*>(w))
                    frame = m;
            if (frame == nullptr || qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr)
                return;
            steps_.takeFirst();
            keepBoxes_ = true;
            (void)ReportOpenBoxes();
            Say(QStringLiteral("STEP xcloseearly"));
            Say(SendXClose(frame) ? QStringLiteral("XCLOSE sent") : QStringLiteral("XCLOSE unavailable"));
            return;
        }
        if (keepBoxes_) {
            (void)ReportOpenBoxes();
        } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxesSeen_;
            Say(QStringLiteral("BOX ") + BoxText(box));
            if (QAbstractButton* b = AnswerButton(box))
                b->click();
            else
                box->reject();
            return;
        }
        QMainWindow* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMainWindow*>(w); m != nullptr && m->isVisible())
                main = m;
        // As a window manager gives the keyboard to a new window and, when
        // one goes, to the window below it.
        if (main != nullptr && QApplication::activeWindow() == nullptr) {
            QWidget* top = QApplication::activeModalWidget();
            (top != nullptr ? top : main)->activateWindow();
        }
        if (main == nullptr || ++ticks_ < 5 || (ticks_ % 3) != 0 || (steps_.isEmpty() && command_.isEmpty()))
            return;
        if (waitMs_ > 0 && waited_.elapsed() < waitMs_)
            return;
        waitMs_ = 0;
        if (placeDialog_) {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            std::optional<std::pair<QPoint, QPoint>> place;
            if (d != nullptr && qobject_cast<QMessageBox*>(d) == nullptr && d->windowHandle() != nullptr &&
                d->windowHandle()->isExposed())
                place = FramedPlace(d);
            if (!place) {
                if (waited_.elapsed() < kUntilMs)
                    return;
                Say(QStringLiteral("UNTIL timed out dialog"));
            } else {
                const QPoint f = place->first, i = place->second;
                Say(QStringLiteral("DIALOG %1 frame %2,%3 inside %4,%5")
                        .arg(d->windowTitle()).arg(f.x()).arg(f.y()).arg(i.x()).arg(i.y()));
                d->reject();
            }
            placeDialog_ = false;
        }
        if (!until_.isEmpty()) {
            if (!Holds(*main, until_)) {
                if (waited_.elapsed() < kUntilMs)
                    return;
                Say(QStringLiteral("UNTIL timed out ") + until_);
            }
            until_.clear();
        }
        if (!command_.isEmpty() && !TryCommand(*main))
            return;
        if (steps_.isEmpty())
            return;
        const QString step = steps_.takeFirst();
        // A command step is reported as its command runs (a test acts on its
        // line), once the command is enabled.
        if (!step.startsWith(QLatin1String("command:")))
            Say(QStringLiteral("STEP ") + step);
        const int boxesAtPrevious = boxesAtStep_;
        boxesAtStep_ = boxesSeen_;
        // The texts shown since the step before are the until step's; a new
        // record starts from what the panes show now.
        window_ = sinceStep_;
        sinceStep_.clear();
        for (int i = 0;; ++i) {
            auto* l = main->findChild<QLabel*>(QStringLiteral("StatusPane%1").arg(i));
            if (l == nullptr)
                break;
            sinceStep_[i] = QStringList{l->text()};
        }
        if (step == QLatin1String("keepboxes")) {
            keepBoxes_ = true;
        } else if (step.startsWith(QLatin1String("wait:"))) {
            waitMs_ = step.mid(5).toLongLong();
            waited_.start();
        } else if (step.startsWith(QLatin1String("until"))) {
            until_ = step;
            boxesBefore_ = boxesAtPrevious;
            waited_.start();
        } else if (step == QLatin1String("panes")) {
            QStringList texts;
            for (int i = 0;; ++i) {
                auto* l = main->findChild<QLabel*>(QStringLiteral("StatusPane%1").arg(i));
                if (l == nullptr)
                    break;
                texts << l->text();
            }
            Say(QStringLiteral("PANES ") + texts.join(QLatin1Char('|')));
        } else if (step == QLatin1String("dialog")) {
            placeDialog_ = true;
            waited_.start();
        } else if (step == QLatin1String("xclose")) {
            if (keepBoxes_)
                Say(QStringLiteral("OPEN BOXES %1").arg(ReportOpenBoxes()));
            Say(SendXClose(main) ? QStringLiteral("XCLOSE sent") : QStringLiteral("XCLOSE unavailable"));
        } else if (step == QLatin1String("xclosebox")) {
            Say(SendXClose(QApplication::activeModalWidget()) ? QStringLiteral("XCLOSEBOX sent")
                                                               : QStringLiteral("XCLOSEBOX unavailable"));
        } else if (step.startsWith(QLatin1String("answer:"))) {
            answer_ = step.mid(7);
            keepBoxes_ = false;
        } else if (step.startsWith(QLatin1String("key:"))) {
            const QKeySequence keys(step.mid(4));
            QPointer<QMainWindow> m = main;
            QTimer::singleShot(0, this, [m, keys] {
                if (m)
                    PressKeys(m, keys);
            });
        } else if (step == QLatin1String("windows")) {
            auto* area = main->findChild<QMdiArea*>();
            QStringList titles;
            if (area != nullptr)
                for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder))
                    titles << (w == area->activeSubWindow() ? QStringLiteral("*") : QString()) + w->windowTitle();
            Say(QStringLiteral("WINDOWS ") + titles.join(QLatin1Char('|')));
        } else if (step.startsWith(QLatin1String("window:"))) {
            auto* area = main->findChild<QMdiArea*>();
            const auto windows = area != nullptr ? area->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
            const qsizetype n = step.mid(7).toLongLong() - 1;
            if (n >= 0 && n < windows.size())
                area->setActiveSubWindow(windows[n]);
            else
                Say(QStringLiteral("NO WINDOW ") + step.mid(7));
        } else if (step == QLatin1String("wmclose")) {
            if (keepBoxes_)
                Say(QStringLiteral("OPEN BOXES %1").arg(ReportOpenBoxes()));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != main)
                    Say(QStringLiteral("BESIDE %1").arg(QString::fromLatin1(w->metaObject()->className())));
            QCloseEvent ev;
            QCoreApplication::sendEvent(main->windowHandle(), &ev);
            QWidget* modal = QApplication::activeModalWidget();
            Say(QStringLiteral("CLOSED %1 accepted=%2 modal=%3")
                    .arg(QString::fromLatin1(main->metaObject()->className()))
                    .arg(ev.isAccepted() ? 1 : 0)
                    .arg(modal != nullptr ? QString::fromLatin1(modal->metaObject()->className()) : QStringLiteral("none")));
            QTimer::singleShot(2000, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible())
                        Say(QStringLiteral("VISIBLE %1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle()));
                for (QWindow* w : QGuiApplication::topLevelWindows())
                    if (w->isVisible())
                        Say(QStringLiteral("WINDOW %1 %2 type=%3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName()).arg(int(w->type())));
            });
        } else if (step.startsWith(QLatin1String("command:"))) {
            command_ = QStringLiteral("cmd") + step.mid(8);
            waited_.start();
            (void)TryCommand(*main);
        } else if (step.startsWith(QLatin1String("drop:"))) {
            const QUrl file = QUrl::fromLocalFile(QFileInfo(step.mid(5)).absoluteFilePath());
            QPointer<QMainWindow> m = main;
            QTimer::singleShot(0, this, [m, file] {
                if (!m)
                    return;
                QMimeData data;
                data.setUrls({file});
                const QPoint at = m->rect().center();
                // A drop goes to the window that took the drag's entry.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(m, &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(m, &drop);
            });
        } else if (step == QLatin1String("openurl")) {
            QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
        }
    }

    // The waiting command, posted once it is enabled; false while it waits.
    bool TryCommand(QMainWindow& main)
    {
        const QString step = QStringLiteral("command:") + command_.mid(3);
        if (auto* a = main.findChild<QAction*>(command_); a != nullptr && a->isEnabled()) {
            Say(QStringLiteral("STEP ") + step);
            QTimer::singleShot(0, a, &QAction::trigger);
        } else {
            if (waited_.elapsed() < kUntilMs)
                return false;
            Say(QStringLiteral("STEP ") + step);
            Say(QStringLiteral("UNTIL timed out ") + step);
            Say(QStringLiteral("DISABLED ") + command_);
        }
        command_.clear();
        return true;
    }

    static QString PaneText(QMainWindow& main, int pane)
    {
        auto* l = main.findChild<QLabel*>(QStringLiteral("StatusPane%1").arg(pane));
        return l != nullptr ? l->text() : QString();
    }

    // Whether the condition of an until step holds now.
    bool Holds(QMainWindow& main, const QString& step)
    {
        if (step == QLatin1String("untilbox"))
            return boxesSeen_ > boxesBefore_;
        if (step == QLatin1String("untilfocus")) {
            const QWidget* focus = QApplication::focusWidget();
            const QWidget* top = QApplication::activeModalWidget();
            return focus != nullptr && focus->window() == (top != nullptr ? top : &main);
        }
        if (step.startsWith(QLatin1String("untilfile:"))) {
            const QString name = step.mid(10);
            if (!QFile::exists(name))
                return false;
            QFile::remove(name);
            return true;
        }
        // until:P~T or until:P!T
        const QString rule = step.mid(6);
        const qsizetype at = rule.indexOf(QRegularExpression(QStringLiteral("[~!]")));
        if (at <= 0)
            return true;
        const int pane = rule.left(at).toInt();
        const QString text = rule.mid(at + 1);
        const bool with = rule[at] == QLatin1Char('~');
        QStringList shown = window_.value(pane);
        shown.append(PaneText(main, pane));
        return std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.contains(text) == with; });
    }

    static constexpr qint64 kUntilMs = korveld::testsupport::kHangGuardMs;
    QStringList steps_;
    QString until_;
    QString command_; // a command step waiting for its command to be enabled
    // Per pane, the texts shown since the step before the one waiting, and
    // since the step taken last (starting with the text it found).
    QMap<int, QStringList> window_;
    QMap<int, QStringList> sinceStep_;
    QPointer<QObject> framesTexts_;
    int boxesSeen_ = 0;
    int boxesBefore_ = 0;
    int boxesAtStep_ = 0;
    QTimer timer_;
    int ticks_ = 0;
    bool keepBoxes_ = false;
    bool placeDialog_ = false; // a dialog step waits for its dialog
    QString answer_;
    std::vector<QPointer<QMessageBox>> seen_;
    qint64 waitMs_ = 0;
    QElapsedTimer waited_;
};

class ProgramDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramDriver.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key == QLatin1String("korveld-driver") ? new ProgramDriver : nullptr;
    }
};

} // namespace

#include "ProgramDriver.moc"
