#pragma once
// The shell's face of a project: the child frame holds this; it owns the
// CDocProjectManager, makes the split window and opens members in their
// editors through the application.

#include "app/qt/CDocument.h"
#include "project/CDocProjectManager.h"

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

namespace korveld::project::qt {

class CTreeViewProject;
class CViewProjectManager;

class CProjectDocument final : public app::CDocument {
public:
    CProjectDocument();
    ~CProjectDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    bool CanCloseFrame() override;

    [[nodiscard]] CDocProjectManager& Project() { return doc_; }
    [[nodiscard]] CTreeViewProject* Tree() const;
    [[nodiscard]] CViewProjectManager* Pane() const;

    // File > Save and Save as; false when nothing was written.
    bool OnFileSave();
    bool OnFileSaveAs();

    // The pane rather than the tree is the window's active view.
    [[nodiscard]] bool PaneActive() const { return paneActive_; }
    void SetPaneActive(bool pane) { paneActive_ = pane; }

private:
    CDocProjectManager doc_;
    QPointer<CTreeViewProject> tree_;
    QPointer<CViewProjectManager> pane_;
    bool paneActive_ = false;
};

// Opens a member in its editor: the application's open-file operation; the
// document opened (or the one already open on that file), or null.
void SetProjectFileOpener(std::function<app::CDocument*(const std::string& path)> open);
// The editor's saves then keep to the project folder.
void OpenProjectMember(const std::string& path, const std::string& projectFolder);
// File > Export to memory card of a project: one drive choice for all the
// member files, each copied as PLC plus its extension.
bool ExportMembersToMemoryCard(const std::vector<std::string>& paths);

} // namespace korveld::project::qt
