/*
 * Joins the project's data object, doc_, to the application's document framework and to Qt.
 * Opening, saving and closing come in through the framework's calls, are passed on to doc_, and
 * the title, window caption and tree label are then brought into line. In the other direction doc_
 * asks for dialogs and the export through callbacks set in the constructor. Members open through a
 * single application-wide function that SetProjectFileOpener has to supply first.
 */
#include "project/qt/CProjectDocument.h"

#include "app/MemoryCardExport.h"
#include "app/qt/CFolderBrowse.h"
#include "app/qt/DialogFolder.h"
#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "project/ProjectStrings.h"
#include "project/qt/CCfrmProjectManager.h"
#include "project/qt/CDlgAddToProject.h"
#include "project/qt/CDlgEditFileComment.h"
#include "project/qt/CTreeViewProject.h"
#include "project/qt/CViewProjectManager.h"
#include "res/StringTable.h"

#include <QFileDialog>
#include <QMdiSubWindow>

namespace korveld::project::qt {

namespace {

// Held inside a function so that it is constructed at first use, whichever source file asks for it
// first.
std::function<app::CDocument*(const std::string&)>& Opener()
{
    static std::function<app::CDocument*(const std::string&)> open;
    return open;
}

constexpr std::uint32_t kSaveChangeQuestion = 65421;
constexpr std::uint32_t kChooseCardDrive = 62644;
constexpr std::uint32_t kExportComplete = 62648;

} // namespace

void SetProjectFileOpener(std::function<app::CDocument*(const std::string& path)> open)
{
    Opener() = std::move(open);
}

// Does nothing until an opener is set. When the opener gives back no document, there is nothing to
// attach the project folder to.
void OpenProjectMember(const std::string& path, const std::string& projectFolder)
{
    if (!Opener())
        return;
    if (app::CDocument* doc = Opener()(path))
        doc->SetProjectFolder(projectFolder);
}

CProjectDocument::CProjectDocument()
{
    // Beside the project's file; a new project's where the user last opened or saved.
    // The dialogs belong to the main window, above which they must come.
    doc_.chooseFile = [this](int filterIndex) {
        return CDlgAddToProject::Choose(tree_ ? tree_->window() : nullptr, filterIndex,
                                        app::DialogFolder(doc_.GetPathName()));
    };
    doc_.editComment = [this](const std::string& name, const std::string& comment) {
        return CDlgEditFileComment::Edit(tree_ ? tree_->window() : nullptr, name, comment);
    };
    doc_.exportFiles = [](const std::vector<std::string>& paths) { return ExportMembersToMemoryCard(paths); };
}

bool ExportMembersToMemoryCard(const std::vector<std::string>& paths)
{
    const auto root = app::ChooseMemoryCardDrive([](const std::string& start) -> std::optional<std::string> {
        app::CFolderBrowse browse(0, std::string(res::LoadString(kChooseCardDrive)));
        // An empty start means there is no folder to begin from, so the browser opens at its own
        // default.
        const int r = start.empty() ? browse.Browse() : browse.BrowseFrom(start);
        if (r != 1)
            return std::nullopt;
        return browse.GetPath(true);
    });
    if (!root)
        return false;
    const auto folder = app::EnsurePlcFolder(*root);
    if (!folder)
        return false;
    // A declined or failed copy skips only that file; the export is only
    // called complete when every file reached the card.
    bool all = true;
    // The copy stands left of && so that it runs even after a failure. If the first of three files
    // fails, the other two are still copied and the result stays false.
    for (const auto& p : paths)
        all = app::CopyToMemoryCard(p, *folder) && all;
    if (all)
        platform::ShowMessage(kExportComplete, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    return all;
}

CProjectDocument::~CProjectDocument()
{
    // The views were built with a reference to this document and may still be there, so they are
    // told while it is whole.
    if (tree_)
        tree_->Detach();
    if (pane_)
        pane_->Detach();
}

CTreeViewProject* CProjectDocument::Tree() const { return tree_; }
CViewProjectManager* CProjectDocument::Pane() const { return pane_; }

bool CProjectDocument::OnNewDocument()
{
    if (Title().empty())
        SetTitle("Project1");
    // doc_ gets the title before it starts the new project.
    doc_.SetTitle(Title());
    return doc_.OnNewDocument();
}

bool CProjectDocument::OnOpenDocument(const std::string& path)
{
    if (!doc_.OnOpenDocument(path))
        return false;
    // The title is the part after the last slash: "/work/line.kpj" gives "line.kpj". A failed open
    // has returned already and leaves the title alone.
    const auto slash = path.rfind('/');
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    doc_.SetTitle(Title());
    return true;
}

QWidget* CProjectDocument::CreateView(QWidget* parent)
{
    QWidget* client = CCfrmProjectManager::OnCreateClient(parent, *this);
    // Both views are found inside the splitter OnCreateClient made. Until this has run, the
    // document has no tree or pane to update.
    tree_ = client->findChild<CTreeViewProject*>();
    pane_ = client->findChild<CViewProjectManager*>();
    return client;
}

// A project that has never been saved has no file to write to, so it takes the Save as path;
// cancelling there makes this false too.
bool CProjectDocument::OnFileSave()
{
    if (doc_.IsNew() || doc_.GetPathName().empty())
        return OnFileSaveAs();
    return doc_.OnSaveDocument(doc_.GetPathName());
}

bool CProjectDocument::OnFileSaveAs()
{
    const std::string name = doc_.GetPathName().empty() ? Title() + ".kpj" : doc_.GetPathName();
    // With no slash in the name, rfind gives npos, npos + 1 wraps to 0 and substr keeps the whole
    // name.
    const QString suggested = app::DialogStart(doc_.GetPathName(), name.substr(name.rfind('/') + 1));
    std::optional<std::string> path;
    QFileDialog dlg(tree_);
    dlg.setObjectName(QStringLiteral("dlgSaveProjectAs"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(platform::UiText(66776));
    dlg.setDefaultSuffix(QStringLiteral("kpj"));
    dlg.selectFile(suggested);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        path = dlg.selectedFiles().first().toStdString();
    if (!path)
        return false;
    // Only a dot after the last slash counts as an extension. In "/a.b/line" the dot is at 2 and
    // the name starts at 5, so the path becomes "/a.b/line.kpj"; "/a.b/line.txt" stays as typed.
    if (path->rfind('.') == std::string::npos || path->rfind('.') < path->rfind('/') + 1)
        *path += ".kpj";
    // Written before anything is renamed, so a failed save leaves this document's path, title and
    // caption as they were.
    if (!doc_.OnSaveDocument(*path))
        return false;
    SetPathName(*path, true);
    const auto slash = path->rfind('/');
    SetTitle(slash == std::string::npos ? *path : path->substr(slash + 1));
    doc_.SetTitle(Title());
    // Climbs from the tree to the MDI window around it and renames that one. With no view the loop
    // does not run.
    for (QWidget* w = tree_; w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->setWindowTitle(QString::fromStdString(Title()));
            break;
        }
    if (tree_)
        tree_->SetRootLabel(doc_.GetProjectName());
    return true;
}

bool CProjectDocument::CanCloseFrame()
{
    if (!doc_.IsModified())
        return true;
    // The framework's question names the project's file, or its window's name before it has one.
    const std::string& name = doc_.GetPathName().empty() ? Title() : doc_.GetPathName();
    const int answer = platform::ShowText(name + " " + std::string(res::LoadString(kSaveChangeQuestion)),
                                          platform::PromptButtons::YesNoCancel, platform::PromptIcon::None,
                                          kSaveChangeQuestion);
    // Yes closes the window only if the save succeeded; a failed save or a cancelled Save as keeps
    // it open. No closes without saving, and any other answer keeps the window.
    if (answer == platform::kIdYes)
        return OnFileSave();
    return answer == platform::kIdNo;
}

} // namespace korveld::project::qt
