/*
 * Sets up the register editor: templates for two resource ids, the single online window and the
 * window's menu commands. Registration stores a callback that installs the handlers once a main
 * frame exists, and each handler looks up the active register document when it is called. Commands
 * that belong only to this editor simply do nothing for other windows. Those shared with other
 * windows, such as Save, Print and Transfer, keep the handler installed before and pass on to it.
 * The online document is remembered in app::Online(), where the next use of the Tool command finds
 * it.
 */
#include "tables/qt/CCfrmRegisterEditor.h"

#include "app/DocumentString.h"
#include "app/TableEditorServices.h"
#include "app/qt/CChildFrame.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/RegisterJump.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"

#include <QMdiArea>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kOnlineTitle = 62173;
constexpr std::uint32_t kRegisterTransfer = 32830;

// Climbs from the view to the MDI window around it. Null means that the document has no view or
// that the view is not inside such a window.
QMdiSubWindow* FrameOf(CDocRegisterEditor& doc)
{
    for (QWidget* w = doc.View(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// Null unless the active MDI window is a child frame whose document is a register document.
// Handlers call this each time instead of keeping a document pointer, which could outlive its
// window.
CDocRegisterEditor* ActiveRegisterDoc(app::CMfrmKorveld& f)
{
    if (QMdiSubWindow* sub = f.MdiArea()->activeSubWindow())
        if (auto* child = qobject_cast<app::CChildFrame*>(sub))
            return dynamic_cast<CDocRegisterEditor*>(child->Document());
    return nullptr;
}
} // namespace

app::ChildFrameTraits CCfrmRegisterEditor::Traits()
{
    app::ChildFrameTraits t;
    // The same two bars that the View > Tool bar commands below show and hide.
    t.toolBarsToHide = {139, 141};
    t.maximizeWhenDriven = true;
    return t;
}

// Serves both registered types, which differ here in the resource id alone. The strings stay
// unset; OnToolRegisterEditor parses them for the frame it builds itself.
app::CDocTemplate RegisterDataTemplate(std::uint32_t resourceId)
{
    app::CDocTemplate t;
    t.resourceId = resourceId;
    t.makeDocument = [] { return std::make_unique<CDocRegisterEditor>(); };
    t.frame = CCfrmRegisterEditor::Traits();
    t.menu = res::RegisterMenu();
    return t;
}

CDocRegisterEditor* OnToolRegisterEditor(app::CMfrmKorveld& frame)
{
    // The document is remembered before its first read is sent, so a second
    // press finds it and brings it to the front.
    if (auto* existing = dynamic_cast<CDocRegisterEditor*>(app::Online().registerDoc)) {
        // A remembered document without an enclosing window is still returned, just not brought
        // forward.
        if (QMdiSubWindow* sub = FrameOf(*existing)) {
            frame.MdiArea()->setActiveSubWindow(sub);
            sub->raise();
        }
        return existing;
    }
    app::CDocTemplate tmpl = RegisterDataTemplate(139);
    tmpl.strings = app::DocumentString::Parse(res::DocumentStringOf(139));
    auto made = std::make_unique<CDocRegisterEditor>();
    // Kept because `made` is empty after the move into the child frame, which then owns the
    // document.
    CDocRegisterEditor* doc = made.get();
    const std::string title(res::LoadString(kOnlineTitle));
    doc->SetTitle(title);
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    child->setWindowTitle(QString::fromStdString(title));
    // Stored ahead of AddChildFrame and SetOnline, so the command finds this document if it is
    // given again during them.
    app::Online().registerDoc = doc;
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    doc->SetOnline(false);
    return doc;
}

void RegisterRegisterEditorTemplates()
{
    // Without this stop a second call would add the templates twice and wrap each chained handler
    // around itself.
    if (!app::FirstRegistration(__func__))
        return;
    // The id is captured by value, as each stored maker runs long after the loop variable is gone.
    for (std::uint32_t id : {139u, 140u})
        app::TemplateRegistrations().push_back([id] { return RegisterDataTemplate(id); });
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        app::CMfrmKorveld* f = &frame;
        // Not tied to a register window: this is the command that opens one.
        f->SetCommandHandler(res::cmd::kToolRegister, [f] { (void)OnToolRegisterEditor(*f); });
        // View > Tool bar > Register editor [Usual] and [Jump]: shown or
        // hidden, and remembered in the main frame.
        for (const auto& [id, bar] : {std::pair{32843u, 139u}, std::pair{32999u, 141u}})
            f->SetCommandHandler(
                id,
                [f, bar = bar] {
                    // The new state is the opposite of what is visible now. It is written through
                    // ToolBarWanted as 1 or 0 before the bar changes, so the remembered wish and
                    // the bar agree. The handler has its own copy of `bar`, because the list the
                    // loop runs over does not outlive it.
                    const bool show = !f->IsToolBarVisible(bar);
                    f->ToolBarWanted(bar) = show ? 1 : 0;
                    f->ShowToolBar(bar, show);
                },
                [f, bar = bar] {
                    app::CommandUi ui;
                    // The item can be used only while a register window is active, but its check
                    // mark follows the bar's visibility in any case.
                    ui.enabled = ActiveRegisterDoc(*f) != nullptr;
                    ui.checked = f->IsToolBarVisible(bar);
                    return ui;
                });
        // View > Update X/Y status of the online window.
        f->SetCommandHandler(
            32833u,
            [f] {
                CDocRegisterEditor* d = ActiveRegisterDoc(*f);
                // Repeats the conditions of the state query below and adds the view, because the
                // handler can't rely on the query having just been asked. The null test must stay
                // first; the later terms dereference d.
                if (d != nullptr && d->IsOnline() && d->View() != nullptr && f->IsCommandEnabled(0, 1, 0))
                    d->View()->RequestModuleTypes();
            },
            [f] {
                app::CommandUi ui;
                CDocRegisterEditor* d = ActiveRegisterDoc(*f);
                ui.enabled = d != nullptr && d->IsOnline() && f->IsCommandEnabled(0, 1, 0);
                return ui;
            });
        // Edit > Jump: the first word of each area, and the jump dialog.
        auto activeView = [f]() -> CViewRegisterEditor* {
            // One lookup for the jump and display commands. It is copied into each handler and
            // runs at the time of the command, so it gives the view active then, or null.
            CDocRegisterEditor* d = ActiveRegisterDoc(*f);
            return d != nullptr ? d->View() : nullptr;
        };
        // The state query shared by the area jumps and the jump dialog, since both need no more
        // than a register view.
        auto whenRegisterWindow = [activeView] {
            app::CommandUi ui;
            ui.enabled = activeView() != nullptr;
            return ui;
        };
        // One handler for each entry of the jump table, with the area's first word copied into it.
        // A new area therefore needs an entry in the table and no code here.
        for (const AreaJump& j : AreaJumps())
            f->SetCommandHandler(
                j.command,
                [activeView, word = j.firstWord] {
                    if (CViewRegisterEditor* v = activeView())
                        v->JumpToWord(word);
                },
                whenRegisterWindow);
        f->SetCommandHandler(
            32825u,
            [activeView] {
                if (CViewRegisterEditor* v = activeView())
                    v->OnEditJumpSpecifyAddress();
            },
            whenRegisterWindow);
        // View > Bit, Hexa, Signed and Unsigned decimal, the current one checked.
        for (const auto& [id, kind] : {std::pair{32982u, int{kKindBit}}, std::pair{32981u, int{kKindHex}},
                                       std::pair{32983u, int{kKindSigned}}, std::pair{32984u, int{kKindUnsigned}}})
            f->SetCommandHandler(
                id,
                [activeView, kind = kind] {
                    // These commands keep no earlier handler, so with another window active the
                    // choice is disabled and has no effect.
                    if (CViewRegisterEditor* v = activeView())
                        v->SetKind(kind);
                },
                [activeView, kind = kind] {
                    app::CommandUi ui;
                    CViewRegisterEditor* v = activeView();
                    ui.enabled = v != nullptr;
                    // The check mark is worked out from the view at each query and not stored. A
                    // view whose Kind() is kKindHex checks 32981 and leaves the other three
                    // unchecked.
                    ui.checked = v != nullptr && v->Kind() == kind;
                    return ui;
                });
        // Edit > Set, Reset, Set/Reset and Change data of a register window.
        for (std::uint32_t id : {32828u, 32829u, 32827u, 32826u}) {
            // Read before the replacement below, once for each id, since the four commands may
            // have had different handlers.
            auto previous = f->Handler(id);
            f->SetCommandHandler(
                id,
                [f, id, run = previous.first] {
                    CDocRegisterEditor* d = ActiveRegisterDoc(*f);
                    // A register document without a view is treated like a foreign window here and
                    // the command goes to the earlier handler, if there is one.
                    if (d == nullptr || d->View() == nullptr) {
                        if (run)
                            run();
                        return;
                    }
                    CViewRegisterEditor* v = d->View();
                    // The view's permission is tested again when the command runs, not just when
                    // the menu state is asked for. Change data has its own test; the other three
                    // share CanSetReset.
                    if (id == 32826u) {
                        if (v->CanChangeData())
                            v->OnEditChangeData();
                    } else if (v->CanSetReset()) {
                        // The ids 32828 and 32829 are singled out, which leaves 32827, Set/Reset,
                        // to the last branch. Another id added to the loop would also land there.
                        if (id == 32828u)
                            v->OnEditSet();
                        else if (id == 32829u)
                            v->OnEditReset();
                        else
                            v->OnEditSetReset();
                    }
                },
                [f, id, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
                    app::CommandUi ui;
                    if (CDocRegisterEditor* d = ActiveRegisterDoc(*f)) {
                        // Without a view the state is returned as CommandUi starts out; the
                        // earlier query is not asked, because a register document is active.
                        if (d->View() != nullptr)
                            ui.enabled = id == 32826u ? d->View()->CanChangeData() : d->View()->CanSetReset();
                        return ui;
                    }
                    if (update)
                        return update();
                    // Reached when the earlier handler came without a state query: the command is
                    // enabled if something was there to run, and disabled if nothing was.
                    ui.enabled = hasRun;
                    return ui;
                });
        }
        // File > Transfer of a register window (its menu's item, Ctrl+T, and
        // the main menu's command while a register window is active): its own
        // presets.
        for (std::uint32_t id : {res::cmd::kFileTransfer, kRegisterTransfer}) {
            // Both ids get the same behaviour, but each passes on to its own earlier handler.
            auto previous = f->Handler(id);
            f->SetCommandHandler(
                id,
                [f, run = previous.first] {
                    CDocRegisterEditor* d = ActiveRegisterDoc(*f);
                    if (d != nullptr && d->View() != nullptr) {
                        // The refusal is nested on purpose within the register window's branch. If
                        // it were joined to the outer condition, a DOS file or a disabled transfer
                        // would fall through to the earlier handler and start that one's transfer.
                        if (f->IsCommandEnabled(0, 1, 0) && !d->IsDosFile())
                            d->View()->OnFileTransfer();
                    } else if (run) {
                        run();
                    }
                },
                [f, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
                    app::CommandUi ui;
                    if (CDocRegisterEditor* d = ActiveRegisterDoc(*f)) {
                        // The same two conditions the run handler tests, so an enabled item does
                        // not end in a refusal for either of them.
                        ui.enabled = f->IsCommandEnabled(0, 1, 0) && !d->IsDosFile();
                        return ui;
                    }
                    if (update)
                        return update();
                    ui.enabled = hasRun;
                    return ui;
                });
        }
        // File > Print, Print preview and Set page of a register window.
        for (std::uint32_t id : {57607u, 57609u, 32921u}) {
            auto previous = f->Handler(id);
            f->SetCommandHandler(
                id,
                [f, id, run = previous.first] {
                    CDocRegisterEditor* d = ActiveRegisterDoc(*f);
                    if (d != nullptr && d->View() != nullptr) {
                        // Print is 57607 and Print preview 57609; the remaining id of the loop,
                        // 32921, is Set page.
                        if (id == 57607u)
                            d->View()->OnFilePrint();
                        else if (id == 57609u)
                            d->View()->OnFilePrintPreview();
                        else
                            d->View()->OnFileSetPage();
                    } else if (run) {
                        run();
                    }
                },
                [f, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
                    app::CommandUi ui;
                    // An active register document is enough here: the state goes back as CommandUi
                    // starts out, with no condition on the view or on the data.
                    if (ActiveRegisterDoc(*f) != nullptr)
                        return ui;
                    if (update)
                        return update();
                    ui.enabled = hasRun;
                    return ui;
                });
        }
        // File > Save and Save as of a register window; other windows keep
        // the handlers installed before.
        for (std::uint32_t id : {res::cmd::kFileSave, 57604u, 33042u}) {
            auto previous = f->Handler(id);
            f->SetCommandHandler(
                id,
                [f, id, run = previous.first] {
                    // Needs only the document, unlike the print and transfer handlers, because
                    // saving is done by the document itself. The last branch serves 33042, the
                    // export to a memory card.
                    if (CDocRegisterEditor* d = ActiveRegisterDoc(*f)) {
                        if (id == res::cmd::kFileSave)
                            (void)d->OnFileSave();
                        else if (id == 57604u)
                            (void)d->OnFileSaveAs();
                        else
                            (void)d->OnFileExportToMemoryCard();
                    } else if (run) {
                        run();
                    }
                },
                [f, id, update = previous.second, hasRun = static_cast<bool>(previous.first)] {
                    if (CDocRegisterEditor* d = ActiveRegisterDoc(*f)) {
                        app::CommandUi ui;
                        // An online document disables all three commands. For one that is not
                        // online, a DOS file loses only Save: Save as and the export have a
                        // different id, so the second condition holds for them.
                        ui.enabled = !d->IsOnline() && (id != res::cmd::kFileSave || !d->IsDosFile());
                        return ui;
                    }
                    if (update)
                        return update();
                    // Other windows come this far only when no earlier state query exists; the
                    // presence of an earlier run handler then decides.
                    app::CommandUi ui;
                    ui.enabled = hasRun;
                    return ui;
                });
        }
    });
}

} // namespace korveld::tables::qt
