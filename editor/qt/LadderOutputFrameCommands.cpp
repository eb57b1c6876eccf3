/*
 * Ties the ladder window's file output and comment import and export commands to the frame. Each
 * row of a table pairs a command id with an action on the view and an enabling test on its
 * document, and one loop turns every row into a run handler and a state handler sharing that test.
 * Neither handler remembers a view: the active one is looked up at each call.
 */
#include "editor/qt/LadderOutputFrameCommands.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/CLadderOutputCommands.h"
#include "editor/qt/CViewLadder.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace korveld::editor::qt {

namespace {

CViewLadder* ActiveView(app::CMfrmKorveld& frame)
{
    QMdiSubWindow* sub = frame.MdiArea()->activeSubWindow();
    // Null also when the active window holds another kind of widget, so callers need one test for
    // both cases.
    return sub == nullptr ? nullptr : qobject_cast<CViewLadder*>(sub->widget());
}

} // namespace

void InstallOutputFrameCommands(app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    struct Command {
        std::uint32_t id;
        std::function<void(CViewLadder&)> run;
        std::function<bool(const CDocLadder&)> enabled;
    };
    const auto always = [](const CDocLadder&) { return true; };
    const Command commands[] = {
        {kCmdFileConvertToIntelhexa, [](CViewLadder& v) { (void)v.OutputCommands().OnFileConvertToIntelhexa(); },
         &CLadderOutputCommands::IsConvertToIntelhexaEnabled},
        {kCmdFileOutputInText, [](CViewLadder& v) { (void)v.OutputCommands().OnFileOutputInText(); }, always},
        {kCmdCommentImport, [](CViewLadder& v) { v.Doc().OnCommentImport(); }, always},
        {kCmdCommentExport, [](CViewLadder& v) { v.Doc().OnCommentExport(); }, always},
    };
    for (const Command& c : commands)
        frame.SetCommandHandler(
            c.id,
            [f, run = c.run, enabled = c.enabled] {
                // The test is repeated at run time, so a command arriving while it is disabled
                // does nothing.
                CViewLadder* v = ActiveView(*f);
                if (v == nullptr || !enabled(v->Doc()))
                    return;
                run(*v);
            },
            [f, enabled = c.enabled] {
                app::CommandUi ui;
                CViewLadder* v = ActiveView(*f);
                ui.enabled = v != nullptr && enabled(v->Doc());
                return ui;
            });
}

} // namespace korveld::editor::qt
