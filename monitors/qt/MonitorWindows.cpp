/*
 * Opens the on/off trace and system composition windows, installs their commands and offers
 * helpers that their views call. Registration stores callbacks, and the shell runs them later to
 * create documents and to install commands on a main frame. Window commands go through a chain
 * that acts on the active document of one type and otherwise leaves the command to the earlier
 * handler. The composition window exists once: its document is held in the shared online state,
 * where both the opener and the column commands look for it.
 */
#include "monitors/qt/MonitorWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/OpenChildWindow.h"
#include "app/qt/ToolBarCommands.h"
#include "app/CommandUpdate.h"
#include "app/DocumentString.h"
#include "app/TableEditorServices.h"
#include "app/link/RequestWait.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CommState.h"
#include "monitors/TraceStrings.h"
#include "monitors/qt/CDocOnOffTrace.h"
#include "monitors/qt/CDocSystemComposition.h"
#include "monitors/qt/CViewOnOffTrace.h"
#include "monitors/qt/CViewSystemComposition.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/qt/LinkTableWindows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <algorithm>

namespace korveld::monitors::qt {
namespace {

// The bar ids double as resource ids: the templates below also look up their document strings with
// them.
constexpr std::uint32_t kTraceBar = 152;
constexpr std::uint32_t kCompositionBar = 151;
constexpr std::uint32_t kCmdTraceToolBar = 32926;
constexpr std::uint32_t kCmdConfigure = 32927;
constexpr std::uint32_t kCmdReload = 32928;
constexpr std::uint32_t kCmdStop = 32932;
constexpr std::uint32_t kCmdStart = 32933;
constexpr std::uint32_t kCmdCompositionToolBar = 32877;

// Asks for the frame on each call instead of holding a reference, so a host can be made before
// there is a frame. While the function returns null there is no port, the host reports no
// connection, and status, error and command calls do nothing. Rearming the error box and waiting
// for requests need no frame.
class LazyHost final : public IMonitorHost {
public:
    explicit LazyHost(std::function<app::CMfrmKorveld*()> frame) : frame_(std::move(frame)) {}
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> Port() const override
    {
        app::CMfrmKorveld* f = frame_();
        return f == nullptr ? nullptr : f->GetPlcPort();
    }
    [[nodiscard]] bool IsConnected() const override
    {
        app::CMfrmKorveld* f = frame_();
        return f != nullptr && f->Link().IsConnected();
    }
    void ShowCommError() override
    {
        if (app::CMfrmKorveld* f = frame_())
            f->Link().ShowCommError();
    }
    void RearmCommError() override { comm::State().errorBoxShown = 0; }
    void SetStatus(int pane, std::uint32_t id) override
    {
        if (app::CMfrmKorveld* f = frame_())
            f->SetStatusText(pane, id);
    }
    void SetStatusIdle() override
    {
        if (app::CMfrmKorveld* f = frame_())
            f->SetStatusIdle();
    }
    bool WaitForRequests(const std::atomic<int>& inFlight) override
    {
        return app::WaitForRequests(inFlight, app::ShellEvent());
    }
    void CommandStateChanged() override
    {
        if (app::CMfrmKorveld* f = frame_())
            f->CommandStateChanged();
    }

private:
    std::function<app::CMfrmKorveld*()> frame_;
};

app::CDocTemplate TraceTemplate()
{
    app::CDocTemplate t;
    t.resourceId = kTraceBar;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(kTraceBar));
    t.makeDocument = [] { return std::make_unique<CDocOnOffTrace>(); };
    t.frame.toolBarsToHide = {kTraceBar};
    t.menu = res::OnOffTraceMenu();
    return t;
}

// Works like the trace template: one id for resource, strings and tool bar, and a new document for
// each call of the factory.
app::CDocTemplate CompositionTemplate()
{
    app::CDocTemplate t;
    t.resourceId = kCompositionBar;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(kCompositionBar));
    t.makeDocument = [] { return std::make_unique<CDocSystemComposition>(); };
    t.frame.toolBarsToHide = {kCompositionBar};
    t.menu = res::SystemCompositionMenu();
    return t;
}

using app::ActiveDocument;

// A command of one kind of window while such a window is active; what was
// installed before serves the others.
template <class Doc>
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(Doc&)> run, std::function<bool(Doc&)> enabled)
{
    // Callers name Doc explicitly, so nothing has to be deduced and plain lambdas convert to the
    // std::function parameters.
    app::ChainCommand<Doc>(f, id, std::move(run), std::move(enabled));
}

void InstallCommands(app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    f->SetCommandHandler(res::cmd::kToolOnOffTrace, [f] { (void)OpenOnOffTrace(*f); });
    f->SetCommandHandler(res::cmd::kViewSystemComposition, [f] { (void)OpenSystemComposition(*f); });

    using Trace = CDocOnOffTrace;
    // Turns a member function of the trace view into a command on the document; without a view the
    // command does nothing.
    auto onView = [](void (CViewOnOffTrace::*member)()) {
        return [member](Trace& d) {
            if (CViewOnOffTrace* v = d.View())
                (v->*member)();
        };
    };
    // Gives null while the document has no view, so the enabled tests below stop at their first
    // half and report false.
    auto core = [](Trace& d) -> const COnOffTraceCore* { return d.View() ? &d.View()->Core() : nullptr; };
    Chain<Trace>(f, kCmdConfigure, onView(&CViewOnOffTrace::OnOperationConfiguration),
                 [core](Trace& d) { return core(d) && core(d)->CanConfigure(); });
    Chain<Trace>(f, kCmdStart, onView(&CViewOnOffTrace::OnStartTrace),
                 [core](Trace& d) { return core(d) && core(d)->CanStart(); });
    Chain<Trace>(f, kCmdReload, onView(&CViewOnOffTrace::OnReload),
                 [core](Trace& d) { return core(d) && core(d)->CanReload(); });
    Chain<Trace>(f, kCmdStop, onView(&CViewOnOffTrace::OnStopTrace),
                 [core](Trace& d) { return core(d) && core(d)->CanStop(); });
    app::ToolBarToggle(f, kCmdTraceToolBar, kTraceBar);

    using Comp = CDocSystemComposition;
    // Chained, so it reaches a composition document only while its window is the active one. The
    // same id is run by F5 in the view.
    Chain<Comp>(f, res::cmd::kViewUpdateLatest,
                [](Comp& d) {
                    if (d.View() != nullptr)
                        d.View()->OnUpdateLatestInfo();
                },
                [f](Comp&) { return f->IsCommandEnabled(0, 1, 0); });
    // The style is the program's: the commands work from any window, and
    // the open composition window follows.
    const std::pair<std::uint32_t, int> styles[] = {
        {res::cmd::kViewStyle1, 1}, {res::cmd::kViewStyle2, 2}, {res::cmd::kViewStyle4, 4}};
    for (const auto& [id, columns] : styles)
        f->SetCommandHandler(id, [columns = columns] {
            // The cast is unchecked and the pointer is used at once, so systemCompositionDoc must
            // be null whenever no composition document exists. With none open only the program's
            // setting changes, and a window opened later takes its layout from it.
            if (auto* d = static_cast<CDocSystemComposition*>(app::Online().systemCompositionDoc))
                d->SetColumns(columns);
            else
                app::CompositionColumns() = columns;
        });
    app::ToolBarToggle(f, kCmdCompositionToolBar, kCompositionBar);

    static constexpr std::uint32_t kTraceButtons[] = {kCmdConfigure, kCmdStart, kCmdStop, kCmdReload};
    static constexpr std::uint32_t kCompositionButtons[] = {res::cmd::kViewStyle1, res::cmd::kViewStyle2,
                                                            res::cmd::kViewStyle4, res::cmd::kViewUpdateLatest};
    app::FillCommandBar(f, kTraceBar, kTraceButtons);
    app::FillCommandBar(f, kCompositionBar, kCompositionButtons);
}

} // namespace

// Tries the parents first, then any main frame among the top-level widgets, so it also works for a
// widget with no frame above it. A null argument goes straight to the second search.
app::CMfrmKorveld* MainFrameOf(const QWidget* w)
{
    for (const QWidget* p = w; p != nullptr; p = p->parentWidget())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(const_cast<QWidget*>(p)))
            return f;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(top))
            return f;
    return nullptr;
}

std::unique_ptr<IMonitorHost> MakeLazyHost(std::function<app::CMfrmKorveld*()> frame)
{
    return std::make_unique<LazyHost>(std::move(frame));
}

void ShowOwnToolBar(QWidget* view, std::uint32_t ownBar)
{
    app::CMfrmKorveld* frame = MainFrameOf(view);
    if (frame == nullptr)
        return;
    app::ShowOnlyOwnToolBar(*frame, ownBar);
}

void HideToolBarTakingFocus(QWidget* view, std::uint32_t ownBar)
{
    app::CMfrmKorveld* frame = MainFrameOf(view);
    // Meant to be called while a focus change is being delivered, when this is the widget gaining
    // the focus. It is null when the focus leaves the application, and then the bar stays.
    QWidget* to = QApplication::focusWidget();
    if (frame == nullptr || to == nullptr)
        return;
    QToolBar* bar = frame->GetToolBar(ownBar);
    // The focus counts as taken by the bar itself or by anything inside it. Bar 0 is exempt, so it
    // is never hidden from here.
    if (bar == nullptr || bar == frame->GetToolBar(0) || (to != bar && !bar->isAncestorOf(to)))
        return;
    frame->ToolBarWanted(ownBar) = 0;
    frame->ShowToolBar(ownBar, false);
}

// Only makes the window smaller, never larger. A viewport of 500 by 400 with content of 440 by
// 1680 loses 60 in width and nothing in height. Taking the difference off the outer size leaves
// room for the title and borders. The view must be the direct child of the subwindow, and a
// maximized window is left alone.
void ShrinkFrameToContent(QAbstractScrollArea& view, QSize content)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(view.parentWidget());
    if (sub == nullptr || sub->isMaximized())
        return;
    const QSize client = view.viewport()->size();
    const int w = std::min(content.width(), client.width());
    const int h = std::min(content.height(), client.height());
    sub->resize(sub->width() - (client.width() - w), sub->height() - (client.height() - h));
}

CDocOnOffTrace* OpenOnOffTrace(app::CMfrmKorveld& frame)
{
    return app::OpenChildWindow<CDocOnOffTrace>(frame, TraceTemplate(), std::string(res::LoadString(str::kTraceTitle)));
}

CDocSystemComposition* OpenSystemComposition(app::CMfrmKorveld& frame)
{
    // An open composition window is brought to the front instead of a second one being made. Its
    // document is returned even if no matching subwindow is found in this frame.
    if (auto* existing = static_cast<CDocSystemComposition*>(app::Online().systemCompositionDoc)) {
        for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
            if (auto* child = qobject_cast<app::CChildFrame*>(sub); child != nullptr && child->Document() == existing) {
                frame.MdiArea()->setActiveSubWindow(sub);
                sub->raise();
            }
        return existing;
    }
    auto* doc = app::OpenChildWindow<CDocSystemComposition>(frame, CompositionTemplate(),
                                                          std::string(res::LoadString(str::kCompositionTitle)));
    // A null result is stored as well, which leaves the next call free to try again.
    app::Online().systemCompositionDoc = doc;
    return doc;
}

void RegisterMonitorWindowTemplates()
{
    // Keeps a repeated call from adding the templates twice and from chaining the window commands
    // onto themselves.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return TraceTemplate(); });
    app::TemplateRegistrations().push_back([] { return CompositionTemplate(); });
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) { InstallCommands(frame); });
}

} // namespace korveld::monitors::qt
