#pragma once
// The project tree: the project at the root, one folder per file kind in use
// and the member files under their kind. Selecting a node tells the document;
// Enter or a double-click opens a member in its editor.

#include "project/IProjectView.h"
#include "project/ProjectFileListPrint.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QTreeWidget>

class QPrinter;

namespace korveld::project {
class CDocProjectManager;
}

namespace korveld::project::qt {

class CProjectDocument;

class CTreeViewProject : public QTreeWidget, public IProjectView {
    Q_OBJECT
public:
    CTreeViewProject(CProjectDocument& doc, QWidget* parent = nullptr);
    ~CTreeViewProject() override;

    void OnInitialUpdate();
    // The document goes before its window: nothing reaches it afterwards.
    void Detach() { attached_ = false; }
    void OnProjectUpdate(int hint, const CDataProject* member) override;
    void ResetTree() override;
    void SetRootLabel(const std::string& text) override;

    // 0 root, 1 kind folder, 2 file, -1 anything else.
    [[nodiscard]] static int LevelOf(const QTreeWidgetItem* item);
    [[nodiscard]] QTreeWidgetItem* Root() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
    [[nodiscard]] int SelectedLevel() const { return LevelOf(currentItem()); }

    void OnEditDeleteFromProject();
    void OnEditStartEditor();
    void OnEditAddToProject();
    void OnEditComment();
    void OnFileSave();
    void OnFileExportToMemoryCard();
    // Printing of the file list: the layout for the printer (refused with a
    // message when fewer than 2 rows fit), then every page of the job.
    [[nodiscard]] PrintedTree CurrentTree() const;
    std::optional<ProjectPrintLayout> OnPreparePrinting(QPrinter& printer);
    bool PrintFileList(QPrinter& printer);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFileSetPage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnSelChanged();
    void InsertMember(int index, const CDataProject& member);
    void InsertAllMembers(const std::vector<std::unique_ptr<CDataProject>>& members);
    // The member's kind folder, made when there is none; none for a kind
    // without a label.
    QTreeWidgetItem* KindFolder(const CDataProject& member);
    [[nodiscard]] QTreeWidgetItem* MemberNode(int index, const CDataProject& member) const;
    QTreeWidgetItem* FolderNode(const std::string& label) const;
    void RefreshFolderImages();
    CDocProjectManager& Doc();

    CProjectDocument& owner_;
    QIcon closedIcon_;
    QIcon openIcon_;
    std::array<QIcon, 10> kindIcons_; // 0 for a kind outside 1-9
    bool firstShow_ = true;
    bool clickPending_ = false;
    bool deleteEmptiedFolder_ = false;
    bool building_ = false;
    bool attached_ = true;
};

} // namespace korveld::project::qt
