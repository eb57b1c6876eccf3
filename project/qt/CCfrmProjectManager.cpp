/*
 * Ties the project document to its window and makes both known to the application.
 * RegisterProjectTemplate queues two callbacks, one that builds the document template and one that
 * installs the commands and tool bar once a main frame exists. OnCreateClient builds the two
 * views, which CProjectDocument::CreateView then finds among the splitter's children.
 */
#include "project/qt/CCfrmProjectManager.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/CTreeViewProject.h"
#include "project/qt/CViewProjectManager.h"
#include "project/qt/ProjectCommands.h"
#include "res/Resources.h"

#include <QSplitter>

namespace korveld::project::qt {

app::ChildFrameTraits CCfrmProjectManager::Traits()
{
    app::ChildFrameTraits t;
    t.toolBarsToHide = {132};
    t.maximizeWhenDriven = true;
    return t;
}

QWidget* CCfrmProjectManager::OnCreateClient(QWidget* parent, CProjectDocument& doc)
{
    auto* split = new QSplitter(Qt::Horizontal, parent);
    split->setObjectName(QStringLiteral("projectSplitter"));
    split->setChildrenCollapsible(false);
    auto* tree = new CTreeViewProject(doc, split);
    auto* pane = new CViewProjectManager(doc, split);
    split->addWidget(tree);
    split->addWidget(pane);
    // Index 1 is the pane: it takes the extra width when the window grows, so the tree goes in
    // first.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 400});
    // Run only when both views exist and sit in the splitter.
    tree->OnInitialUpdate();
    return split;
}

app::CDocTemplate ProjectTemplate()
{
    app::CDocTemplate t;
    t.resourceId = 132;
    t.makeDocument = [] { return std::make_unique<CProjectDocument>(); };
    t.frame = CCfrmProjectManager::Traits();
    t.menu = res::ProjectMenu();
    return t;
}

void RegisterProjectTemplate()
{
    // A repeated call stops here, or the template and the commands would be registered twice.
    if (!app::FirstRegistration(__func__))
        return;
    app::TemplateRegistrations().push_back([] { return ProjectTemplate(); });
    app::CommandRegistrations().push_back([](app::CKorveldApp&, app::CMfrmKorveld& frame) {
        InstallProjectCommands(frame);
        // The bar stays hidden until the project window is opened.
        frame.FillToolBarWhenAsked(kProjectToolBar, [&frame] { InstallProjectToolBar(frame); });
    });
}

} // namespace korveld::project::qt
