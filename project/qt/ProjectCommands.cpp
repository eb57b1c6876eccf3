/*
 * Routes the project window's commands through the main frame and keeps its tool bar in step with
 * them. Installing wraps the handler the frame already has for an id, so the id acts on the
 * project while a project window is active and falls back to the older handler otherwise; those
 * older handlers must therefore be in place first. The tool bar buttons are bound to the same ids
 * and take their enabled state from the same update functions. Whether the bar is wanted lives in
 * the frame: the View command and a loss of focus to the bar change it, and activation reads it.
 */
#include "project/qt/ProjectCommands.h"

#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "project/CDocProjectManager.h"
#include "project/ProjectStrings.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/CTreeViewProject.h"
#include "project/qt/ProjectPictures.h"
#include "res/StringTable.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace korveld::project::qt {

namespace {

// Every editor and monitor bar but the project's own.
constexpr std::uint32_t kOtherToolBars[] = {133, 136, 137, 139, 141, 142, 144, 147,
                                            149, 146, 151, 153, 152, 154, 157, 155, 156};

QString Tip(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

using Run = void (*)(CProjectDocument&);
using Enabled = bool (*)(CProjectDocument&);

bool Always(CProjectDocument&) { return true; }
// Delete from project and Start editor belong to the tree alone.
bool FileInTree(CProjectDocument& d) { return !d.PaneActive() && d.Tree() != nullptr && d.Tree()->SelectedLevel() == 2; }
// Unlike FileInTree this also holds while the pane has the focus, so the comment can be edited
// from either view.
bool FileSelected(CProjectDocument& d) { return d.Tree() != nullptr && d.Tree()->SelectedLevel() == 2; }
bool HasTree(CProjectDocument& d) { return d.Tree() != nullptr; }

struct Command {
    std::uint32_t id;
    Run run;
    Enabled enabled;
};

// InstallProjectCommands calls run only after enabled has returned true. The entries that use
// d.Tree() without a test rely on this, as FileInTree, FileSelected and HasTree each refuse a null
// tree.
const Command kCommands[] = {
    {cmd::kFileSave, [](CProjectDocument& d) { (void)d.OnFileSave(); }, Always},
    {cmd::kFileSaveAs, [](CProjectDocument& d) { (void)d.OnFileSaveAs(); }, Always},
    {cmd::kAddToProject, [](CProjectDocument& d) { d.Project().OnEditAddToProject(); }, Always},
    {cmd::kDeleteFromProject, [](CProjectDocument& d) { d.Tree()->OnEditDeleteFromProject(); }, FileInTree},
    {cmd::kStartEditor, [](CProjectDocument& d) { d.Tree()->OnEditStartEditor(); }, FileInTree},
    {cmd::kEditComment, [](CProjectDocument& d) { d.Tree()->OnEditComment(); }, FileSelected},
    {cmd::kExportToMemoryCard, [](CProjectDocument& d) { d.Project().OnFileExportToMemoryCard(); },
     [](CProjectDocument& d) { return d.Project().OnUpdateFileExportToMemoryCard(); }},
    {cmd::kSetPage, [](CProjectDocument& d) { d.Tree()->OnFileSetPage(); }, HasTree},
    {cmd::kFilePrint, [](CProjectDocument& d) { d.Tree()->OnFilePrint(); }, HasTree},
    {cmd::kFilePrintPreview, [](CProjectDocument& d) { d.Tree()->OnFilePrintPreview(); }, HasTree},
};

} // namespace

app::CMfrmKorveld* FrameOf(const QWidget* w)
{
    // The walk starts with the widget itself, so a frame passed in is returned as its own.
    for (; w != nullptr; w = w->parentWidget())
        if (auto* f = qobject_cast<const app::CMfrmKorveld*>(w))
            return const_cast<app::CMfrmKorveld*>(f);
    return nullptr;
}

CProjectDocument* ActiveProject(const app::CMfrmKorveld& frame)
{
    // No active window, a window of another class and a document of another type all end in null.
    auto* child = qobject_cast<app::CChildFrame*>(frame.MdiArea()->activeSubWindow());
    return child == nullptr ? nullptr : dynamic_cast<CProjectDocument*>(child->Document());
}

void InstallProjectCommands(app::CMfrmKorveld& frame)
{
    app::CMfrmKorveld* f = &frame;
    for (const Command& c : kCommands) {
        // Read before SetCommandHandler replaces it and kept by copy in the new handlers, so Save,
        // 57603, still reaches its older handler while another kind of window is active.
        auto previous = f->Handler(c.id);
        f->SetCommandHandler(
            c.id,
            [f, c, run = previous.first] {
                if (CProjectDocument* d = ActiveProject(*f)) {
                    // The rule is asked again at run time, so a command reached through a button
                    // whose state is out of date does nothing.
                    if (c.enabled(*d))
                        c.run(*d);
                } else if (run) {
                    run();
                }
            },
            [f, c, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
                app::CommandUi ui;
                if (CProjectDocument* d = ActiveProject(*f)) {
                    ui.enabled = c.enabled(*d);
                    return ui;
                }
                if (update)
                    return update();
                // An older handler without an update function counts as enabled; an id that had no
                // handler is greyed.
                ui.enabled = hasRun;
                return ui;
            });
    }
    // View > Tool bar > Project manager: shown or hidden, and remembered.
    f->SetCommandHandler(
        cmd::kViewToolBarProject,
        [f] {
            const bool show = !f->IsToolBarVisible(kProjectToolBar);
            // Stored as well as shown, because ShowProjectToolBar reads this value at the next
            // activation.
            f->ToolBarWanted(kProjectToolBar) = show ? 1 : 0;
            f->ShowToolBar(kProjectToolBar, show);
        },
        [f] {
            app::CommandUi ui;
            ui.enabled = ActiveProject(*f) != nullptr;
            ui.checked = f->IsToolBarVisible(kProjectToolBar);
            return ui;
        });
}

void InstallProjectToolBar(app::CMfrmKorveld& frame)
{
    QToolBar* bar = frame.GetToolBar(kProjectToolBar);
    // A bar that already has actions is left alone, so a second call adds no duplicate buttons.
    if (bar == nullptr || bar == frame.GetToolBar(0) || !bar->actions().isEmpty())
        return;
    const std::pair<std::uint32_t, std::uint32_t> buttons[] = {
        {cmd::kFileSave, str::kTipSave},         {0, 0},
        {cmd::kFilePrint, str::kTipPrint},       {cmd::kFilePrintPreview, str::kTipPrintPreview},
        {0, 0},                                  {cmd::kAddToProject, str::kTipAdd},
        {cmd::kDeleteFromProject, str::kTipDelete}, {0, 0},
        {cmd::kEditComment, str::kTipEditComment}, {0, 0},
        {cmd::kStartEditor, str::kTipStartEditor}};
    for (const auto& [id, tip] : buttons) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        // Bound to the command as its menu item is: greyed with it, run through it.
        QAction* a = frame.AddCommandButton(bar, id, ToolBarIcon(id), Tip(tip));
        // The name carries the command id, "projectButton57603" for Save, and
        // RefreshProjectToolBar reads it back; the prefix must stay the same in both places.
        a->setObjectName(QStringLiteral("projectButton%1").arg(id));
    }
}

void RefreshProjectToolBar(app::CMfrmKorveld& frame)
{
    QToolBar* bar = frame.GetToolBar(kProjectToolBar);
    if (bar == nullptr || bar == frame.GetToolBar(0))
        return;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        const auto id = a->objectName().mid(QStringLiteral("projectButton").size()).toUInt();
        const auto update = frame.Handler(id).second;
        // A button whose command has no update function stays enabled.
        a->setEnabled(!update || update().enabled);
    }
}

void ShowProjectToolBar(app::CMfrmKorveld& frame)
{
    RefreshProjectToolBar(frame);
    // These bars are only hidden; their ToolBarWanted values are not changed here.
    for (std::uint32_t id : kOtherToolBars)
        if (frame.IsToolBarVisible(id))
            frame.ShowToolBar(id, false);
    if (frame.ToolBarWanted(kProjectToolBar) != 0 && !frame.IsToolBarVisible(kProjectToolBar))
        frame.ShowToolBar(kProjectToolBar, true);
}

void OnProjectViewFocusLost(app::CMfrmKorveld& frame, const QWidget* to)
{
    QToolBar* bar = frame.GetToolBar(kProjectToolBar);
    if (bar == nullptr || to == nullptr || bar == frame.GetToolBar(0))
        return;
    if (to == bar || bar->isAncestorOf(to)) {
        // Hiding alone would not last: ShowProjectToolBar brings the bar back at the next
        // activation unless this value is 0.
        frame.ToolBarWanted(kProjectToolBar) = 0;
        frame.ShowToolBar(kProjectToolBar, false);
    }
}

} // namespace korveld::project::qt
