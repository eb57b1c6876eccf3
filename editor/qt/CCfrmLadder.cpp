/*
 * Describes the ladder's frame and document types to the shell, which gets them as stored
 * callbacks that build a template when called.
 */
#include "editor/qt/CCfrmLadder.h"

#include "app/startup/qt/CKorveldApp.h"
#include "editor/qt/CLadderDocument.h"
#include "res/Resources.h"

namespace korveld::editor::qt {

app::ChildFrameTraits CCfrmLadder::Traits()
{
    app::ChildFrameTraits t;
    t.toolBarsToHide = {136, 137};
    t.maximizeWhenDriven = true;
    t.monitorModeWhenDriven = true;
    return t;
}

app::CDocTemplate LadderTemplate(std::uint32_t resourceId)
{
    app::CDocTemplate t;
    t.resourceId = resourceId;
    t.makeDocument = [] { return std::make_unique<CLadderDocument>(); };
    t.frame = CCfrmLadder::Traits();
    t.menu = res::LadderMenu();
    return t;
}

void RegisterLadderTemplates()
{
    // A repeated call must not add the three types twice.
    if (!app::FirstRegistration(__func__))
        return;
    // The id is captured by value, since the stored callback outlives the loop variable.
    for (std::uint32_t id : {135u, 136u, 134u})
        app::TemplateRegistrations().push_back([id] { return LadderTemplate(id); });
}

} // namespace korveld::editor::qt
