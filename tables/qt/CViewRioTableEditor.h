#pragma once
// The remote I/O table editor's view: one grid with the 32 channels in two
// halves (00-0F left, 10-1F right), the current cell always on a channel
// cell; Input data and Delete edit the current channel, the duplicate check
// guards every save and write, and Write to PLC and Reload go through the
// main frame.

#include "platform/qt/CGridCtrl.h"
#include "tables/RioTable.h"

#include <QWidget>
#include <cstdint>

class QPagedPaintDevice;

namespace korveld::tables::qt {

class CDocRioTableEditor;

class CViewRioTableEditor final : public QWidget {
    Q_OBJECT
public:
    CViewRioTableEditor(CDocRioTableEditor& doc, QWidget* parent);

    [[nodiscard]] CDocRioTableEditor& Doc() { return doc_; }
    [[nodiscard]] platform::CGridCtrl& Grid() { return *grid_; }

    void FillGridFromTable(const RioTableBytes& table);
    // True when no register unit is claimed twice and no range leaves the
    // table; keeps the result for the Dual address info.
    bool CheckDuplicateAddresses();
    [[nodiscard]] const RioDuplicateResult& Duplicates() const { return duplicates_; }
    void ShowDualAddressInfo();
    void RefreshTitle();

    // Edit > Input data, Delete; Tool > Dual address info; Operation > Write
    // to PLC, Reload; File > Transfer, Print, Print preview, Set page.
    void OnEditInputData();
    void OnEditDelete();
    void OnToolDualAddressInfo();
    void OnOperationWriteToPLC();
    void OnOperationReload();
    void OnFileTransfer();
    void OnPrint();
    void OnPrintPreview();
    void OnFileSetPage();
    // The pages onto a device with the page settings in force; false when
    // fewer than two rows fit a page (with the message) or the device would
    // not print.
    bool PrintTo(QPagedPaintDevice& device);

    // Shrinks the child frame onto the grid: in width, in height or both.
    void FitFrameToGrid(bool width, bool height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetupGrid();
    void OnGridKeyDown(int* key, int shift);
    void OnGridCellChanged();
    [[nodiscard]] QWidget* ChildFrame() const;

    CDocRioTableEditor& doc_;
    platform::CGridCtrl* grid_ = nullptr;
    RioDuplicateResult duplicates_;
    bool fitted_ = false;
};

} // namespace korveld::tables::qt
