/*
 * Describes the remote I/O table windows to the application: two document templates, the commands
 * with their enable rules, the tool bar, and the openers for online tables. Registration stores
 * functions in the application's lists; the commands are installed when the stored function is
 * called with the main frame. From then on a command reaches the active document, directly or
 * through its view, and a rule taking the same document decides whether it is enabled.
 */
#include "tables/qt/RioTableWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/OpenChildWindow.h"
#include "app/qt/ToolBarCommands.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/TableWindowFrames.h"

namespace korveld::tables::qt {
namespace {

// Hooks up the two functions by which the document reaches the main frame and its own window. The
// window is looked up when closeWindow is called, so it need not exist yet here.
std::unique_ptr<app::CDocument> MakeRioDocument()
{
    auto doc = std::make_unique<CDocRioTableEditor>();
    doc->postToMainFrame = PostToMainFrame;
    // After the close the frame opens a new online window for the read it was posted.
    doc->closeWindow = CloseWindowLater(doc.get(), true);
    return doc;
}

app::CDocTemplate RioTemplate(std::uint32_t id)
{
    app::CDocTemplate t;
    t.resourceId = id;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(id));
    t.makeDocument = MakeRioDocument;
    t.frame.toolBarsToHide = {147};
    // Both templates make the same document class and differ in id, strings and menu; tool bar 147
    // serves 148 as well.
    t.menu = id == 148 ? res::RioTableDosMenu() : res::RioTableMenu();
    t.frame.fourFifths = true;
    return t;
}

// A command of the remote I/O table windows: run and enabled by its own rule
// while such a window is active, else what was installed before serves the
// other windows.
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(CDocRioTableEditor&)> run,
           std::function<bool(CDocRioTableEditor&)> enabled)
{
    app::ChainCommand<CDocRioTableEditor>(f, id, std::move(run), std::move(enabled));
}

} // namespace

CDocRioTableEditor* OpenOnlineRioTable(app::CMfrmKorveld& frame)
{
    // Online before the view exists: its grid is filled on the connected
    // controller's configuration.
    return app::OpenChildWindow<CDocRioTableEditor>(frame, RioTemplate(147),
                                                    std::string(res::LoadString(str::kRioOnlineTitle)),
                                                    [](CDocRioTableEditor& d) { d.SetOnline(true); });
}

void RegisterRioTableTemplates()
{
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return RioTemplate(147); });
    app::TemplateRegistrations().push_back([] { return RioTemplate(148); });
    // The commands have a guard of their own, so a separate call to RegisterRioTableCommands does
    // not install them twice.
    RegisterRioTableCommands();
}

void RegisterRioTableCommands()
{
    if (!app::FirstRegistration(__func__))
        return;
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        using Rio = CDocRioTableEditor;
        auto always = [](Rio&) { return true; };
        // Asked of the frame each time a rule runs, not stored once, so that the commands follow
        // the connection as it comes and goes.
        auto connected = [f] { return f->IsCommandEnabled(2, 1, 0); };
        // Turns a view method into a command on the document; while the document has no view the
        // command does nothing.
        auto onView = [](void (CViewRioTableEditor::*member)()) {
            return [member](Rio& d) {
                if (CViewRioTableEditor* v = d.View())
                    (v->*member)();
            };
        };
        // Save is off for an online table and for a DOS file; Save as stays on for both.
        Chain(f, res::cmd::kFileSave, [](Rio& d) { (void)d.OnFileSave(); },
              [](Rio& d) { return !d.IsOnline() && !d.IsDosFile(); });
        Chain(f, 57604u, [](Rio& d) { (void)d.OnFileSaveAs(); }, always);
        Chain(f, 32855u, onView(&CViewRioTableEditor::OnFileTransfer),
              [connected](Rio& d) { return connected() && !d.IsDosFile(); });
        Chain(f, 33043u, [](Rio& d) { (void)d.OnFileExportToMemoryCard(); }, [](Rio& d) { return !d.IsOnline(); });
        Chain(f, 57607u, onView(&CViewRioTableEditor::OnPrint), always);
        Chain(f, 57609u, onView(&CViewRioTableEditor::OnPrintPreview), always);
        Chain(f, 32923u, onView(&CViewRioTableEditor::OnFileSetPage), always);
        // Write and Reload need both an online window and a live connection: an online window
        // still open after a disconnect has them disabled.
        Chain(f, 32856u, onView(&CViewRioTableEditor::OnOperationWriteToPLC),
              [connected](Rio& d) { return d.IsOnline() && connected(); });
        Chain(f, 32857u, onView(&CViewRioTableEditor::OnOperationReload),
              [connected](Rio& d) { return d.IsOnline() && connected(); });
        Chain(f, 32852u, onView(&CViewRioTableEditor::OnEditInputData), always);
        Chain(f, 32890u, onView(&CViewRioTableEditor::OnEditDelete), always);
        Chain(f, 32854u, onView(&CViewRioTableEditor::OnToolDualAddressInfo), always);
        app::ToolBarToggle(f, 32844u, 147);

        // The bar's buttons run the commands for the active window.
        // Save | Transfer | Write to PLC, Reload | Print, Print preview |
        // Input data, Delete | Dual address info.
        const std::uint32_t buttons[] = {res::cmd::kFileSave, 0, 32855u, 0, 32856u, 32857u, 0, 57607u,
                                         57609u, 0, 32852u, 32890u, 0, 32854u};
        app::FillCommandBar(f, 147, buttons);
    });
}

void RegisterRioTableOnlineOpeners()
{
    // Both openers hand the document out as an IRioTableDocument, so that their callers need not
    // know the document class.
    auto& o = app::OnlineOpeners();
    o.openRio = [](app::CMfrmKorveld& frame) -> app::IRioTableDocument* { return OpenOnlineRioTable(frame); };
    o.activeRio = [](app::CMfrmKorveld& frame) -> app::IRioTableDocument* { return app::ActiveDocument<CDocRioTableEditor>(frame); };
}

} // namespace korveld::tables::qt
