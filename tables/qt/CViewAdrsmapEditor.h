#pragma once
// The address map editor's view: a grid of row number, signal name and
// address, the Input address map dialog, LineIns and LineDel, search by name
// and by address, and the map check (on request and once when the window
// first shows).

#include <QWidget>
#include <string>

namespace korveld::platform {
class CGridCtrl;
}

namespace korveld::tables::qt {

class CDocAdrsmapEditor;

class CViewAdrsmapEditor final : public QWidget {
    Q_OBJECT
public:
    CViewAdrsmapEditor(CDocAdrsmapEditor& doc, QWidget* parent);

    [[nodiscard]] CDocAdrsmapEditor& Doc() { return doc_; }
    [[nodiscard]] platform::CGridCtrl* Grid() const { return grid_; }

    // The grid's rows from the pairs (the view's paint).
    void Refresh();
    void RefreshTitle();
    // Brings the editor forward with the row current (clamped into the grid).
    void SelectRow(int row);

    void OnEditInputAddressMap();
    void OnEditLineIns();
    void OnEditLineDel();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditFindPrevious();
    void OnToolCheckAddressMap();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SetupGrid();
    // The child frame to the top left of the client area, as wide as the
    // grid's columns (bounded by the client area).
    void FitFrameToGrid();
    void OnGridKeyDown(int* key, int shift);
    void Find(bool forward);

    CDocAdrsmapEditor& doc_;
    platform::CGridCtrl* grid_ = nullptr;
    bool checkOnFirstPaint_ = false;
    bool setUp_ = false;
    int searchDirection_ = 1;
    int searchKind_ = 0;
    std::string searchText_;
};

} // namespace korveld::tables::qt
