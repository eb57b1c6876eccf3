/*
 * Connects the address map editor and its check results window to the application. Registration
 * stores template makers and a callback; the commands are installed when that callback runs with
 * the main frame, and they act on the address map document active at the time. A check ends in
 * OpenAddressMapErrors, which replaces an earlier results window, fills the new one from the map
 * and puts it beside the editor. The results document receives the map's serial number, and the
 * map is told that its results are open.
 */
#include "tables/qt/AdrsmapWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/ToolBarCommands.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/AdrsmapStrings.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDocAdrsmapError.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapError.h"
#include "tables/qt/TableWindowFrames.h"

#include <QMdiArea>

namespace korveld::tables::qt {
namespace {

constexpr std::uint32_t kEditorResource = 155;
constexpr std::uint32_t kErrorsResource = 130;

// Climbs the parent chain from the view itself to the first child frame. The result is null for a
// null view or one that stands in no frame, so callers test it.
app::CChildFrame* FrameOfView(QWidget* view)
{
    for (QWidget* w = view; w != nullptr; w = w->parentWidget())
        if (auto* child = qobject_cast<app::CChildFrame*>(w))
            return child;
    return nullptr;
}

std::unique_ptr<app::CDocument> MakeEditorDocument() { return std::make_unique<CDocAdrsmapEditor>(); }

app::CDocTemplate EditorTemplate()
{
    app::CDocTemplate t;
    t.resourceId = kEditorResource;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(kEditorResource));
    t.makeDocument = MakeEditorDocument;
    // The tool bar has the same number as the template's resource; it is the bar RegisterCommands
    // fills.
    t.frame.toolBarsToHide = {kEditorResource};
    t.frame.fourFifths = true;
    t.menu = res::AdrsmapMenu();
    return t;
}

// File-less: only the check opens one, never File > New or Open.
app::CDocTemplate ErrorsTemplate()
{
    app::CDocTemplate t;
    t.resourceId = kErrorsResource;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(kErrorsResource));
    // The rest of the parsed resource string is kept; just the parts for document name, new-file
    // name and file filter are emptied.
    t.strings.docName.clear();
    t.strings.fileNewName.clear();
    t.strings.filterName.clear();
    t.strings.filterExt.clear();
    t.makeDocument = [] { return std::make_unique<CDocAdrsmapError>(); };
    t.frame.maximizeWhenDriven = false;
    return t;
}

using app::ActiveDocument;

// A command of the address map window: run while such a window is active,
// else what was installed before serves the other windows.
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(CDocAdrsmapEditor&)> run)
{
    app::ChainCommand<CDocAdrsmapEditor>(f, id, std::move(run), [](CDocAdrsmapEditor&) { return true; });
}

void RegisterCommands()
{
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        // Makes a document handler out of a view's member function. The member pointer is captured
        // by value because the handler outlives this call, and a document without a view makes the
        // command do nothing.
        auto onView = [](void (CViewAdrsmapEditor::*member)()) {
            return [member](CDocAdrsmapEditor& d) {
                if (CViewAdrsmapEditor* v = d.View())
                    (v->*member)();
            };
        };
        // Save and Save as go to the document itself, so unlike the commands built with onView
        // they do not depend on a view.
        Chain(f, res::cmd::kFileSave, [](CDocAdrsmapEditor& d) { (void)d.OnFileSave(); });
        Chain(f, 57604u, [](CDocAdrsmapEditor& d) { (void)d.OnFileSaveAs(); });
        Chain(f, 32976u, onView(&CViewAdrsmapEditor::OnEditFind));
        Chain(f, 32978u, onView(&CViewAdrsmapEditor::OnEditFindNext));
        Chain(f, 32977u, onView(&CViewAdrsmapEditor::OnEditFindPrevious));
        Chain(f, 32989u, onView(&CViewAdrsmapEditor::OnEditInputAddressMap));
        Chain(f, 32990u, onView(&CViewAdrsmapEditor::OnEditLineIns));
        Chain(f, 32987u, onView(&CViewAdrsmapEditor::OnEditLineDel));
        Chain(f, 32991u, onView(&CViewAdrsmapEditor::OnToolCheckAddressMap));
        app::ToolBarToggle(f, 32975u, kEditorResource);

        // Save | Input address map | LineIns, LineDel | Check address map.
        const std::uint32_t buttons[] = {res::cmd::kFileSave, 0, 32989u, 0, 32990u, 32987u, 0, 32991u};
        app::FillCommandBar(f, kEditorResource, buttons);
    });
}

} // namespace

void RegisterAdrsmapTemplates()
{
    // Keyed by this function's name. A second call leaves here; otherwise it would add both
    // templates and the command callback again.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return EditorTemplate(); });
    app::TemplateRegistrations().push_back([] { return ErrorsTemplate(); });
    RegisterCommands();
}

void CloseResultsWindow(CDocAdrsmapError& results)
{
    results.OnCloseDocument();
    // The view may stand in no frame, in which case telling the document is all that happens.
    if (app::CChildFrame* child = FrameOfView(results.View()))
        child->CloseAnswered();
}

CDocAdrsmapError* OpenAddressMapErrors(CDocAdrsmapEditor& map)
{
    // Comes before the error count is looked at, so results of an earlier check vanish even when
    // the map now has no errors.
    map.CloseErrorView();
    if (map.GetErrorCount() == 0) {
        // A map without pairs gets neither message nor window; the caller just sees null.
        if (map.PairCount() > 0)
            (void)platform::ShowMessage(str::kAdrsmapNoError, platform::PromptButtons::Ok,
                                        platform::PromptIcon::Information);
        return nullptr;
    }
    app::CMfrmKorveld* frame = MainFrame();
    if (frame == nullptr)
        return nullptr;
    const app::CDocTemplate tmpl = ErrorsTemplate();
    auto made = std::make_unique<CDocAdrsmapError>();
    // The plain pointer is taken before the document is moved into the child frame below. From
    // then on the frame owns the document, and `made` is empty.
    CDocAdrsmapError* results = made.get();
    results->SetMapSerial(map.Serial());
    // A map never saved has no title of its own yet: its window's serves.
    std::string mapTitle = map.Title();
    // The window title is used only when the map's own is empty and its frame is found. A map
    // titled LINE1 gives the results title followed by " (LINE1)".
    if (app::CChildFrame* editor = FrameOfView(map.View()); mapTitle.empty() && editor != nullptr)
        mapTitle = editor->windowTitle().toStdString();
    results->SetTitle(std::string(res::LoadString(str::kAdrsmapResultTitle)) + " (" + mapTitle + ")");
    auto* child = new app::CChildFrame(frame, tmpl, std::move(made));
    // The view is asked for after the frame has been constructed around the document, and it is
    // filled before the frame joins the main window.
    if (CViewAdrsmapError* view = results->View())
        view->ShowErrors(map);
    // Reached only when a results window is really made; the earlier returns leave the flag alone.
    map.SetErrorViewOpen(true);
    // Made at the size any new window gets, never maximized (it stands beside
    // the editor), then shrunk to its form.
    frame->AddChildFrame(child);
    if (CViewAdrsmapError* view = results->View())
        view->ShrinkFrameToForm();
    // The results window ends up active, so the address map commands pass to the earlier handlers
    // until the editor is activated again.
    frame->MdiArea()->setActiveSubWindow(child);
    return results;
}

} // namespace korveld::tables::qt
