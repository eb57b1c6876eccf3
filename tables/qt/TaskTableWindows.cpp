/*
 * Sets up the task table windows: two document templates that differ in id and strings, their
 * commands and their tool bar. The registration functions append callbacks to the application's
 * lists; the command callback receives the main frame when it is run and chains each command to
 * it. A chained command works on the active task table document, Save and Save as directly and the
 * others through its view.
 */
#include "tables/qt/TaskTableWindows.h"

#include "app/qt/ChainedCommand.h"
#include "app/qt/ToolBarCommands.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "res/Resources.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CViewTaskTableEditor.h"

namespace korveld::tables::qt {
namespace {

using Doc = CDocTaskTableEditor;
using View = CViewTaskTableEditor;

// Shared by the template, the tool bar toggle and the button list, which have to name the same
// bar.
constexpr std::uint32_t kToolBar = 149;

app::CDocTemplate TaskTemplate(std::uint32_t id)
{
    app::CDocTemplate t;
    t.resourceId = id;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(id));
    t.makeDocument = [] { return std::make_unique<CDocTaskTableEditor>(); };
    t.frame.toolBarsToHide = {kToolBar};
    t.menu = res::TaskTableMenu();
    return t;
}

// A command of the task table window while one is active; otherwise what
// was installed before serves the other windows.
void Chain(app::CMfrmKorveld* f, std::uint32_t id, std::function<void(Doc&)> run, std::function<bool(Doc&)> enabled)
{
    app::ChainCommand<Doc>(f, id, std::move(run), std::move(enabled));
}

// The view is fetched at each run, since the document may have none at the time; the command then
// does nothing.
std::function<void(Doc&)> OnView(void (View::*member)())
{
    return [member](Doc& d) {
        if (View* v = d.View())
            (v->*member)();
    };
}

} // namespace

void RegisterTaskTableTemplates()
{
    // Templates and commands are guarded separately, each under its own function's name, so that
    // either function can be called first.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return TaskTemplate(149); });
    app::TemplateRegistrations().push_back([] { return TaskTemplate(150); });
    RegisterTaskTableCommands();
}

void RegisterTaskTableCommands()
{
    if (!app::FirstRegistration(__func__))
        return;
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        auto always = [](Doc&) { return true; };
        // Sort and Make ladder program need some text in the table; the other commands, Save
        // apart, stay enabled while it is empty.
        auto anyText = [](Doc& d) { return d.HasAnyText(); };
        Chain(f, res::cmd::kFileSave, [](Doc& d) { (void)d.OnFileSave(); }, [](Doc& d) { return d.CanSave(); });
        Chain(f, 57604u, [](Doc& d) { (void)d.OnFileSaveAs(); }, always);
        Chain(f, 32917u, OnView(&View::InputData), always);
        Chain(f, 32915u, OnView(&View::DeleteTask), always);
        Chain(f, 32916u, OnView(&View::OnViewSort), anyText);
        Chain(f, 32914u, OnView(&View::JumpToBlankLine), always);
        Chain(f, 32918u, OnView(&View::MakeLadderProgram), anyText);
        Chain(f, 57607u, OnView(&View::OnPrint), always);
        Chain(f, 57609u, OnView(&View::OnPrintPreview), always);
        Chain(f, 32920u, OnView(&View::OnSetPage), always);
        app::ToolBarToggle(f, 32846u, kToolBar);

        // Save, Print, Print preview, Input data, Delete, Jump to blank line,
        // Sort, Make ladder program.
        const std::uint32_t buttons[] = {res::cmd::kFileSave, 57607u, 57609u, 32917u,
                                         32915u,              32914u, 32916u, 32918u};
        app::FillCommandBar(f, kToolBar, buttons);
    });
}

} // namespace korveld::tables::qt
