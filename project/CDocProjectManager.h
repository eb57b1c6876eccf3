#pragma once
// The project document: the member files of one controller job, the project
// file that lists them and the project folder beside it, with one subfolder
// per file kind into which the members are copied when the project is saved.
// It also holds the texts the property pane shows for the selected node.
// Paths use '/'; every folder text ends with one.

#include "project/CDataProject.h"
#include "project/IProjectView.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld::project {

// The kind of a file by its extension (any case); 10 for any other.
[[nodiscard]] int KindOfExtension(const std::string& extension);

class CDocProjectManager {
public:
    using Members = std::vector<std::unique_ptr<CDataProject>>;
    enum FileProperty { kPropName, kPropPath, kPropComment, kPropSize, kPropCreated, kPropWritten };

    // File > New and File > Open; a refused file has been reported.
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    // The save sequence; false when the project file could not be written
    // (reported; the old file is whole).
    bool OnSaveDocument(const std::string& path);

    // Edit > Add to project: chooseFile runs the Add dialog with the filter
    // index and gives the chosen path, nullopt on Cancel.
    void OnEditAddToProject();
    // Adds one chosen file (the dialog's OK); false when it was refused.
    enum class AddResult { Added, Unsupported, Duplicate, Unusable };
    AddResult AddChosenFile(const std::string& fullPath);
    // Edit > Edit comment; editComment runs the dialog, nullopt on Cancel.
    void OnEditComment();
    void EditComment() { OnEditComment(); }

    // File > Export to memory card: the update fills the export slots.
    [[nodiscard]] bool OnUpdateFileExportToMemoryCard();
    void OnFileExportToMemoryCard();
    [[nodiscard]] const std::array<int, 6>& ExportSlots() const { return exportSlots_; }

    [[nodiscard]] Members& GetProjectArray() { return members_; }
    [[nodiscard]] const Members& GetProjectArray() const { return members_; }
    [[nodiscard]] static std::string GetKindLabel(int kind);
    [[nodiscard]] static int GetFilterIndexOfLabel(const std::string& label);
    [[nodiscard]] static int GetFilterIndexOfKind(int kind);

    void RemoveFile(const std::string& name);
    // With `report`, a member whose file lies behind a symbolic link out of
    // the project folder is told of (its file is not read either way).
    void SelectFile(const std::string& name, bool report = true);
    void SelectFolder(const std::string& label);
    void SelectRoot(const std::string& text);
    void ClearFileProperties();
    // 1 when the member of that name was missing and the user let it go.
    int CheckSelectedFileExists(const std::string& name);

    [[nodiscard]] std::array<std::string, 6> GetFileProperties() const { return fileProps_; }
    [[nodiscard]] std::array<std::string, 2> GetFolderProperties() const { return folderProps_; }
    void SetSelectedLevel(int level) { selectedLevel_ = level; }
    [[nodiscard]] int GetSelectedLevel() const { return selectedLevel_; }
    void SetAddFilterIndex(int index) { addFilterIndex_ = index; }
    [[nodiscard]] int GetAddFilterIndex() const { return addFilterIndex_; }
    void SetFileChecks(bool on) { fileChecks_ = on; }
    void SetChanged(bool on) { changed_ = on; }
    [[nodiscard]] bool IsChanged() const { return changed_; }
    [[nodiscard]] bool IsNew() const { return new_; }
    void SetPathsFromDocument();
    [[nodiscard]] std::string GetProjectName() const;
    [[nodiscard]] const std::string& ProjectFolder() const { return projectFolder_; }
    [[nodiscard]] const std::string& ProjectPath() const { return projectPath_; }
    [[nodiscard]] const std::vector<std::string>& RemovedFiles() const { return removed_; }
    [[nodiscard]] bool HasFolderFor(int kind) const;
    void RebuildViews();
    // The symbolic link through which the member's path leaves the project
    // folder; empty when it stays inside (or lies outside it, not yet copied).
    [[nodiscard]] std::string MemberLink(const CDataProject& member) const;
    // True, after the message, when the member of that name lies behind such
    // a link: its editor is not started.
    bool RefuseMemberBehindLink(const std::string& name);

    // The framework's part: path, title, modified flag and views.
    [[nodiscard]] const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& path) { pathName_ = path; }
    [[nodiscard]] const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& t) { title_ = t; }
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool on = true);
    void AddView(IProjectView* view) { views_.push_back(view); }
    void RemoveView(IProjectView* view);
    void UpdateAllViews(IProjectView* sender, int hint = 0, const CDataProject* member = nullptr);

    std::function<std::optional<std::string>(int filterIndex)> chooseFile;
    std::function<std::optional<std::string>(const std::string& fileName, const std::string& comment)> editComment;
    std::function<void(bool modified)> modifiedChanged;
    // Copies the member files (in slot order) onto a memory card with one
    // drive choice.
    std::function<bool(const std::vector<std::string>& paths)> exportFiles;

private:
    [[nodiscard]] std::string KindFolder(int kind) const;
    void Announce(std::size_t index);
    void RecountFolderMarks();
    bool AskRemoveMissing(const std::string& path);
    void DoFolderWork();
    void DeleteRemovedFiles();
    void RemoveUnusedKindFolders();
    // The first of the two folders above a file in `folder` (the kind folder
    // and the project folder) that is a symbolic link; empty when neither is.
    [[nodiscard]] std::string LinkOnTheWay(const std::string& folder) const;
    void ReportLink(const std::string& path);
    void ShowLinkMessage(const std::string& link) const;
    // The pane's texts for the node still selected, after a save moved the
    // members and made the folders.
    void RefreshSelection();

    bool changed_ = false;
    bool new_ = false;
    bool fileChecks_ = true;
    bool folderPrompt_ = false;
    std::vector<std::string> removed_;
    std::vector<std::string> reportedLinks_; // in this save
    int addFilterIndex_ = 0;
    std::array<std::string, 6> fileProps_;
    std::array<std::string, 2> folderProps_;
    int selectedLevel_ = 0;
    std::array<int, 6> exportSlots_{-1, -1, -1, -1, -1, -1};
    std::string projectFolder_;
    std::string projectPath_;
    std::array<bool, 10> folderPresent_{};
    Members members_;

    std::string pathName_;
    std::string title_;
    bool modified_ = false;
    std::vector<IProjectView*> views_;
};

} // namespace korveld::project
