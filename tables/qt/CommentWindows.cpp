/*
 * Makes the comment editor known to the shell by queuing factories and a command installer in the
 * application's registration lists. RegisterCommentTemplates queues two templates that build the
 * same document class, then calls RegisterCommentCommands itself. The queued installer receives
 * the frame, ties command ids to the active comment document or its view, and fills the tool bar.
 * Both entry points may be called repeatedly, since a guard lets the work through once.
 */
#include "tables/qt/CommentWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/ToolBarCommands.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "res/Resources.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CViewCommentEditor.h"

namespace korveld::tables::qt {
namespace {

// Also the resource id of the first template; the template with id 143 shares this bar.
constexpr std::uint32_t kToolBar = 142;

// Both ids get the same document class, menu, tool bar and frame settings; what differs is the
// resource id and the strings parsed from it.
app::CDocTemplate CommentTemplate(std::uint32_t id)
{
    app::CDocTemplate t;
    t.resourceId = id;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(id));
    t.makeDocument = [] { return std::make_unique<CDocCommentEditor>(); };
    t.frame.toolBarsToHide = {kToolBar};
    t.frame.fourFifths = true;
    t.menu = res::CommentMenu();
    return t;
}

// A command of the comment window while one is active; otherwise what was
// installed before serves the other windows.
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(CDocCommentEditor&)> run,
           std::function<bool(CDocCommentEditor&)> enabled)
{
    app::ChainCommand<CDocCommentEditor>(f, id, std::move(run), std::move(enabled));
}

} // namespace

void RegisterCommentTemplates()
{
    // The guard is keyed by the function's own name. RegisterCommentCommands passes a different
    // name, so the nested call below is not taken for a repeat.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return CommentTemplate(142); });
    app::TemplateRegistrations().push_back([] { return CommentTemplate(143); });
    RegisterCommentCommands();
}

void RegisterCommentCommands()
{
    if (!app::FirstRegistration(__func__))
        return;
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        using Doc = CDocCommentEditor;
        auto always = [](Doc&) { return true; };
        // For commands that work on one line: a selected range disables them, and so does a
        // document without a view.
        auto single = [](Doc& d) { return d.View() != nullptr && !d.View()->RangeSelected(); };
        // Turns a view method into a command on the document. The view is looked up when the
        // command runs, not when it is installed, and without one the command does nothing. The
        // entries enabled by "always" rely on that check, because "always" does not ask for a
        // view.
        auto onView = [](void (CViewCommentEditor::*member)()) {
            return [member](Doc& d) {
                if (CViewCommentEditor* v = d.View())
                    (v->*member)();
            };
        };
        // Saving belongs to the document, so these two commands bypass onView. Their results are
        // dropped because a command returns nothing.
        Chain(f, res::cmd::kFileSave, [](Doc& d) { (void)d.OnFileSave(); },
              [](Doc& d) { return d.OnUpdateFileSave(); });
        Chain(f, 57604u, [](Doc& d) { (void)d.OnFileSaveAs(); }, always);
        Chain(f, 57607u, onView(&CViewCommentEditor::OnFilePrint), always);
        Chain(f, 57609u, onView(&CViewCommentEditor::OnFilePrintPreview), always);
        Chain(f, 32919u, onView(&CViewCommentEditor::OnFileSetPage), always);
        Chain(f, 32883u, onView(&CViewCommentEditor::OnEditInputComment), single);
        Chain(f, 33038u, onView(&CViewCommentEditor::OnEditCopy), always);
        Chain(f, 33039u, onView(&CViewCommentEditor::OnEditPaste), always);
        Chain(f, 32884u, onView(&CViewCommentEditor::OnEditLineDel), single);
        Chain(f, 32885u, onView(&CViewCommentEditor::OnEditJumpToBlankLine), always);
        Chain(f, 32886u, onView(&CViewCommentEditor::OnViewSort), always);
        Chain(f, 32879u, onView(&CViewCommentEditor::OnEditFind), always);
        Chain(f, 32881u, onView(&CViewCommentEditor::OnEditFindNext), always);
        Chain(f, 32880u, onView(&CViewCommentEditor::OnEditFindPrevious), always);
        Chain(f, 32882u, onView(&CViewCommentEditor::OnEditReplace), always);
        app::ToolBarToggle(f, 32835u, kToolBar);

        // Save, Print, Print preview, Input comment, LineDel, Copy, Paste,
        // Jump to blank line, Sort.
        const std::uint32_t buttons[] = {res::cmd::kFileSave, 57607u, 57609u, 32883u, 32884u,
                                         33038u,              33039u, 32885u, 32886u};
        app::FillCommandBar(f, kToolBar, buttons);
    });
}

} // namespace korveld::tables::qt
