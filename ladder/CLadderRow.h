#pragma once
// One row of a circuit: its contact cells left to right and its output box.

#include "ladder/CContactCell.h"
#include "ladder/COutputBox.h"
#include "base/BlockPool.h"
#include "ladder/LadderContext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korveld::ladder {

struct LadderDrawContext;
struct LadderPrintMetrics;
class CLadderGeometry;

class CLadderRow {
    KORVELD_POOLED_CLASS(CLadderRow)

public:
    static constexpr int kWidth = 11;
    enum BoxKind : int { kBoxEmpty = 0, kBoxSpace = 1, kBoxPend = 2 };

    explicit CLadderRow(const LadderContext& context);
    ~CLadderRow();
    CLadderRow(const CLadderRow&) = delete;
    CLadderRow& operator=(const CLadderRow&) = delete;

    [[nodiscard]] LadderContext Context() const { return {refs_, online_}; }

    // Appends the cell right of the last one and links it with the cells of
    // the same column in the rows above and below. Cells are held by value:
    // a pointer to one stays valid until cells are inserted or deleted
    // before it (or the row grows past its width).
    void AddCell(CContactCell&& cell);
    [[nodiscard]] CContactCell* GetCell(std::size_t i) const
    {
        return i < cells_.size() ? const_cast<CContactCell*>(cells_.data() + i) : nullptr;
    }
    [[nodiscard]] std::size_t GetCellCount() const { return cells_.size(); }
    // Makes a cell with this row's context (not yet added).
    [[nodiscard]] CContactCell MakeCell() const { return CContactCell(Context()); }

    [[nodiscard]] COutputBox* Box() const { return box_.get(); }
    // Starts the loads of the cells and the box (before the row is freed).
    void PrefetchParts() const;
    // Replaces the box (resetting the other parts of the old one's multi-row
    // instruction) and links the new one with the boxes above and below.
    void SetBox(std::unique_ptr<COutputBox> box);
    [[nodiscard]] std::unique_ptr<COutputBox> MakeBox() const;

    [[nodiscard]] CLadderRow* RowAbove() const { return above_; }
    [[nodiscard]] CLadderRow* RowBelow() const { return below_; }
    // 0 the row above, 1 the row below: links every cell and the box with
    // those of the same column there (null where that row has none).
    void SetLink(int which, CLadderRow* row);

    // A new box (1 full-form SPACE, 2 full-form PEND, other kinds empty), then
    // filled to the width (with lines for kinds 1 and 2).
    void Initialise(int width, int boxKind);
    void PadToWidth(int width, bool byOutput);

    void ClearLinksDown();
    [[nodiscard]] bool IsEmpty() const;

    // --- editing
    // Inserts the cell before cell `at` (appends past the end) and relinks
    // the columns from `at` on with the rows above and below.
    void InsertCell(std::size_t at, CContactCell&& cell);
    // Up to `count` cells from `at`; the columns from `at` on are relinked.
    void DeleteCells(std::size_t at, std::size_t count);
    // The cell symbol of the column; 1 when there is no such cell or the code
    // is not a cell symbol.
    int SetSymbolAt(std::size_t col, int symbolCode);
    // Every cell's link up becomes its link down: the vertical lines of the
    // rows above and below run on through this row.
    void ContinueLinks();
    // Every cell's link up becomes -1 (the cells above follow).
    void ClearLinksUp();
    // Some cell has a link up.
    [[nodiscard]] bool IsJoinedUpwards() const;
    // How many trailing cells an insertion may push out of the row: from the
    // last cell leftwards, the cells without a link up that are empty or a
    // plain line.
    [[nodiscard]] std::size_t PushableCells() const;
    // 1 done, 0 refused (no such cell column, or no room for `count` cells).
    // The row keeps its width.
    int InsertCells(std::int32_t at, std::int32_t count, bool lineFlag);
    // At the box column the box is emptied; else `count` cells from `col`
    // are deleted and the row padded back to its width.
    void DeleteCellsAndPad(std::int32_t col, std::int32_t count, bool lineFlag);
    // The box emptied: the other parts of its multi-row instruction reset,
    // every instruction field cleared.
    // False, and nothing changed, for the program end: a program always keeps
    // its END, whichever edit reaches the box.
    bool EmptyBox();
    [[nodiscard]] bool ContinuesUpwards(bool bottomCounts) const;

    [[nodiscard]] std::uint32_t LayoutWord(std::size_t i) const { return layout_ ? layout_->words[i] : 0; }
    void SetLayoutWord(std::size_t i, std::uint32_t v)
    {
        if (!layout_) {
            if (v == 0)
                return;
            layout_ = std::make_unique<Layout>();
        }
        layout_->words[i] = v;
    }

    // Rail, cells, box, rail and operands side by side, the rails repeated
    // down the row's height; the positions of the last rail pieces go into
    // the layout words from dc.layoutWordBase (left x, y, right x, y).
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y, int cursorColumn);

    // --- paper
    // The main height (cells, box, operands) and, with references, the
    // number of reference lines under the row; the box learns how many of its
    // references fit on a line right of the right rail up to the page width.
    void MeasureForPrint(const CLadderGeometry& g, const LadderPrintMetrics& m, int pageWidth, bool references);
    [[nodiscard]] std::int32_t PrintMainHeight() const { return printMainHeight_; }
    [[nodiscard]] std::int32_t PrintReferenceLines() const { return printReferenceLines_; }
    // The row at (x, y): its cells, box and operands when `mainPart`, and its
    // reference lines from..to-1 below them; rail positions go into the
    // layout words from dc.layoutWordBase. Returns the printed height.
    int Print(const LadderDrawContext& dc, int x, int y, const LadderPrintMetrics& m, bool mainPart,
              int referenceFrom, int referenceTo);

    // The undo copy: full cell copies, a box copy, the layout words.
    void CopyFull(const CLadderRow& source);
    // The copy of pasting and circuit copies: basic cell and box copies.
    void CopyBasic(const CLadderRow& source);

private:
    // Cell i takes its place at column i and its links down with the cells
    // of column i in the rows above and below are made again.
    void RelinkCell(std::size_t i);
    void ReserveCells();

    // The box goes after the cells: a row frees its cells first.
    std::unique_ptr<COutputBox> box_;
    // The array of a finished row's eleven cells comes from the pool.
    std::vector<CContactCell, base::PoolArrayAllocator<CContactCell, kWidth>> cells_;
    CLadderRow* above_ = nullptr;
    CLadderRow* below_ = nullptr;
    const LadderRefs* refs_;
    // Only rows that have been drawn have layout words.
    struct Layout {
        KORVELD_POOLED_CLASS(Layout)

    public:
        std::array<std::uint32_t, 8> words{};
    };
    std::unique_ptr<Layout> layout_;
    std::int32_t printMainHeight_ = 0;
    std::int32_t printReferenceLines_ = 0;
    std::uint8_t online_;
};

} // namespace korveld::ladder
