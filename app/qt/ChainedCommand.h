#pragma once
// A command that one kind of child window handles. The main frame keeps one
// handler a command id; a window kind installs its own in front of the one
// installed before, so that it runs while such a window is active and the
// earlier one serves every other window.

#include "app/CommandUpdate.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDocument.h"
#include "app/qt/CMfrmKorveld.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdint>
#include <functional>

namespace korveld::app {

// The active child window's document when it is a Doc, else nullptr.
template <class Doc>
Doc* ActiveDocument(CMfrmKorveld& f)
{
    if (auto* child = qobject_cast<CChildFrame*>(f.MdiArea()->activeSubWindow()))
        return dynamic_cast<Doc*>(child->Document());
    return nullptr;
}

// `update` gives the command's state while a Doc is active; the command runs
// only when that state is enabled.
template <class Doc>
void ChainCommandUi(CMfrmKorveld* f, std::uint32_t id, std::function<void(Doc&)> run,
                    std::function<CommandUi(Doc&)> update)
{
    auto previous = f->Handler(id);
    f->SetCommandHandler(
        id,
        [f, run, update, before = previous.first] {
            if (Doc* d = ActiveDocument<Doc>(*f)) {
                if (update(*d).enabled)
                    run(*d);
            } else if (before) {
                before();
            }
        },
        [f, update, after = previous.second, hasRun = static_cast<bool>(previous.first)] {
            if (Doc* d = ActiveDocument<Doc>(*f))
                return update(*d);
            if (after)
                return after();
            CommandUi ui;
            ui.enabled = hasRun;
            return ui;
        });
}

// The same with a plain enabled rule.
template <class Doc>
void ChainCommand(CMfrmKorveld* f, std::uint32_t id, std::function<void(Doc&)> run,
                  std::function<bool(Doc&)> enabled)
{
    ChainCommandUi<Doc>(f, id, std::move(run), [enabled = std::move(enabled)](Doc& d) {
        CommandUi ui;
        ui.enabled = enabled(d);
        return ui;
    });
}

} // namespace korveld::app
