#pragma once
// The task table editor's view: the tasks in a grid (a heading row over 256
// task rows; hidden columns hold the sort key and the full path), Input
// data, Delete, Sort, Jump to blank line, Make ladder program and printing.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QPagedPaintDevice;

namespace korveld::platform {
class CGridCtrl;
}

namespace korveld::tables::qt {

class CDocTaskTableEditor;

class CViewTaskTableEditor final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTaskRows = 256;
    enum Column { kColNew = 0, kColFile = 1, kColPrevious = 2, kColSize = 3, kColKey = 4, kColPath = 5 };

    CViewTaskTableEditor(CDocTaskTableEditor& doc, QWidget* parent);

    [[nodiscard]] CDocTaskTableEditor& Doc() { return doc_; }
    [[nodiscard]] platform::CGridCtrl* Grid() const { return grid_; }

    // The grid from the task table array.
    void OnDraw();
    // Edit > Input data (Enter, a double click) on the current row.
    void InputData();
    // Edit > Delete: the current row's task emptied, the row kept until Sort.
    void DeleteTask();
    // View > Sort: by new task number, the empty rows dropped.
    void OnViewSort();
    // Edit > Jump to blank line.
    void JumpToBlankLine();
    // Edit > Make ladder program.
    void MakeLadderProgram();
    // File > Print, Print preview (both sort first) and Set page.
    void OnPrint();
    void OnPrintPreview();
    void OnSetPage();
    // The pages onto a device with the page settings in force; false when
    // they do not fit (with the message) or the device would not print.
    bool PrintTo(QPagedPaintDevice& device);
    void RefreshTitle();

    // The save-file dialog of Make ladder program (none: Cancel).
    std::function<std::optional<std::string>()> chooseOutputFile;

protected:
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetUpGrid();
    void FitFrame();
    void ClearSizes();
    void ShowTaskCell(int row, int column);
    void ScrollToRow(int row);

    CDocTaskTableEditor& doc_;
    platform::CGridCtrl* grid_;
    bool fitted_ = false;
};

} // namespace korveld::tables::qt
