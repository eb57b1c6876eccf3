/*
 * Connects the link table and extended I/O windows to the main frame: templates for opening files,
 * openers for online windows, commands, and tool bars that follow the active window. The
 * registration functions queue or store callbacks that are handed the frame when they run. A
 * command acts on the active document, directly or through its view, and its enabling rule
 * combines the document's state with the frame's connection. RegisterLinkTableTemplates brings the
 * commands along, while the online openers need a call of their own.
 */
#include "tables/qt/LinkTableWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/OpenChildWindow.h"
#include "app/qt/ToolBarCommands.h"
#include "app/online/OnlineHost.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/TableWindowFrames.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace korveld::tables::qt {
namespace {

std::unique_ptr<app::CDocument> MakeLinkDocument()
{
    auto doc = std::make_unique<CDocLinkTableEditor>();
    // The document reaches the frame through these callbacks alone, so they are set before it is
    // handed out. The raw pointer used below goes into a callback the document itself holds;
    // ownership stays with the returned unique_ptr.
    doc->postToMainFrame = PostToMainFrame;
    // After the close the frame opens a new online window for the read it was posted.
    doc->closeWindow = CloseWindowLater(doc.get(), false);
    return doc;
}

std::unique_ptr<app::CDocument> MakeExtendedIoDocument()
{
    auto doc = std::make_unique<CDocExtendedIO>();
    doc->postToMainFrame = PostToMainFrame;
    // The frame is looked up at each call, not captured here; while there is none, the bytes are
    // dropped.
    doc->setExtendedIoData = [](std::span<const std::uint8_t> bytes) {
        if (auto* f = MainFrame())
            f->SetExtendedIOData(bytes);
    };
    doc->closeWindow = CloseWindowLater(doc.get(), false);
    return doc;
}

// Ids 144 and 145 share the document factory, the menu and tool bar 144; the id changes just the
// resource and the strings parsed from it.
app::CDocTemplate LinkTemplate(std::uint32_t id)
{
    app::CDocTemplate t;
    t.resourceId = id;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(id));
    t.makeDocument = MakeLinkDocument;
    t.frame.toolBarsToHide = {144};
    t.menu = res::LinkTableMenu();
    t.frame.fourFifths = true;
    return t;
}

// Here 156 serves as both resource id and tool bar id. Unlike the link template, this one leaves
// fourFifths at its default.
app::CDocTemplate ExtendedIoTemplate()
{
    app::CDocTemplate t;
    t.resourceId = 156;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(156));
    t.makeDocument = MakeExtendedIoDocument;
    t.frame.toolBarsToHide = {156};
    t.menu = res::ExtendedIoMenu();
    return t;
}

} // namespace

void ShowEditorToolBar(QWidget* view, std::uint32_t ownBar)
{
    // A view that is null, or whose top-level window is not the main frame, is ignored. A view not
    // yet placed in the frame is such a case, as window() then returns something else.
    if (auto* frame = view == nullptr ? nullptr : qobject_cast<app::CMfrmKorveld*>(view->window()))
        ShowEditorToolBar(*frame, ownBar);
}

void ShowEditorToolBar(app::CMfrmKorveld& frame, std::uint32_t ownBar)
{
    app::ShowOnlyOwnToolBar(frame, ownBar);
}

void WatchToolBarFocus(QWidget* view, std::uint32_t ownBar)
{
    // The view is the connection's context object, so Qt drops the connection when the view is
    // destroyed and the captured pointer cannot outlive it.
    QObject::connect(qApp, &QApplication::focusChanged, view, [view, ownBar](QWidget* from, QWidget* to) {
        // Qt reports a null widget on one side when focus enters or leaves the application; such
        // changes do not count. The focus must also have been in the view or one of its children.
        if (from == nullptr || to == nullptr || (from != view && !view->isAncestorOf(from)))
            return;
        auto* frame = qobject_cast<app::CMfrmKorveld*>(view->window());
        QToolBar* bar = frame == nullptr ? nullptr : frame->GetToolBar(ownBar);
        // A bar that is the same as bar 0 is left alone, and so is a focus change that ends
        // anywhere but in the bar or a widget on it.
        if (bar == nullptr || bar == frame->GetToolBar(0) || (to != bar && !bar->isAncestorOf(to)))
            return;
        // Hiding alone would not last: the wanted flag is cleared too, so the next activation of
        // the window does not bring the bar back.
        frame->ToolBarWanted(ownBar) = 0;
        frame->ShowToolBar(ownBar, false);
    });
}

void FollowWindowActivation(QWidget* view, std::uint32_t ownBar)
{
    auto* frame = view == nullptr ? nullptr : qobject_cast<app::CMfrmKorveld*>(view->window());
    static const char* const kFollowing = "korveldFollowsActivation";
    // The mark on the view makes a second call harmless; without it each call would add another
    // connection. A call made before the view is in the frame returns without setting the mark, so
    // a later call can still connect.
    if (frame == nullptr || view->property(kFollowing).toBool())
        return;
    view->setProperty(kFollowing, true);
    QObject::connect(frame->MdiArea(), &QMdiArea::subWindowActivated, view, [view, ownBar](QMdiSubWindow* w) {
        // The signal arrives for every subwindow that is activated, and with null when none is
        // active. Just the one that contains this view counts.
        if (w != nullptr && w->isAncestorOf(view))
            ShowEditorToolBar(view, ownBar);
    });
}

void RunTableTransfer(QWidget* view, bool toPlc, const std::string& path)
{
    auto* f = view == nullptr ? nullptr : qobject_cast<app::CMfrmKorveld*>(view->window());
    // A null view, or one outside the main frame, falls back to the application's main frame;
    // without that either, no dialog opens.
    if (f == nullptr)
        f = MainFrame();
    if (f == nullptr)
        return;
    app::CFrameTransferHost& host = f->TransferHost();
    comm::CDlgTransferWindow dlg(f, host);
    // The presets go in before the dialog runs: direction, normal area and file path.
    dlg.Model().SetTransferFile(toPlc ? comm::kWinToPlc : comm::kPlcToWin, comm::kAreaNormal, path);
    // An installed hook takes the place of the modal loop and supplies the end code. The dialog is
    // built and preset the same way in both cases.
    const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
    // Code 2 is the cancelled end and goes unreported; every other code is passed to the frame.
    if (code != 2)
        f->ReportTransferResult(code);
}

CDocLinkTableEditor* OpenOnlineLinkTable(app::CMfrmKorveld& frame)
{
    // Built from template 144, the same one that serves files, but under the online title.
    // SetOnline is what turns the new document into an online one, and it is skipped when no
    // window could be opened.
    auto* doc = app::OpenChildWindow<CDocLinkTableEditor>(frame, LinkTemplate(144),
                                                std::string(res::LoadString(str::kLinkOnlineTitle)));
    if (doc != nullptr)
        doc->SetOnline(1);
    return doc;
}

CDocExtendedIO* OpenOnlineExtendedIO(app::CMfrmKorveld& frame)
{
    auto* doc = app::OpenChildWindow<CDocExtendedIO>(frame, ExtendedIoTemplate(), std::string(res::LoadString(str::kEioOnlineTitle)));
    if (doc != nullptr)
        app::Online().extendedIoDoc = doc;
    return doc;
}

void RegisterLinkTableTemplates()
{
    // The guard is keyed by function name, so the nested call of RegisterLinkTableCommands below
    // still passes its own check.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return LinkTemplate(144); });
    app::TemplateRegistrations().push_back([] { return LinkTemplate(145); });
    app::TemplateRegistrations().push_back([] { return ExtendedIoTemplate(); });
    RegisterLinkTableCommands();
}

namespace {

using app::ActiveDocument;

// A command of one kind of table window: run and enabled by its own rule
// while such a window is active, else what was installed before serves the
// other windows.
template <class Doc>
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(Doc&)> run, std::function<bool(Doc&)> enabled)
{
    app::ChainCommand<Doc>(f, id, std::move(run), std::move(enabled));
}

} // namespace

void RegisterLinkTableCommands()
{
    if (!app::FirstRegistration(__func__))
        return;
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        using Link = CDocLinkTableEditor;
        using Eio = CDocExtendedIO;
        // Generic in the document type, so one lambda serves both kinds of window.
        auto always = [](auto&) { return true; };
        // Asks the frame each time a command's state is needed, so the answer follows the
        // connection. It takes no document; the rules below combine it with their own.
        auto connected = [f] { return f->IsCommandEnabled(1, 1, 0); };
        // Looks the view up when the command runs and does nothing without one, which the entries
        // enabled by "always" depend on.
        auto onView = [](void (CViewLinkTableEditor::*member)()) {
            return [member](Link& d) {
                if (CViewLinkTableEditor* v = d.View())
                    (v->*member)();
            };
        };

        // Link table window.
        Chain<Link>(f, res::cmd::kFileSave, [](Link& d) { (void)d.OnFileSave(); },
                    [](Link& d) { return !d.IsOnline() && !d.IsDosForm(); });
        // Stays enabled for online and DOS-form tables, for which plain Save is off.
        Chain<Link>(f, 57604u, [](Link& d) { (void)d.OnFileSaveAs(); }, always);
        // Needs a connection but not an online window: a table opened from a file can be
        // transferred too, unless it has the DOS form.
        Chain<Link>(f, 32906u, onView(&CViewLinkTableEditor::OnFileTransfer),
                    [connected](Link& d) { return connected() && !d.IsDosForm(); });
        Chain<Link>(f, 33044u, [](Link& d) { (void)d.OnFileExportToMemoryCard(); },
                    [](Link& d) { return !d.IsOnline(); });
        Chain<Link>(f, 57607u, onView(&CViewLinkTableEditor::OnPrint), always);
        Chain<Link>(f, 57609u, onView(&CViewLinkTableEditor::OnPrintPreview), always);
        Chain<Link>(f, 32924u, onView(&CViewLinkTableEditor::OnSetPage), always);
        // Two separate conditions: the window must be an online one and the frame must allow
        // commands that need the connection. The same rule guards Reload.
        Chain<Link>(f, 32910u, [](Link& d) { d.WriteToPlc(); },
                    [connected](Link& d) { return d.IsOnline() && connected(); });
        Chain<Link>(f, 32911u, [](Link& d) { d.Reload(); },
                    [connected](Link& d) { return d.IsOnline() && connected(); });
        Chain<Link>(f, 32900u, onView(&CViewLinkTableEditor::InputData), always);
        Chain<Link>(f, 32901u, onView(&CViewLinkTableEditor::DeleteEntry), always);
        Chain<Link>(f, 32902u, onView(&CViewLinkTableEditor::DeleteLine), always);
        Chain<Link>(f, 32909u, onView(&CViewLinkTableEditor::InsertLine), always);
        Chain<Link>(f, 32903u, onView(&CViewLinkTableEditor::OnSearch), always);
        // onView accepts methods without arguments, so the two searches, which pass a flag, check
        // the view themselves.
        Chain<Link>(f, 32904u, [](Link& d) { if (auto* v = d.View()) v->Search(false); }, always);
        Chain<Link>(f, 32905u, [](Link& d) { if (auto* v = d.View()) v->Search(true); }, always);
        Chain<Link>(f, 32907u, onView(&CViewLinkTableEditor::OnReplace), always);
        Chain<Link>(f, 32908u, onView(&CViewLinkTableEditor::OnJump), always);
        app::ToolBarToggle(f, 32841u, 144u);

        // Extended I/O window.
        Chain<Eio>(f, res::cmd::kFileSave, [](Eio& d) { (void)d.OnFileSave(); }, [](Eio& d) { return !d.IsOnline(); });
        Chain<Eio>(f, 57604u, [](Eio& d) { (void)d.OnFileSaveAs(); }, always);
        Chain<Eio>(
            f, res::cmd::kFileTransferEio,
            [f](Eio& d) {
                // PrepareTransfer fills in both variables; when it returns false, the command ends
                // before a dialog is built. The frame itself is passed as the view, which works
                // because a top-level widget's window() is the widget itself.
                bool toPlc = false;
                std::string path;
                if (d.PrepareTransfer(toPlc, path))
                    RunTableTransfer(f, toPlc, path);
            },
            always);
        Chain<Eio>(f, 33045u, [](Eio& d) { (void)d.OnFileExportToMemoryCard(); }, [](Eio& d) { return !d.IsOnline(); });
        // Follows the link table's rule for writing and reloading: an online window and a live
        // connection.
        Chain<Eio>(f, 33023u, [](Eio& d) { d.WriteToPlc(); },
                   [connected](Eio& d) { return d.IsOnline() && connected(); });
        Chain<Eio>(f, 33024u, [](Eio& d) { d.Reload(); }, [connected](Eio& d) { return d.IsOnline() && connected(); });
        app::ToolBarToggle(f, 33049u, 156u);

        // The buttons of the two bars run the commands for the active window.
        // Save, Transfer, Write to PLC, Reload, Print, Print preview, Input
        // data, Delete, LineIns, LineDel, Jump; Save and Transfer.
        const std::uint32_t linkButtons[] = {res::cmd::kFileSave, 32906u, 32910u, 32911u, 57607u, 57609u,
                                             32900u,              32901u, 32909u, 32902u, 32908u};
        const std::uint32_t eioButtons[] = {res::cmd::kFileSave, res::cmd::kFileTransferEio};
        app::FillCommandBar(f, 144u, linkButtons);
        app::FillCommandBar(f, 156u, eioButtons);
    });
}

// Fills three slots through which the online code opens or finds these windows, seeing them just
// as interfaces. No guard is needed: a repeated call assigns the same functions again.
void RegisterLinkTableOnlineOpeners()
{
    auto& o = app::OnlineOpeners();
    // The declared return type converts the concrete document pointer to its interface; a null
    // from a failed opening stays null.
    o.openLink = [](app::CMfrmKorveld& frame) -> app::ILinkTableDocument* { return OpenOnlineLinkTable(frame); };
    o.openExtendedIo = [](app::CMfrmKorveld& frame) -> app::IExtendedIoDocument* {
        return OpenOnlineExtendedIO(frame);
    };
    o.activeLink = [](app::CMfrmKorveld& frame) -> app::ILinkTableDocument* {
        return app::ActiveDocument<CDocLinkTableEditor>(frame);
    };
}

} // namespace korveld::tables::qt
