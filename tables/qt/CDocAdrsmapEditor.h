#pragma once
// The address map editor's document: one .kam file of (signal name, device
// address) pairs, its check, and the state shared by its views (the grid's
// row count) and by its check results window (whether one is open).
//
// The results window and this document never hold pointers to each other:
// each document has a serial number and the other side looks it up, so that
// either may close first.

#include "app/qt/CDocument.h"
#include "tables/CAddressMap.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korveld::tables::qt {

class CViewAdrsmapEditor;

class CDocAdrsmapEditor final : public app::CDocument {
public:
    CDocAdrsmapEditor();
    ~CDocAdrsmapEditor() override;
    CDocAdrsmapEditor(const CDocAdrsmapEditor&) = delete;
    CDocAdrsmapEditor& operator=(const CDocAdrsmapEditor&) = delete;

    bool OnNewDocument() override { return true; }
    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    // The save question; the results window of this map goes when the
    // map's window goes.
    bool CanCloseFrame() override;
    void OnCloseFrame() override;

    // The live map of that serial number, or none.
    [[nodiscard]] static CDocAdrsmapEditor* FindBySerial(std::uint64_t serial);
    [[nodiscard]] std::uint64_t Serial() const { return serial_; }

    [[nodiscard]] std::vector<std::string>& Pairs() { return map_.Pairs(); }
    [[nodiscard]] const std::vector<std::string>& Pairs() const { return map_.Pairs(); }
    [[nodiscard]] int PairCount() const { return map_.PairCount(); }
    [[nodiscard]] std::int16_t& RowCount() { return rowCount_; }

    void CheckAddressMap() { map_.CheckAddressMap(); }
    [[nodiscard]] const std::vector<std::string>& Messages() const { return map_.Messages(); }
    [[nodiscard]] int GetErrorCount() const { return map_.GetErrorCount(); }
    void SetErrorViewOpen(bool open) { errorViewOpen_ = open; }
    [[nodiscard]] bool IsErrorViewOpen() const { return errorViewOpen_; }
    // Closes the check results window of this map, if one is open.
    void CloseErrorView();

    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    // File > Save and File > Save as: true only when the file was written. A
    // failed or cancelled save keeps the path, the title and the modified flag.
    bool OnFileSave();
    bool OnFileSaveAs();
    // The closing question; false keeps the window open.
    bool SaveModified();

    void SetView(CViewAdrsmapEditor* view);
    [[nodiscard]] CViewAdrsmapEditor* View() const;
    void UpdateAllViews();

    // The save-file dialog: the proposed name in, the chosen path out (none: Cancel).
    std::function<std::optional<std::string>(const std::string& proposed)> chooseSaveFile;

private:
    bool WriteFile(const std::string& path);

    std::uint64_t serial_;
    std::int16_t rowCount_ = 0;
    CAddressMap map_;
    bool errorViewOpen_ = false;
    bool modified_ = false;
    QPointer<CViewAdrsmapEditor> view_;
};

} // namespace korveld::tables::qt
