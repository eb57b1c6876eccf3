/*
 * Connects the hold monitor window to the shell through its template, its commands and the
 * functions that open and close it. Registration only stores callbacks; the commands are installed
 * when the shell later runs them with a main frame. Most of these commands wrap the handler
 * installed before them and act on the active window's view, so several kinds of window can share
 * one command id. The last window opened is remembered so that it can be closed on request.
 */
#include "monitors/qt/HoldMonitorWindows.h"

#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "monitors/qt/CHoldMonitorDocument.h"
#include "monitors/qt/CViewHoldMonitor.h"
#include "platform/Messages.h"
#include "res/Resources.h"

#include <QMdiArea>
#include <QPointer>
#include <QToolBar>

namespace korveld::monitors::qt {
namespace {

// The last window opened; the frame closes it when the program holds nothing to monitor.
QPointer<app::CChildFrame>& LastOpened()
{
    // A QPointer becomes null by itself when the window is destroyed, so a window the user has
    // closed leaves no dangling pointer here.
    static QPointer<app::CChildFrame> last;
    return last;
}

// One id serves as the resource id, the key of the document strings and the tool bar to hide. The
// factory makes a new document on each call, so several windows can exist.
app::CDocTemplate HoldTemplate()
{
    app::CDocTemplate t;
    t.resourceId = kHoldToolBar;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(kHoldToolBar));
    t.makeDocument = [] { return std::make_unique<CHoldMonitorDocument>(); };
    t.frame.toolBarsToHide = {kHoldToolBar};
    t.menu = res::HoldMonitorMenu();
    return t;
}

// Gives null when no window is active, when the active one is not a CChildFrame, or when its
// document is of another kind.
CHoldMonitorDocument* ActiveHold(app::CMfrmKorveld& f)
{
    if (auto* child = qobject_cast<app::CChildFrame*>(f.MdiArea()->activeSubWindow()))
        return dynamic_cast<CHoldMonitorDocument*>(child->Document());
    return nullptr;
}

app::CommandUi Enabled(bool on)
{
    app::CommandUi ui;
    ui.enabled = on;
    return ui;
}

// A command of the hold monitor window while one is active; otherwise what
// was installed before serves the other windows.
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(CViewHoldMonitor&)> run,
           std::function<app::CommandUi(CViewHoldMonitor&)> ui)
{
    // The old pair must be fetched before SetCommandHandler replaces it; both new functions keep
    // their own copy of the half they fall back on.
    auto previous = f->Handler(id);
    f->SetCommandHandler(
        id,
        [f, run, ui, before = previous.first] {
            if (CHoldMonitorDocument* d = ActiveHold(*f)) {
                // The enabled state is checked again at run time, so a command that is greyed out
                // does nothing even if something still triggers it. An active hold window without
                // a view also ends here and does not fall back to the earlier handler.
                if (CViewHoldMonitor* v = d->View(); v != nullptr && ui(*v).enabled)
                    run(*v);
            } else if (before) {
                before();
            }
        },
        [f, ui, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
            if (CHoldMonitorDocument* d = ActiveHold(*f)) {
                if (CViewHoldMonitor* v = d->View())
                    return ui(*v);
                return Enabled(false);
            }
            if (update)
                return update();
            app::CommandUi none;
            // An earlier handler without an update function counts as enabled; with no earlier
            // handler at all the command is disabled.
            none.enabled = hasRun;
            return none;
        });
}

void RegisterCommands(app::CKorveldApp&, app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    f->SetCommandHandler(res::cmd::kToolHoldMonitor,
                         [f] { (void)platform::PostMessage(f->Target(), 0x1408, 3, 0); });
    // Each Chain call wraps whatever is installed at that moment, so a plain SetCommandHandler for
    // the same id afterwards would cut the hold monitor out.
    Chain(f, kCmdSetTrigger, [](CViewHoldMonitor& v) { v.Core().OnSetTrigger(); },
          [](CViewHoldMonitor& v) { return Enabled(v.Core().CanSetTrigger()); });
    Chain(f, kCmdSetCircuit, [](CViewHoldMonitor& v) { v.Core().OnSetCircuitCommand(); },
          [](CViewHoldMonitor& v) { return Enabled(v.Core().CanSetCircuit()); });
    Chain(f, kCmdDeleteCircuit, [](CViewHoldMonitor& v) { v.Core().OnDeleteCircuit(); },
          [](CViewHoldMonitor& v) { return Enabled(v.Core().CanDeleteCircuit()); });
    Chain(f, kCmdStartTrace, [](CViewHoldMonitor& v) { v.Core().OnStartTrace(); },
          [](CViewHoldMonitor& v) { return Enabled(v.Core().CanStartTrace()); });
    Chain(f, kCmdBreakTrace, [](CViewHoldMonitor& v) { v.Core().OnBreakTrace(); },
          [](CViewHoldMonitor& v) { return Enabled(v.Core().CanBreakTrace()); });
    Chain(f, kCmdInsertSlot, [](CViewHoldMonitor& v) { v.Core().OnInsert(); },
          [](CViewHoldMonitor&) { return Enabled(true); });
    // Two commands share one setting. The display value is captured by copy, so each command
    // compares with its own number and just the matching one is checked.
    for (int display : {0, 1})
        Chain(f, display == 0 ? kCmdDecimal : kCmdHexa, [display](CViewHoldMonitor& v) { v.Core().SetNumberDisplay(display); },
              [display](CViewHoldMonitor& v) {
                  app::CommandUi ui;
                  ui.checked = v.Core().NumberDisplay() == display;
                  return ui;
              });
    f->SetCommandHandler(
        kCmdToolBar,
        [f] {
            const bool show = !f->IsToolBarVisible(kHoldToolBar);
            // The wanted state is stored along with the visible one, so that the two agree after
            // the toggle.
            f->ToolBarWanted(kHoldToolBar) = show ? 1 : 0;
            f->ShowToolBar(kHoldToolBar, show);
        },
        [f] {
            app::CommandUi ui;
            ui.checked = f->IsToolBarVisible(kHoldToolBar);
            return ui;
        });

    QToolBar* bar = f->GetToolBar(kHoldToolBar);
    // Bar 0 is ruled out so that these buttons cannot land on it, and a bar that already has
    // actions is not filled a second time.
    if (bar == nullptr || bar == f->GetToolBar(0) || !bar->actions().isEmpty())
        return;
    for (std::uint32_t id : {kCmdSetTrigger, kCmdSetCircuit, kCmdDeleteCircuit, kCmdStartTrace, kCmdBreakTrace}) {
        QAction* a = f->AddCommandButton(bar, id);
        a->setObjectName(QStringLiteral("Button%1").arg(id));
    }
}

} // namespace

CHoldMonitorDocument* OpenHoldMonitor(app::CMfrmKorveld& frame)
{
    const app::CDocTemplate tmpl = HoldTemplate();
    auto made = tmpl.makeDocument();
    auto* doc = dynamic_cast<CHoldMonitorDocument*>(made.get());
    // Leaving here destroys the document through made, before any window has been created for it.
    if (doc == nullptr || !doc->OnNewDocument())
        return nullptr;
    // The child frame takes over the document. doc is only a borrowed pointer from here on, for
    // the title and the return value.
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    child->setWindowTitle(QString::fromStdString(doc->Title()));
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    LastOpened() = child;
    return doc;
}

void RegisterHoldMonitorTemplates()
{
    // A second pass would register the template twice and make each chained command wrap itself.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return HoldTemplate(); });
    app::CommandRegistrations().push_back(RegisterCommands);
    auto& o = app::OnlineOpeners();
    o.openHoldMonitor = [](app::CMfrmKorveld& frame) -> app::IHoldMonitorDocument* { return OpenHoldMonitor(frame); };
    o.closeHoldMonitor = [](app::CMfrmKorveld&) {
        if (QPointer<app::CChildFrame> child = LastOpened())
            QMetaObject::invokeMethod(child, [child] {
                if (child)
                    child->close();
            }, Qt::QueuedConnection);
    };
}

} // namespace korveld::monitors::qt
