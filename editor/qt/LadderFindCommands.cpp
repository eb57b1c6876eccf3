/*
 * Connects the main frame's search, replace and cross-reference commands to whichever ladder view
 * is active when they run. InstallFindCommands gives the frame two handlers per command, one to
 * run it and one to report whether it is enabled. Both look the view up through ActiveView at each
 * call, so no view pointer is kept in between. Cross-reference goes on to RunCrossReference, which
 * ends in a print, a cursor jump or nothing.
 */
#include "editor/qt/LadderFindCommands.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/LadderSearchCommands.h"
#include "editor/qt/CDlgCrossReference.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/LadderSearchDialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace korveld::editor::qt {

namespace {

// Null when no child window is active or when the active one holds another kind of widget.
CViewLadder* ActiveView(app::CMfrmKorveld& frame)
{
    QMdiSubWindow* sub = frame.MdiArea()->activeSubWindow();
    return sub == nullptr ? nullptr : qobject_cast<CViewLadder*>(sub->widget());
}

// Tool > Cross-reference: after Jump the cursor goes to the first line of
// the circuit; Print and Print preview end the dialog with their code.
void RunCrossReference(CViewLadder& view)
{
    CDocLadder& doc = view.Doc();
    if (doc.GetProgram() == nullptr)
        return;
    CDlgCrossReference dlg(&view);
    dlg.SetProgram(doc.GetProgram());
    dlg.SetOnline(doc.IsOnline());
    const int code = dlg.exec();
    if (code == CDlgCrossReference::kPrint || code == CDlgCrossReference::kPrintPreview) {
        // The results are read while the dialog object still exists; the view then stores them for
        // its print job.
        view.PrintCrossReference({dlg.PrintTexts(), dlg.AddressText(), dlg.Condition()},
                                 code == CDlgCrossReference::kPrintPreview);
        return;
    }
    if (code != QDialog::Accepted || dlg.JumpCircuit() < 0)
        return;
    // A line outside 0 to GetLineCount() - 1 leaves the cursor and the scroll position as they
    // were.
    const std::int32_t line = doc.GetFirstLineOfCircuit(dlg.JumpCircuit());
    if (line < 0 || line >= doc.GetLineCount())
        return;
    view.SetCursor(0, line);
    view.EnsureCursorVisible();
    view.Invalidate();
}

} // namespace

void InstallFindCommands(app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    using Run = void (LadderSearchCommands::*)();
    struct SearchCommand {
        std::uint32_t id;
        Run run;
        bool (*enabled)(CViewLadder&);
    };
    const SearchCommand commands[] = {
        {cmd::kEditSearch, &LadderSearchCommands::OnEditSearch, [](CViewLadder&) { return true; }},
        {cmd::kEditSearchNext, &LadderSearchCommands::OnEditSearchNext,
         [](CViewLadder&) { return LadderSearchCommands::CanSearchAgain(); }},
        {cmd::kEditSearchPrevious, &LadderSearchCommands::OnEditSearchPrevious,
         [](CViewLadder&) { return LadderSearchCommands::CanSearchAgain(); }},
        {cmd::kEditReplace, &LadderSearchCommands::OnEditReplace,
         [](CViewLadder& v) { return !v.Doc().IsMonitoring(); }},
    };
    // The handlers copy run and enabled out of the table, because commands is a local array that
    // is gone by the time the frame calls them.
    for (const SearchCommand& c : commands)
        frame.SetCommandHandler(
            c.id,
            [f, run = c.run, enabled = c.enabled] {
                CViewLadder* v = ActiveView(*f);
                // Checked again at run time, since the state may have changed after the enabled
                // handler last answered.
                if (v == nullptr || !enabled(*v))
                    return;
                LadderSearchDialogs dialogs(v);
                LadderSearchCommands commands(v->Doc(), v->Core(), *v, *v, dialogs, EditorGlobals().runMode);
                (commands.*run)();
            },
            [f, enabled = c.enabled] {
                app::CommandUi ui;
                CViewLadder* v = ActiveView(*f);
                ui.enabled = v != nullptr && enabled(*v);
                return ui;
            });

    frame.SetCommandHandler(
        cmd::kToolCrossReference,
        [f] {
            if (CViewLadder* v = ActiveView(*f); v != nullptr && !EditorGlobals().TaskSelected())
                RunCrossReference(*v);
        },
        [f] {
            app::CommandUi ui;
            ui.enabled = ActiveView(*f) != nullptr && !EditorGlobals().TaskSelected();
            return ui;
        });
}

} // namespace korveld::editor::qt
