/*
 * Sets up the file register editor: its document template, the single online window and the
 * window's commands. Registration stores a callback that later receives the main frame and
 * installs the handlers. Most commands go through Chain, which finds the active document at each
 * call and hands the command to the previously installed handler when another kind of window is
 * active. The online window is found again through the document pointer kept in app::Online(),
 * which is shared with the rest of the application.
 */
#include "tables/qt/CCfrmFileRegisterEditor.h"

#include "app/DocumentString.h"
#include "app/TableEditorServices.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"

#include <QMdiArea>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kOnlineTitle = 63321;
constexpr std::uint32_t kResource = 146;
constexpr std::uint32_t kEditSet = 32895;
constexpr std::uint32_t kEditReset = 32896;
constexpr std::uint32_t kEditSetReset = 32897;
constexpr std::uint32_t kEditChangeData = 32898;
constexpr std::uint32_t kFileSaveAs = 57604;
constexpr std::uint32_t kFileRegisterTransfer = 32899;
constexpr std::uint32_t kFileExportToMemoryCard = 33046;

// Climbs from the view through its parents to the enclosing MDI window; null when the document has
// no view or the view stands in no such window.
QMdiSubWindow* FrameOf(CDocFileRegisterEditor& doc)
{
    for (QWidget* w = doc.View(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// Looked up afresh at each use because the active window changes. No active window, a window that
// is not a child frame and a document of another type all give null.
CDocFileRegisterEditor* ActiveFileRegisterDoc(app::CMfrmKorveld& f)
{
    if (QMdiSubWindow* sub = f.MdiArea()->activeSubWindow())
        if (auto* child = qobject_cast<app::CChildFrame*>(sub))
            return dynamic_cast<CDocFileRegisterEditor*>(child->Document());
    return nullptr;
}

// Installs a handler for the file register window that leaves every other
// window to the handler installed before.
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(CDocFileRegisterEditor&)> run,
           std::function<bool(CDocFileRegisterEditor&)> enabled)
{
    // Must be read before SetCommandHandler puts the new pair in place. The pair holds the run
    // handler and the state query, either of which may be empty.
    auto previous = f->Handler(id);
    f->SetCommandHandler(
        id,
        [f, run, before = previous.first] {
            if (CDocFileRegisterEditor* d = ActiveFileRegisterDoc(*f)) {
                // Run handlers may use d.View() without a test because of this check. A file
                // register window without a view swallows the command; the earlier handler is not
                // called for it.
                if (d->View() != nullptr)
                    run(*d);
            } else if (before) {
                before();
            }
        },
        [f, enabled, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
            app::CommandUi ui;
            if (CDocFileRegisterEditor* d = ActiveFileRegisterDoc(*f)) {
                // The view is tested first, so the enabled functions may dereference it as well.
                ui.enabled = d->View() != nullptr && enabled(*d);
                return ui;
            }
            // For other windows the earlier state query decides. Without one, the command is
            // enabled exactly when an earlier run handler existed at installation.
            if (update)
                return update();
            ui.enabled = hasRun;
            return ui;
        });
}
} // namespace

app::ChildFrameTraits CCfrmFileRegisterEditor::Traits()
{
    app::ChildFrameTraits t;
    t.toolBarsToHide = {kResource};
    t.maximizeWhenDriven = true;
    return t;
}

// Leaves the template's strings unset. The Tool command, which builds its frame directly from this
// template, parses them itself.
app::CDocTemplate FileRegisterTemplate()
{
    app::CDocTemplate t;
    t.resourceId = kResource;
    t.makeDocument = [] { return std::make_unique<CDocFileRegisterEditor>(); };
    t.frame = CCfrmFileRegisterEditor::Traits();
    t.menu = res::FileRegisterMenu();
    return t;
}

CDocFileRegisterEditor* OnToolFileRegisterEditor(app::CMfrmKorveld& frame)
{
    // The document is remembered before its first read is sent, so a second
    // press finds it and brings it to the front.
    if (auto* existing = dynamic_cast<CDocFileRegisterEditor*>(app::Online().fileRegisterDoc)) {
        // The document is returned even when no enclosing window is found; only the activation is
        // skipped then. A second online document is not made while the first is remembered.
        if (QMdiSubWindow* sub = FrameOf(*existing)) {
            frame.MdiArea()->setActiveSubWindow(sub);
            sub->raise();
        }
        return existing;
    }
    app::CDocTemplate tmpl = FileRegisterTemplate();
    tmpl.strings = app::DocumentString::Parse(res::DocumentStringOf(kResource));
    auto made = std::make_unique<CDocFileRegisterEditor>();
    // Taken before the move below, after which the child frame owns the document and this pointer
    // merely refers to it.
    CDocFileRegisterEditor* doc = made.get();
    const std::string title(res::LoadString(kOnlineTitle));
    doc->SetTitle(title);
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    child->setWindowTitle(QString::fromStdString(title));
    // Filled before the frame is added and before SetOnline is called, so a repeated command
    // during either step finds this document instead of making another.
    app::Online().fileRegisterDoc = doc;
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    doc->SetOnline(false);
    return doc;
}

void RegisterFileRegisterEditorTemplates()
{
    // A repeated call must stop here: each further callback would wrap every handler in another
    // layer.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return FileRegisterTemplate(); });
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        // Installed without Chain, since opening the editor has to work whichever window is
        // active.
        f->SetCommandHandler(res::cmd::kToolFileRegister, [f] { (void)OnToolFileRegisterEditor(*f); });
        // Shared by Save, Save as and the memory card export, so all three are offered just for a
        // document that is not online.
        auto offline = [](CDocFileRegisterEditor& d) { return !d.IsOnline(); };
        Chain(f, res::cmd::kFileSave, [](CDocFileRegisterEditor& d) { (void)d.OnFileSave(); }, offline);
        Chain(f, kFileSaveAs, [](CDocFileRegisterEditor& d) { (void)d.OnFileSaveAs(); }, offline);
        Chain(f, kFileExportToMemoryCard, [](CDocFileRegisterEditor& d) { (void)d.OnFileExportToMemoryCard(); },
              offline);
        // The window's own Transfer (its menu's item and Ctrl+T) and the main
        // menu's while a file register window is active.
        for (std::uint32_t id : {res::cmd::kFileTransfer, kFileRegisterTransfer})
            Chain(
                f, id,
                [f](CDocFileRegisterEditor& d) {
                    // Asked again here because Chain's run path does not consult the enabled
                    // function. The same arguments are used in both places so that menu state and
                    // action agree.
                    if (f->IsCommandEnabled(2, 1, 0))
                        d.View()->OnFileTransfer();
                },
                [f](CDocFileRegisterEditor&) { return f->IsCommandEnabled(2, 1, 0); });
        // Always true still means that a view is needed, as Chain tests for one before it asks.
        auto always = [](CDocFileRegisterEditor&) { return true; };
        Chain(f, 57607u, [](CDocFileRegisterEditor& d) { d.View()->OnFilePrint(); }, always);
        Chain(f, 57609u, [](CDocFileRegisterEditor& d) { d.View()->OnFilePrintPreview(); }, always);
        Chain(f, 32922u, [](CDocFileRegisterEditor& d) { d.View()->OnFileSetPage(); }, always);
        Chain(f, 32894u, [](CDocFileRegisterEditor& d) { d.View()->OnEditJump(); }, always);
        // Set, Reset and Set/Reset share the view's one test CanSetReset, whereas Change data has
        // a test of its own.
        Chain(
            f, kEditSet, [](CDocFileRegisterEditor& d) { d.View()->OnEditSet(); },
            [](CDocFileRegisterEditor& d) { return d.View()->CanSetReset(); });
        Chain(
            f, kEditReset, [](CDocFileRegisterEditor& d) { d.View()->OnEditReset(); },
            [](CDocFileRegisterEditor& d) { return d.View()->CanSetReset(); });
        Chain(
            f, kEditSetReset, [](CDocFileRegisterEditor& d) { d.View()->OnEditSetReset(); },
            [](CDocFileRegisterEditor& d) { return d.View()->CanSetReset(); });
        Chain(
            f, kEditChangeData, [](CDocFileRegisterEditor& d) { d.View()->OnEditChangeData(); },
            [](CDocFileRegisterEditor& d) { return d.View()->CanChangeData(); });
    });
}

} // namespace korveld::tables::qt
