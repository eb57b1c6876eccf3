/*
 * Joins the comment model to a shell window: the model reads and writes the list, while this class
 * answers its callbacks for settings, the save dialog, the project check and the title. Opening
 * sets path and title here; a path the model reports through addToRecentFiles goes to TookPath,
 * which renames the window.
 */
#include "tables/qt/CDocCommentEditor.h"

#include "app/startup/AppSettings.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/TableFileNames.h"

#include <QMdiSubWindow>

namespace korveld::tables::qt {

CDocCommentEditor::CDocCommentEditor()
{
    model_.host.checkComment = [] { return app::Settings().CheckComment != 0; };
    // The view is looked up at each call, since none exists yet while the constructor runs. A
    // chooseSaveFile set from outside replaces the dialog and gets the name without the filter.
    model_.host.chooseSaveFile = [this](const std::string& name, const std::string& filter) -> std::optional<std::string> {
        if (chooseSaveFile)
            return chooseSaveFile(name);
        // "Comment (*.kcm)|*.kcm||" as the dialog's one filter.
        return ChooseSaveFile(view_ ? view_->window() : nullptr, Path(), name,
                              QString::fromStdString(filter).section(QLatin1Char('|'), 0, 0));
    };
    model_.host.addToRecentFiles = [this](const std::string& path) { TookPath(path); };
    model_.host.refuseSave = [this](const std::string& path) { return RefusesSaveOutOfProject(path); };
    model_.host.windowName = [this] { return Title(); };
}

CDocCommentEditor::~CDocCommentEditor()
{
    // Qt may have deleted the view already, which leaves the QPointer null. A view still alive
    // must leave the model before model_ is destroyed.
    if (view_) {
        model_.RemoveView(view_.data());
        view_->DetachDocument();
    }
}

bool CDocCommentEditor::OnNewDocument()
{
    return model_.OnNewDocument();
}

bool CDocCommentEditor::OnOpenDocument(const std::string& path)
{
    if (!model_.OnOpenDocument(path))
        return false;
    SetPath(path);
    SetTitle(FileNameOf(path));
    return true;
}

QWidget* CDocCommentEditor::CreateView(QWidget* parent)
{
    auto* view = new CViewCommentEditor(*this, parent);
    view_ = view;
    return view;
}

void CDocCommentEditor::TookPath(const std::string& path)
{
    SetPathName(path, true);
    SetTitle(FileNameOf(path));
    if (view_)
        view_->RefreshTitle();
}

bool CDocCommentEditor::OnFileSave()
{
    if (!model_.OnUpdateFileSave())
        return false;
    if (model_.GetPathName().empty())
        return OnFileSaveAs();
    return RecordSave(model_.OnSaveDocument(model_.GetPathName()));
}

bool CDocCommentEditor::OnFileSaveAs()
{
    return model_.OnFileSaveAs() == 1;
}

} // namespace korveld::tables::qt
