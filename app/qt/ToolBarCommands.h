#pragma once
// The tool bar of one kind of child window: the View menu's command that
// shows or hides it, the bar shown while such a window is active, and its
// buttons, which run commands for the active window.

#include "app/CommandUpdate.h"
#include "app/qt/CMfrmKorveld.h"

#include <QToolBar>

#include <cstdint>
#include <span>
#include <vector>

namespace korveld::app {

// The choice is remembered, so that the next window of the kind shows the
// bar, or leaves it hidden, as the user last chose.
inline void ToolBarToggle(CMfrmKorveld* f, std::uint32_t id, std::uint32_t bar)
{
    f->SetCommandHandler(
        id,
        [f, bar] {
            const bool show = !f->IsToolBarVisible(bar);
            f->ToolBarWanted(bar) = show ? 1 : 0;
            f->ShowToolBar(bar, show);
        },
        [f, bar] {
            CommandUi ui;
            ui.checked = f->IsToolBarVisible(bar);
            return ui;
        });
}

// On a window's activation: the other window kinds' bars go, and its own
// shows when the user wants it and it is hidden.
inline void ShowOnlyOwnToolBar(CMfrmKorveld& frame, std::uint32_t ownBar)
{
    for (std::uint32_t id : {132u, 133u, 136u, 137u, 139u, 141u, 142u, 144u, 146u, 147u, 149u, 151u, 152u, 153u,
                             154u, 155u, 156u, 157u})
        if (id != ownBar && frame.IsToolBarVisible(id))
            frame.ShowToolBar(id, false);
    if (frame.ToolBarWanted(ownBar) != 0 && !frame.IsToolBarVisible(ownBar))
        frame.ShowToolBar(ownBar, true);
}

// Fills the bar once, when it is first asked for (most bars stay hidden until
// a window of theirs opens); command 0 is a separator. Each button shows its
// command's picture and tip, and follows the command's enabling as the menu
// item does.
inline void FillCommandBar(CMfrmKorveld* f, std::uint32_t barId, std::span<const std::uint32_t> commands)
{
    std::vector<std::uint32_t> list(commands.begin(), commands.end());
    f->FillToolBarWhenAsked(barId, [f, barId, list = std::move(list)] {
        QToolBar* bar = f->GetToolBar(barId);
        if (bar == nullptr || bar == f->GetToolBar(0) || !bar->actions().isEmpty())
            return;
        for (std::uint32_t id : list) {
            if (id == 0)
                bar->addSeparator();
            else
                (void)f->AddCommandButton(bar, id);
        }
    });
}

} // namespace korveld::app
