#pragma once
// The task table editor's document: the tasks of one joined ladder program,
// three strings a task (new task number, program path, previous task
// number). It reads and writes the .ktk file and reads the DOS form .TSK,
// which it never saves under that name.

#include "app/qt/CDocument.h"

#include <QPointer>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korveld::tables::qt {

class CViewTaskTableEditor;

class CDocTaskTableEditor final : public app::CDocument {
public:
    CDocTaskTableEditor();
    ~CDocTaskTableEditor() override;

    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    bool CanCloseFrame() override { return SaveModified(); }

    // Sorts through the view, then writes the file; false (with the message)
    // when the write failed, the file on disk then as it was.
    bool OnSaveDocument(const std::string& path);
    // File > Save (disabled for a .TSK), File > Save as; true when written.
    bool OnFileSave();
    bool OnFileSaveAs();
    // The closing question; false keeps the window open.
    bool SaveModified();
    [[nodiscard]] bool IsDosForm() const;
    [[nodiscard]] bool CanSave() const { return !IsDosForm(); }

    // The task table array.
    [[nodiscard]] const std::vector<std::string>& Strings() const { return strings_; }
    [[nodiscard]] std::size_t TaskCount() const { return (strings_.size() + 2) / 3; }
    [[nodiscard]] std::string At(std::size_t index) const { return index < strings_.size() ? strings_[index] : ""; }
    // True when any string is not empty (Sort and Make ladder program).
    [[nodiscard]] bool HasAnyText() const;
    // The task of a row (0-based), the array grown with empty strings as needed.
    void SetTask(std::size_t task, const std::string& newNumber, const std::string& path,
                 const std::string& previousNumber);
    // Replaces the array (Sort), leaving the modified flag.
    void ReplaceStrings(std::vector<std::string> strings) { strings_ = std::move(strings); }

    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    void SetView(CViewTaskTableEditor* view);
    [[nodiscard]] CViewTaskTableEditor* View() const { return view_.data(); }
    void UpdateAllViews();

    // The save-file dialog: the proposed name in, the chosen path out (none: Cancel).
    std::function<std::optional<std::string>(const std::string& proposed)> chooseSaveFile;

private:
    std::vector<std::string> strings_;
    bool modified_ = false;
    QPointer<CViewTaskTableEditor> view_;
};

} // namespace korveld::tables::qt
