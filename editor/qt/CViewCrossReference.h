#pragma once
// The cross-reference list window's view: the list of one kind and register
// class of its ladder document in a grid that fills the window, refreshed on
// request (never while the ladder document is gone, when the rows stay),
// double-click jumps the ladder window to the row's circuit, and printing.

#include "editor/CrossReferenceList.h"

#include <QPointer>
#include <QWidget>

#include <string>

class QPagedPaintDevice;

namespace korveld::platform {
class CGridCtrl;
}

namespace korveld::editor::qt {

class CDocCrossReference;
class CViewLadder;

class CViewCrossReference final : public QWidget {
    Q_OBJECT
public:
    CViewCrossReference(CDocCrossReference& doc, QWidget* parent);

    void SetList(int kind, int registerClass, CViewLadder* ladderView);
    // Rebuilds the list; false (status pane 0 says why, the rows stay) when
    // the ladder document is gone.
    bool UpdateList();
    [[nodiscard]] bool Filled() const { return filled_; }
    [[nodiscard]] bool CanUpdate() const;
    // Update handler of the commands that need the ladder document: shows
    // the refusal once while it stays.
    void NoteUpdateState();

    // View > Contact / Coil / Argument cross-reference.
    void OnChooseList(int kind);
    void OnUpdateCircuitInfo() { (void)UpdateList(); }
    void OnCheckCondition();
    // Puts the ladder window's cursor on the circuit of the current row;
    // false when there is none or the ladder window is gone.
    bool JumpToLadder();

    void OnPrint();
    void OnPrintPreview();
    void OnSetPage();
    // Pages printed onto the device; 0 when the layout is refused.
    int PrintTo(QPagedPaintDevice& device);

    [[nodiscard]] platform::CGridCtrl* Grid() const { return grid_; }
    [[nodiscard]] const CrossReferenceList& List() const { return list_; }
    [[nodiscard]] int Kind() const { return kind_; }
    [[nodiscard]] int RegisterClass() const { return class_; }
    [[nodiscard]] std::string PrintTitle() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetStatus(const std::string& text);
    void SetStatusIdle();

    CDocCrossReference& doc_;
    platform::CGridCtrl* grid_ = nullptr;
    QPointer<CViewLadder> ladderView_;
    CrossReferenceList list_;
    int kind_ = 0;
    int class_ = 0;
    bool filled_ = false;
    bool refusalShown_ = false;
    bool activationHooked_ = false;
};

} // namespace korveld::editor::qt
