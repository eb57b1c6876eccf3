#pragma once
// The remote I/O table editor's document: one 256-byte table, shown in a
// file window (.rio, or the old .sts form, read the same way but never saved
// under that name) or in the online window "Remote io table [online]". Its
// view's grid is the working copy; the table is rebuilt from the grid when
// it is stored, and the main frame takes it from the grid to write it.

#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "tables/RioTable.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korveld::tables::qt {

class CViewRioTableEditor;

class CDocRioTableEditor final : public app::CDocument, public app::IRioTableDocument {
public:
    static constexpr std::uint32_t kMsgReadFromPlc = 0x1408;
    static constexpr std::uint32_t kMsgWriteToPlc = 0x1409;
    static constexpr int kDataKindRio = 0;

    CDocRioTableEditor();
    ~CDocRioTableEditor() override;

    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    bool CanCloseFrame() override { return SaveModified(); }

    // IRioTableDocument: the main frame's side of the online window.
    void SetOnline(bool online) override;
    void GetTableFromGrid(std::uint8_t (&table)[256]) override;
    void FillGridFromTable(const std::uint8_t (&table)[256]) override;
    void SetModified(bool modified) override { modified_ = modified; }

    [[nodiscard]] const RioTableBytes& Table() const { return table_; }
    [[nodiscard]] bool IsNew() const { return isNew_; }
    [[nodiscard]] bool IsOnline() const { return online_; }
    [[nodiscard]] int Selector() const { return online_ ? 1 : 0; }
    [[nodiscard]] bool IsDosFile() const;
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    // The table rebuilt from the grid; false (with the Dual address info)
    // when a register word is claimed twice or a range leaves the table.
    bool UpdateTableFromView();
    // The closing questions. An answer that goes on without saving (No to
    // the old-format question, Yes to close without saving duplicated words)
    // lets the file go as it is, the edits still marked.
    SaveAnswer AskSaveModified();
    // The closing questions before closing; false keeps the window open.
    bool SaveModified() { return AskSaveModified() != SaveAnswer::Stop; }
    // File > Transfer's save first, where duplicated words stop it without
    // the question: true when the file on disk may go.
    bool DoSaveModified(bool skipQuestion);
    // File > Save, Save as; true when the file was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OnFileExportToMemoryCard();

    void SetView(CViewRioTableEditor* view) { view_ = view; }
    [[nodiscard]] CViewRioTableEditor* View() const { return view_.data(); }

    // The save-file dialog: the proposed name in, the chosen path out (none: Cancel).
    std::function<std::optional<std::string>(const std::string& proposed)> chooseSaveFile;
    // Posts to the main frame; closes the window (Reload).
    std::function<void(std::uint32_t msg, std::uint64_t w, std::int64_t l)> postToMainFrame;
    std::function<void()> closeWindow;

private:
    // The framework's save question (the file window's).
    SaveAnswer AskSave();
    // Writes the table; false (with the message) leaves the file, the path
    // and the modified flag as they were.
    bool WriteFile(const std::string& path);
    void RestoreOnlineIdentity(bool modified);

    RioTableBytes table_{};
    bool isNew_ = true;
    bool online_ = false;
    bool skipQuestion_ = false;
    bool modified_ = false;
    QPointer<CViewRioTableEditor> view_;
};

} // namespace korveld::tables::qt
