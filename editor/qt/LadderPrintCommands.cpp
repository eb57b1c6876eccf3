/*
 * Puts the ladder view's printing in front of the handlers the frame already has for the same
 * command ids. Each new handler looks at the active window when called: a ladder view runs its own
 * member function, and any other window falls through to the earlier handler. The other windows'
 * handlers therefore have to be in place before this runs.
 */
#include "editor/qt/LadderPrintCommands.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/LadderCommandIds.h"
#include "editor/qt/CViewLadder.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace korveld::editor::qt {

namespace {

CViewLadder* ActiveView(app::CMfrmKorveld& frame)
{
    QMdiSubWindow* sub = frame.MdiArea()->activeSubWindow();
    return sub == nullptr ? nullptr : qobject_cast<CViewLadder*>(sub->widget());
}

} // namespace

void InstallPrintCommands(app::CMfrmKorveld& frame)
{
    // Once per frame: the handlers pass other windows' print commands on.
    if (frame.property("ladderPrintCommands").toBool())
        return;
    frame.setProperty("ladderPrintCommands", true);
    app::CMfrmKorveld* f = &frame;
    const struct {
        std::uint32_t id;
        void (CViewLadder::*run)();
    } commands[] = {
        {cmd::kFileSetPage, &CViewLadder::OnFileSetPage},
        {cmd::kFilePrint, &CViewLadder::OnFilePrint},
        {cmd::kFilePrintPreview, &CViewLadder::OnFilePrintPreview},
        {cmd::kFrameworkPrint, &CViewLadder::OnFrameworkPrint},
    };
    for (const auto& c : commands) {
        // Fetched before SetCommandHandler replaces it; first is the run handler, second the state
        // handler, and the lambdas keep copies of both.
        auto previous = frame.Handler(c.id);
        frame.SetCommandHandler(
            c.id,
            [f, run = c.run, before = previous.first] {
                if (CViewLadder* v = ActiveView(*f))
                    (v->*run)();
                else if (before)
                    before();
            },
            [f, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
                app::CommandUi ui;
                if (ActiveView(*f) != nullptr) {
                    ui.enabled = true;
                    return ui;
                }
                if (update)
                    return update();
                // With no earlier state handler, the command is enabled exactly when an earlier
                // run handler exists to take it.
                ui.enabled = hasRun;
                return ui;
            });
    }
}

} // namespace korveld::editor::qt
