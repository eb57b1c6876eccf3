#pragma once
// The link table editor's view: the table drawn cell by cell (a heading row
// pair over each entry, the line numbers on the left), a cell cursor moved by
// keys and the mouse, and the editing commands on the cursor entry.

#include "platform/WheelAccumulator.h"
#include "tables/LinkCell.h"

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <string>

class QPagedPaintDevice;
class QScrollBar;

namespace korveld::tables::qt {

class CDocLinkTableEditor;

class CViewLinkTableEditor final : public QWidget {
    Q_OBJECT
public:
    CViewLinkTableEditor(CDocLinkTableEditor& doc, QWidget* parent);

    [[nodiscard]] CDocLinkTableEditor& Doc() { return doc_; }
    // The wrapping cursor move; true when the cursor changed.
    bool MoveCursor(std::int32_t column, std::int32_t line);
    bool EnsureCursorVisible();
    void ResetLayout();
    [[nodiscard]] LinkCell GetCursorPos() const { return cursor_; }
    [[nodiscard]] LinkCell GetOrigin() const { return origin_; }
    void RefreshTitle();

    // Edit > Input data on the cursor entry (the dialog runs until its texts
    // are taken or it is cancelled).
    void InputData();
    void DeleteEntry();
    void DeleteLine();
    void InsertLine();
    // Edit > Search, Search next / previous, Replace and Jump.
    void OnSearch();
    void Search(bool forward);
    void OnReplace();
    void OnJump();
    // File > Print: the print dialog, then the pages; Print preview; Set page
    // (the page settings of every table printout, its Print preview button
    // going on to the preview).
    void OnPrint();
    void OnPrintPreview();
    void OnSetPage();
    // The pages onto a device with the page settings in force; false when
    // they do not fit (with the message) or the device would not print.
    bool PrintTo(QPagedPaintDevice& device);
    // File > Transfer with the window's presets.
    void OnFileTransfer();
    [[nodiscard]] QScrollBar* VerticalBar() const { return vbar_; }
    [[nodiscard]] QScrollBar* HorizontalBar() const { return hbar_; }

    // Geometry of the last layout.
    [[nodiscard]] int LineHeight() const { return charHeight_ + 6; }
    [[nodiscard]] int HeaderHeight() const { return 2 * charHeight_ + 12; }
    [[nodiscard]] int ColumnWidth() const { return 12 * charWidth_ + 2; }
    [[nodiscard]] int LabelWidth() const;
    [[nodiscard]] int VisibleColumns() const { return visibleColumns_; }
    [[nodiscard]] int VisibleLines() const { return visibleLines_; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void RecalcLayout();
    [[nodiscard]] bool HitTest(QPoint p, LinkCell& cell) const;
    void ClampOrigin();
    // The scroll bars' ranges and positions from the layout and the origin.
    void SyncScrollBars();
    void OnScrolled();
    [[nodiscard]] int ClientWidth() const;
    [[nodiscard]] int ClientHeight() const;

    CDocLinkTableEditor& doc_;
    QFont font_;
    int charHeight_ = 13;
    int charWidth_ = 7;
    LinkCell origin_;
    platform::WheelAccumulator wheel_;
    LinkCell cursor_;
    int visibleColumns_ = 1;
    int visibleLines_ = 1;
    std::string searchText_;
    int searchKind_ = 0;
    int searchDirection_ = 1;
    int replaceCondition_ = 0;
    std::string replaceSearch_, replaceText_;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    bool syncing_ = false;
};

} // namespace korveld::tables::qt
