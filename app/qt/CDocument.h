#pragma once
// A document shown in one child frame of the main frame. The editors derive
// their documents from it; the document types tie them to the templates.

#include <string>

class QWidget;

namespace korveld::app {

class ICancelableView;

class CDocument {
public:
    virtual ~CDocument() = default;
    // A new, empty document (File > New). False refuses it.
    virtual bool OnNewDocument() { return true; }
    // Reads the file. False: the document is dropped (its reader reported why).
    virtual bool OnOpenDocument(const std::string& path) = 0;
    // Creates the document's view inside its child frame.
    virtual QWidget* CreateView(QWidget* parent) = 0;
    // The view whose requests must end before the window goes, if any.
    virtual ICancelableView* CancelableView() { return nullptr; }
    // Asked before the window closes (save questions); false keeps it open.
    // It changes nothing else: the main frame's close asks every window
    // before any goes, and one answer may still keep them all.
    virtual bool CanCloseFrame() { return true; }
    // The window goes, its question answered: what must go with it.
    virtual void OnCloseFrame() {}
    // Undo records still being freed in the background (ladder editor).
    [[nodiscard]] virtual int GetPendingDeleteCount() const { return 0; }

    [[nodiscard]] const std::string& Path() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }
    // The path the document was opened from or saved to; with addToRecent the
    // File menu's recent-file list takes it too (not for a window that only
    // gets its path back, such as an online window after a save).
    void SetPathName(const std::string& path, bool addToRecent);
    // File > Save to the document's own file: when it `saved`, the file is
    // the user's latest, as after a save under a new name, so that the next
    // new document's dialog starts beside it. Gives `saved` back.
    bool RecordSave(bool saved);
    [[nodiscard]] const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // A member started from a project's tree: its saves into that project's
    // folder never follow a symbolic link out of it.
    void SetProjectFolder(const std::string& folder) { projectFolder_ = folder; }
    [[nodiscard]] const std::string& ProjectFolder() const { return projectFolder_; }
    // True, after the project's message, when a save to the path would leave
    // the project folder through a link: nothing may be written there.
    [[nodiscard]] bool RefusesSaveOutOfProject(const std::string& path) const;

private:
    std::string path_;
    std::string title_;
    std::string projectFolder_;
};

} // namespace korveld::app
