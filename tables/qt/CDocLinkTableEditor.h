#pragma once
// The link table editor's document: one link table, shown in a file window
// (.klk, or the old .lnk form, read the same way but never saved under that
// name) or in the online window "Link table [online]". It turns the table
// into its word image for saving and for writing to the controller, and asks
// the main frame to read (0x1408) or write (0x1409) the controller's table.

#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "tables/CLinkTable.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld::tables::qt {

class CViewLinkTableEditor;

class CDocLinkTableEditor final : public app::CDocument, public app::ILinkTableDocument {
public:
    static constexpr std::uint32_t kMsgReadFromPlc = 0x1408;
    static constexpr std::uint32_t kMsgWriteToPlc = 0x1409;
    static constexpr int kDataKindLink = 2;

    CDocLinkTableEditor();
    ~CDocLinkTableEditor() override;

    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    bool CanCloseFrame() override { return SaveModified(); }

    // ILinkTableDocument: the main frame's side of the online window.
    void SetOnline(int selector) override;
    bool LoadWordImage(const std::uint16_t* words, std::size_t sizeBytes) override;
    [[nodiscard]] std::vector<std::uint16_t> GetWordImage() override;
    void FreeWordImage() override;
    void SetModified(bool modified) override { modified_ = modified; }

    [[nodiscard]] CLinkTable& Table() { return *table_; }
    [[nodiscard]] const CLinkTable& Table() const { return *table_; }
    [[nodiscard]] bool IsNew() const { return isNew_; }
    [[nodiscard]] bool IsOnline() const { return selector_ == 1; }
    [[nodiscard]] int GetSelector() const { return selector_; }
    [[nodiscard]] bool IsDosForm() const;
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    // Editing; a change marks the document modified and redraws the views.
    int SetEntryTexts(LinkCell cell, const std::string& plc, const std::string& address, int& failingHalf);
    int SetPlcNumber(LinkCell cell, std::int32_t value);
    int SetAddress(LinkCell cell, const std::string& address);
    bool ClearEntry(LinkCell cell);
    bool ClearLine(std::int32_t line);
    bool InsertLine(std::int32_t line);
    // The text converted to an address word first; false when it is none.
    bool FindAddress(const std::string& text, LinkCell& cell, bool forward) const;

    // File > Save, File > Save as; true when the file was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    // The closing questions; no answer of them lets the file go unsaved.
    SaveAnswer AskSaveModified();
    // The closing questions before closing; false keeps the window open.
    bool SaveModified() { return AskSaveModified() != SaveAnswer::Stop; }
    // File > Export to memory card (file window): saved first when it must be.
    bool OnFileExportToMemoryCard();
    // The Transfer dialog's presets: false when the file window was left
    // unsaved (nothing to transfer). The online window reads from the PLC.
    bool PrepareTransfer(bool& toPlc, std::string& path);
    // Operation > Write to PLC (online window).
    void WriteToPlc();
    // Operation > Reload: asks, then the main frame reads and opens a new window.
    void Reload();

    void SetView(CViewLinkTableEditor* view);
    [[nodiscard]] CViewLinkTableEditor* View() const { return view_.data(); }
    void UpdateAllViews();

    // The save-file dialog: the proposed name in, the chosen path out (none: Cancel).
    std::function<std::optional<std::string>(const std::string& proposed)> chooseSaveFile;
    // Posts to the main frame; closes the window (Reload).
    std::function<void(std::uint32_t msg, std::uint64_t w, std::int64_t l)> postToMainFrame;
    std::function<void()> closeWindow;

private:
    // The word image of the table into the prepared buffer: 0, else the code
    // and the failing cell (the buffer then dropped).
    int PrepareWordImage(bool zeroFill, LinkCell& errorCell);
    void PlaceCursor(LinkCell cell);
    void ShowConversionError(int code, LinkCell cell);
    bool WriteFile(const std::string& path);

    bool isNew_ = true;
    int selector_ = 0;
    std::unique_ptr<CLinkTable> table_;
    std::optional<std::vector<std::uint16_t>> prepared_;
    std::size_t preparedUsed_ = 0;
    bool modified_ = false;
    QPointer<CViewLinkTableEditor> view_;
};

} // namespace korveld::tables::qt
