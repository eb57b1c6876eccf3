/*
 * Connects the cross-reference and device list windows to the shell. Registration queues their two
 * templates and one installer, which binds the ladder window's opening commands, the lists' own
 * commands and the filling of their tool bars. An opener builds the document from its template,
 * ties it to the ladder document, wraps it in a child frame and then has the view fill itself.
 * Handlers hold no view or document; they find the current one at each call, and a missing view
 * makes them do nothing. Both lists share the print command ids, which works because their
 * handlers are chained by document type.
 */
#include "editor/qt/ListWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/qt/TableBarPictures.h"
#include "app/startup/qt/CKorveldApp.h"
#include "editor/CDocLadder.h"
#include "editor/DeviceListFill.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/XrefListStrings.h"
#include "editor/qt/CDlgCrossRefRegister.h"
#include "editor/qt/CDocCrossReference.h"
#include "editor/qt/CDocDeviceList.h"
#include "editor/qt/CViewCrossReference.h"
#include "editor/qt/CViewDeviceList.h"
#include "editor/qt/CViewLadder.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/qt/LinkTableWindows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>

#include <functional>

namespace korveld::editor::qt {

namespace {

constexpr std::uint32_t kCmdDeviceList = 32878;
constexpr std::uint32_t kCmdCrossReferenceList = 32967;

// Builds the template for one of the two lists: 157 gives the cross-reference list, and any other
// id falls through to the device list, so callers pass only 157 or 154.
app::CDocTemplate ListTemplate(std::uint32_t id)
{
    app::CDocTemplate t;
    t.resourceId = id;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(id));
    if (id == 157) {
        t.makeDocument = [] { return std::make_unique<CDocCrossReference>(); };
        t.menu = res::CrossReferenceListMenu();
    } else {
        t.makeDocument = [] { return std::make_unique<CDocDeviceList>(); };
        t.menu = res::DeviceListMenu();
    }
    // A list's tool bar has the same id as its template.
    t.frame.toolBarsToHide = {id};
    t.frame.statusIdleOnClose = true;
    t.frame.maximizeWhenDriven = true;
    return t;
}

// Creates a list window and makes it the active one. The document goes to the child frame with
// std::move, and the plain pointer returned does not own it. When the document is of another type
// or OnNewDocument refuses, the result is null, no window appears and the document is destroyed on
// return.
template <class Doc>
Doc* OpenWindow(app::CMfrmKorveld& frame, std::uint32_t id, const std::string& title,
                const std::function<void(Doc&)>& before)
{
    const app::CDocTemplate tmpl = ListTemplate(id);
    auto made = tmpl.makeDocument();
    auto* doc = dynamic_cast<Doc*>(made.get());
    if (doc == nullptr || !doc->OnNewDocument())
        return nullptr;
    doc->SetTitle(title);
    // Runs before the child frame is built, so what the callback sets, such as the base ladder
    // document, is already there while the frame is being constructed.
    before(*doc);
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    child->setWindowTitle(QString::fromStdString(title));
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    return doc;
}

CViewLadder* ActiveLadder(app::CMfrmKorveld& f)
{
    QMdiSubWindow* sub = f.MdiArea()->activeSubWindow();
    // Searches the whole widget tree below the window, so a view nested inside other widgets is
    // found too.
    return sub == nullptr ? nullptr : sub->findChild<CViewLadder*>();
}

using app::ActiveDocument;

// Asked by both the run and the state handlers of the two openers, so the menu state and the
// action follow the same rule.
bool ListsAllowed(CViewLadder& v) { return !EditorGlobals().TaskSelected() && v.Doc().GetAddressMode() == 0; }

// A command of one of the list windows while it is active; otherwise what
// was installed before serves the other windows.
template <class Doc>
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(Doc&)> run,
           std::function<app::CommandUi(Doc&)> update)
{
    app::ChainCommandUi<Doc>(f, id, std::move(run), std::move(update));
}

// A plain command: enabled or not, never a check mark.
app::CommandUi Enabled(bool on)
{
    app::CommandUi ui;
    ui.enabled = on;
    return ui;
}

// One of a choice of layouts or kinds: checked while it is the one shown.
app::CommandUi Enabled(bool on, bool checked)
{
    app::CommandUi ui = Enabled(on);
    ui.checked = checked;
    return ui;
}

void ToolBarToggle(app::CMfrmKorveld* f, std::uint32_t id, std::uint32_t bar)
{
    f->SetCommandHandler(
        id,
        [f, bar] {
            // The new state is worked out once, then stored as the user's wish (1 or 0) and
            // applied, so the two cannot differ.
            const bool show = !f->IsToolBarVisible(bar);
            f->ToolBarWanted(bar) = show ? 1 : 0;
            f->ShowToolBar(bar, show);
        },
        [f, bar] {
            app::CommandUi ui;
            ui.checked = f->IsToolBarVisible(bar);
            return ui;
        });
}

// The buttons run the menu's commands, with their enabling, on the active
// list window; a register kind's button shows its letters, as its tip
// names them ("X/Y register").
void FillBar(app::CMfrmKorveld* f, std::uint32_t barId, const std::vector<std::uint32_t>& commands)
{
    // Nothing is added when there is no such bar, when the id yields the same bar as id 0, or when
    // the bar already has actions; the last keeps a repeated request from doubling the buttons.
    QToolBar* bar = f->GetToolBar(barId);
    if (bar == nullptr || bar == f->GetToolBar(0) || !bar->actions().isEmpty())
        return;
    for (std::uint32_t command : commands) {
        QIcon picture;
        // A negative kind means the command is not a register kind, and its button is added with
        // an empty icon.
        if (DeviceListFill::KindOfCommand(command) >= 0) {
            const std::string_view tip = res::LoadString(command);
            // Cuts the tip at its first space: "X/Y register" has it at index 3, leaving "X/Y". A
            // tip without a space is taken whole, since find then returns npos.
            const std::string_view letters = tip.substr(0, tip.find(' '));
            picture = app::RegisterLetterPicture(
                QString::fromUtf8(letters.data(), static_cast<qsizetype>(letters.size())));
        }
        (void)f->AddCommandButton(bar, command, picture);
    }
}

void InstallCommands(app::CKorveldApp&, app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    // The ladder window's openers.
    f->SetCommandHandler(
        kCmdDeviceList,
        [f] {
            if (CViewLadder* v = ActiveLadder(*f); v != nullptr && ListsAllowed(*v))
                (void)OpenDeviceList(*f, v->Doc());
        },
        [f] {
            CViewLadder* v = ActiveLadder(*f);
            return Enabled(v != nullptr && ListsAllowed(*v));
        });
    f->SetCommandHandler(
        kCmdCrossReferenceList,
        [f] {
            if (CViewLadder* v = ActiveLadder(*f); v != nullptr && ListsAllowed(*v))
                (void)OpenCrossReference(*f, *v);
        },
        [f] {
            CViewLadder* v = ActiveLadder(*f);
            return Enabled(v != nullptr && ListsAllowed(*v));
        });

    // Cross-reference list window.
    using X = CDocCrossReference;
    // Wraps a view member function as a document handler that does nothing while the document has
    // no view.
    auto xview = [](void (CViewCrossReference::*member)()) {
        return [member](X& d) {
            if (CViewCrossReference* v = d.View())
                (v->*member)();
        };
    };
    auto xalways = [](X&) { return Enabled(true); };
    // Enabling for the commands that need the ladder data: the view notes its update state first
    // and is then asked whether it can update. Without a view the command is off.
    auto xalive = [](X& d) {
        CViewCrossReference* v = d.View();
        if (v != nullptr)
            v->NoteUpdateState();
        return Enabled(v != nullptr && v->CanUpdate());
    };
    // Ids 32968 to 32970 stand for kinds 0 to 2; each handler captures its own kind by value, as
    // the loop variable is gone when it runs.
    for (int kind = 0; kind < 3; ++kind)
        Chain<X>(f, 32968u + static_cast<std::uint32_t>(kind),
                 [kind](X& d) {
                     if (CViewCrossReference* v = d.View())
                         v->OnChooseList(kind);
                 },
                 xalive);
    Chain<X>(f, 32971u, xview(&CViewCrossReference::OnUpdateCircuitInfo), xalive);
    Chain<X>(f, 32972u, xview(&CViewCrossReference::OnCheckCondition), xalways);
    Chain<X>(f, 32973u, xview(&CViewCrossReference::OnSetPage), xalways);
    Chain<X>(f, 57607u, xview(&CViewCrossReference::OnPrint), xalways);
    Chain<X>(f, 57609u, xview(&CViewCrossReference::OnPrintPreview), xalways);
    ToolBarToggle(f, 32966u, 157u);

    // Device list window.
    using L = CDocDeviceList;
    auto lview = [](void (CViewDeviceList::*member)()) {
        return [member](L& d) {
            if (CViewDeviceList* v = d.View())
                (v->*member)();
        };
    };
    auto lalways = [](L&) { return Enabled(true); };
    // Layouts 0 to 2 take the ids 32960 to 32962 in the same way.
    for (int layout = 0; layout < 3; ++layout)
        Chain<L>(f, 32960u + static_cast<std::uint32_t>(layout),
                 [layout](L& d) {
                     if (CViewDeviceList* v = d.View())
                         v->SetLayout(layout);
                 },
                 [layout](L& d) {
                     CViewDeviceList* v = d.View();
                     // Two separate questions: whether this layout can be set now, and whether it
                     // is the one shown.
                     return Enabled(v != nullptr && v->CanSetLayout(layout), v != nullptr && v->Layout() == layout);
                 });
    for (int kind = 0; kind < DeviceListFill::kKindCount; ++kind)
        Chain<L>(f, DeviceListFill::Command(kind),
                 [kind](L& d) {
                     if (CViewDeviceList* v = d.View())
                         v->SetKind(kind);
                 },
                 [kind](L& d) {
                     CViewDeviceList* v = d.View();
                     return Enabled(v != nullptr, v != nullptr && v->Kind() == kind);
                 });
    // Here the result of NoteUpdateState itself decides the enabling.
    Chain<L>(f, 32964u, lview(&CViewDeviceList::OnUpdateCircuitInfo), [](L& d) {
        CViewDeviceList* v = d.View();
        return Enabled(v != nullptr && v->NoteUpdateState());
    });
    Chain<L>(f, 32965u, lview(&CViewDeviceList::OnSetPage), lalways);
    Chain<L>(f, 57607u, lview(&CViewDeviceList::OnPrint), lalways);
    Chain<L>(f, 57609u, lview(&CViewDeviceList::OnPrintPreview), lalways);
    ToolBarToggle(f, 32963u, 154u);

    // Print, Print preview, the three layouts, the kinds, Update circuit info.
    std::vector<std::uint32_t> deviceButtons = {57607u, 57609u, 32960u, 32961u, 32962u};
    for (int kind = 0; kind < DeviceListFill::kKindCount; ++kind)
        deviceButtons.push_back(DeviceListFill::Command(kind));
    deviceButtons.push_back(32964u);
    // The list windows' bars stay hidden until one is opened or shown.
    f->FillToolBarWhenAsked(154u, [f, deviceButtons] { FillBar(f, 154u, deviceButtons); });
    // Print, Print preview, the three kinds, Update circuit info, Check condition.
    f->FillToolBarWhenAsked(157u, [f] { FillBar(f, 157u, {57607u, 57609u, 32968u, 32969u, 32970u, 32971u, 32972u}); });
}

} // namespace

void RegisterListWindowTemplates()
{
    // Lets only the first call through; a repeat would queue the templates and the installer a
    // second time.
    if (!app::FirstRegistration(__func__))
        return;
    // Queued as functions, so the template's strings and menu are read when the function is
    // called, not at registration.
    app::TemplateRegistrations().push_back([] { return ListTemplate(157); });
    app::TemplateRegistrations().push_back([] { return ListTemplate(154); });
    app::CommandRegistrations().push_back(InstallCommands);
}

CDocCrossReference* OpenCrossReference(app::CMfrmKorveld& frame, CViewLadder& ladderView)
{
    CDlgCrossRefRegister dlg(&ladderView);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    CDocLadder& ladder = ladderView.Doc();
    const std::string title =
        std::string(res::LoadString(str::kXrefListTitle)) + " (" + ladder.GetTitle() + ")";
    // Becomes null if the ladder view is destroyed before SetList receives it below.
    QPointer<CViewLadder> from(&ladderView);
    auto* doc = OpenWindow<CDocCrossReference>(frame, 157, title, [&](CDocCrossReference& d) {
        d.SetBase(&ladder, ladder.GetAliveFlagIndex());
    });
    // A document without a view is still returned, though its list is neither set nor filled.
    if (doc == nullptr || doc->View() == nullptr)
        return doc;
    // The kind and register class chosen in the dialog have to be set before UpdateList, which is
    // the step that builds the list from them.
    doc->View()->SetList(dlg.nKind, dlg.nRegisterClass, from.data());
    (void)doc->View()->UpdateList();
    return doc;
}

CDocDeviceList* OpenDeviceList(app::CMfrmKorveld& frame, CDocLadder& ladder)
{
    auto* doc = OpenWindow<CDocDeviceList>(frame, 154, std::string(res::LoadString(str::kDeviceListTitle)),
                                           [&](CDocDeviceList& d) {
                                               d.SetBase(&ladder, ladder.GetAliveFlagIndex());
                                               d.SetFillOnInitialUpdate(true);
                                           });
    if (doc == nullptr)
        return nullptr;
    (void)doc->BuildDeviceTables();
    // OpenWindow has just activated the new child, so the active window is the one to rename. The
    // caption is taken again from the document, now that its tables are built.
    if (app::CChildFrame* child = qobject_cast<app::CChildFrame*>(frame.MdiArea()->activeSubWindow()))
        child->setWindowTitle(QString::fromStdString(doc->Title()));
    if (CViewDeviceList* v = doc->View()) {
        // The grid is filled before the frame is fitted to it.
        v->FillGrid();
        v->AdjustFrameSize();
    }
    return doc;
}

void FollowListWindowActivation(app::CMfrmKorveld& frame, QWidget* view, std::uint32_t ownBar,
                                std::function<void()> focusLeft)
{
    tables::qt::WatchToolBarFocus(view, ownBar);
    auto activated = [view, ownBar](QMdiSubWindow* w) {
        // The activated window is an ancestor of the view, not the view itself, so the parents are
        // walked up to find it. A null window, when none is active, matches nothing.
        for (QWidget* p = view->parentWidget(); p != nullptr; p = p->parentWidget())
            if (p == w) {
                tables::qt::ShowEditorToolBar(view, ownBar);
                return;
            }
    };
    QObject::connect(frame.MdiArea(), &QMdiArea::subWindowActivated, view, activated);
    // Called once by hand, because a window that is already active sends no signal for the new
    // connection.
    activated(frame.MdiArea()->activeSubWindow());
    QObject::connect(qApp, &QApplication::focusChanged, view,
                     [view, focusLeft = std::move(focusLeft)](QWidget* from, QWidget* to) {
                         // Focus moving between the view and its own children counts as staying. A
                         // null target, as when the application loses the focus, counts as leaving
                         // and runs focusLeft.
                         const bool wasMine = from != nullptr && (from == view || view->isAncestorOf(from));
                         const bool isMine = to != nullptr && (to == view || view->isAncestorOf(to));
                         if (wasMine && !isMine)
                             focusLeft();
                     });
}

} // namespace korveld::editor::qt
