#pragma once
// The comment editor's view: the comment list in a grid of device texts and
// comments, with two hidden columns (internal address, bit key) that travel
// with the rows when the grid sorts. Its commands input, delete, sort, copy,
// paste, search, replace and print the list; every change goes to the
// document's list first and the grid is filled again from it.

#include "tables/CDocCommentEditor.h"

#include <QWidget>
#include <cstdint>
#include <string>

class QPagedPaintDevice;

namespace korveld::platform {
class CGridCtrl;
}

namespace korveld::tables::qt {

class CDocCommentEditor;

class CViewCommentEditor final : public QWidget, public tables::ICommentEditorView {
    Q_OBJECT
public:
    // Data rows of a new grid (the template's 50 rows less the header row).
    static constexpr int kTemplateRows = 50;

    CViewCommentEditor(CDocCommentEditor& doc, QWidget* parent);
    ~CViewCommentEditor() override;

    // ICommentEditorView
    void Sort() override { OnViewSort(); }
    void SetCurrentCell(int row, int column) override;
    void Update() override { Repaint(); }

    [[nodiscard]] platform::CGridCtrl& Grid() { return *grid_; }
    [[nodiscard]] CDocCommentEditor& Doc() { return doc_; }
    [[nodiscard]] int EntryCount() const;
    [[nodiscard]] bool RangeSelected() const { return bRangeSelected; }

    // Edit commands.
    void OnEditInputComment();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditLineDel();
    void OnEditJumpToBlankLine();
    void OnViewSort();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditFindPrevious();
    void OnEditReplace();
    // Printing.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFileSetPage();
    // Sorts, then prints the list (or the filtered list) onto the device;
    // false when the layout is refused or the painter cannot start.
    bool PrintTo(QPagedPaintDevice& device);

    // Fills the grid from the document's list and grows it to hold every entry.
    void Repaint();
    void RefreshTitle();
    // Narrows the child frame until the hidden columns lie beyond its edge.
    void FitFrame();
    // The document goes before its frame's widgets: the view no longer reaches it.
    void DetachDocument() { detached_ = true; }

    // The search state.
    std::string strFind;
    int nFindCondition = 0;
    int nFindDirection = 1;

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitialUpdate();
    void RefreshSelection();
    void OnGridKeyDown(int* key, int shift);
    void UpdateAllViews();
    [[nodiscard]] std::string Cell(int row, int col) const;
    // Stores an entry's two texts at grid row `row`, growing the list.
    void StoreEntry(int row, const std::string& device, const std::string& comment);

    CDocCommentEditor& doc_;
    platform::CGridCtrl* grid_;
    // The selection record.
    int nSelRow = 0, nSelRowEnd = 0, nSelCol = 0, nSelColEnd = 0;
    bool bRangeSelected = false;
    bool fitted_ = false;
    bool detached_ = false;
};

} // namespace korveld::tables::qt
