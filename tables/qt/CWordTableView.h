#pragma once
// The word table both register editors draw: rows of words with their bit
// lamps and values, a cursor on one cell, scrolling by keys, mouse and wheel,
// and the repaint of what a read cycle changed. The register and the file
// register views differ in their images, their columns and their commands;
// everything they draw and move alike lives here, so that it is done once.

#include "tables/RegisterLayout.h"

#include <QAbstractScrollArea>
#include <span>
#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CWordTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    [[nodiscard]] int CursorColumn() const { return cursorColumn_; }
    [[nodiscard]] int CursorRow() const { return cursorRow_; }
    [[nodiscard]] int FirstRow() const;
    [[nodiscard]] int RowsPerPage() const { return rowsPerPage_; }
    [[nodiscard]] int CharWidth() const { return cw_; }
    [[nodiscard]] int LineHeight() const { return lineHeight_; }
    void SetCursor(int column, int row);
    void ScrollToRow(int row);
    void ScrollToCursor(bool fullyLeft);
    [[nodiscard]] bool IsCursorVisible() const;
    // Paints of the table since the view was made, and the rows the last
    // one drew (tests, benchmarks).
    [[nodiscard]] int Paints() const { return paints_; }
    [[nodiscard]] int RowsLastPainted() const { return rowsLastPainted_; }

    // The editing commands and their enabling, on the owner's image.
    virtual void OnEditSet() = 0;
    virtual void OnEditReset() = 0;
    virtual void OnEditSetReset() = 0;
    virtual void OnEditChangeData() = 0;
    virtual void OnFileTransfer() = 0;
    [[nodiscard]] virtual bool CanSetReset() const = 0;
    [[nodiscard]] virtual bool CanChangeData() const = 0;

    // Shows this window's tool bars (those the main frame remembers as
    // shown) and hides every other editor's.
    void OnActivateView(bool activate);

protected:
    // The table's font (the register font of the settings) and its metrics.
    explicit CWordTableView(QWidget* parent);

    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    [[nodiscard]] bool IsConnected() const;
    // The tool bars this window shows, and the other editors' it hides.
    [[nodiscard]] virtual std::span<const std::uint32_t> OwnToolBars() const = 0;
    [[nodiscard]] virtual std::span<const std::uint32_t> OtherToolBars() const = 0;
    // At the first show, a frame that is not maximized shrinks to `chars`
    // character widths and at most 1,200 pixels of rows; it never grows.
    void ShrinkFrame(int chars);

    // The table's shape, by the view that owns the image.
    [[nodiscard]] virtual int RowCount() const = 0;
    [[nodiscard]] virtual int LastColumn() const = 0;
    [[nodiscard]] virtual CellSpan CellOf(int column) const = 0;
    [[nodiscard]] virtual int HitTest(int x) const = 0;
    // Pixels added when the horizontal position follows the cursor.
    [[nodiscard]] virtual int ScrollCorrection() const { return 0; }
    // The header line at y = 0 and the rows [from, end) below it, from x0;
    // `first` is the first visible row.
    virtual void PaintTable(QPainter& p, int x0, int first, int from, int end, bool header) = 0;
    virtual void StatusIdle() = 0;

    // Rows per page and both scroll bars for a table of `width` pixels.
    void LayoutScrollBars(int width);

    // Text drawn one character to a cell of one character width, so that
    // labels and values stay on the columns the lamps, the cursor and the
    // hit test use, whatever the font's own advance.
    void DrawText(QPainter& p, int x, int y, std::string_view s) const;
    // The header text and the 4-character HEX cell after it, "HEX" centred.
    void DrawHeader(QPainter& p, int x, int y, std::string_view head) const;
    // Sixteen bit cells from x, bit 15 first: marker (cursor when
    // cursorBit is that cell's column), then the lamp; crossed when reserved.
    void DrawLamps(QPainter& p, int x, int y, std::uint16_t word, int cursorColumn, bool reserved) const;
    void Invert(QPainter& p, int x, int y, int width) const;

    // File > Transfer from the pop-up.
    [[nodiscard]] virtual bool CanTransfer() const = 0;
    // The keys of Set, Reset, Set/Reset and Change data; false for others.
    bool EditingKey(int key, bool shift);
    // The cursor keys of both tables; false for any other key.
    bool NavigationKey(int key, bool ctrl);
    // A click at the point: the cursor moves there; false when the point is
    // on no column or on the header line.
    bool MoveCursorTo(QPoint at);

    // The row showing the byte at this address, and the bytes a row shows
    // (first, count).
    [[nodiscard]] virtual int RowOfByte(std::size_t address) const = 0;
    [[nodiscard]] virtual std::pair<std::size_t, std::size_t> RowBytes(int row) const = 0;
    // The image the table is drawn from.
    [[nodiscard]] virtual std::span<const std::uint8_t> ShownImage() const = 0;
    // Called before each paint (a layout that depends on the link).
    virtual void BeforePaint() {}

    // A read stores `n` bytes at `at` into `image`: the rows whose bytes
    // differ from what the screen shows of them are repainted, at most at the
    // screen's rate. The image alone cannot tell: another reader (a second
    // window, the ladder monitor) may have stored the same bytes before any
    // of them was drawn here.
    void StoreRead(std::uint8_t* image, std::size_t imageSize, std::size_t at, const std::uint8_t* data,
                   std::size_t n);
    // Repaint rows [from, end) soon: the first change at once, the next ones
    // gathered until a frame's time has passed since the last paint.
    void RowsChanged(int from, int end);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // On a bit Set/Reset, on a value Change data.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The editing pop-up at the clicked cell.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Focus going to one of this window's tool bars hides that bar, and the
    // main frame forgets it as shown.
    void focusOutEvent(QFocusEvent* event) override;

    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    int cw_ = 10;
    int lineHeight_ = 22;
    int rowsPerPage_ = 0;
    WheelAccumulator wheel_;

private:
    void FlushChangedRows();
    // After a paint of `region`: the bytes of each row now wholly drawn on
    // screen, and rows only partly drawn (an exposed strip) marked unknown.
    void NoteDrawn(const QRegion& region, int first, int from, int to);

    // Per image byte, what the screen shows of it; kUnknown where no whole
    // drawing of its row is on screen.
    static constexpr std::int16_t kUnknown = -1;
    std::vector<std::int16_t> drawn_;
    QRect pendingRows_; // x: unused; y: first row, height: row count
    QTimer repaintTimer_;
    QElapsedTimer sincePaint_;
    // Rows handed to the viewport, not painted yet: rows changed meanwhile
    // join that paint instead of waiting a frame for one of their own.
    bool paintPending_ = false;
    int paints_ = 0;
    int rowsLastPainted_ = 0;
};

} // namespace korveld::tables::qt
