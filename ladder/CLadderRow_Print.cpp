/*
 * Measures and prints a row together with the reference numbers listed under its cells and beside
 * its right rail. Measuring comes first: it stores in the box how many references fit on a line,
 * and printing reads that number back. A row's reference lines can be printed in ranges, with or
 * without the main part, so a later call can carry on where an earlier one stopped. Both passes
 * work out a cell's references per line by the same division, which keeps the counted lines and
 * the printed ones in step as long as the drawn and measured widths agree.
 */
#include "ladder/CLadderRow.h"

#include "ladder/FormatCircuitNumber.h"
#include "ladder/LadderDrawTypes.h"
#include "ladder/LadderPrintTypes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace korveld::ladder {

namespace {

// Division rounded up: 7 references at 3 a line give (7 + 2) / 3 = 3 lines. A place too narrow for
// one slot counts no lines, which also keeps the divisor above zero.
int LinesFor(std::size_t count, int perLine)
{
    if (perLine < 1 || count == 0)
        return 0;
    return static_cast<int>((count + static_cast<std::size_t>(perLine) - 1) / static_cast<std::size_t>(perLine));
}

// A vertical piece repeated down `total` pixels from y. The pieces used here
// (rails, link pieces) are one vertical line over their full height, so the
// last one is squeezed to what is left rather than running into the next row
// or past the page's counted height. Returns the y of the last piece.
int DrawVerticalRun(CLadderCanvas& canvas, const CMonoBitmap* piece, int x, int y, int width, int pieceHeight,
                    int total)
{
    int last = y;
    if (piece == nullptr || pieceHeight <= 0)
        return last;
    // With a total of 50 and pieces of 16 the offsets are 0, 16, 32 and 48; the last piece is 2
    // high and y + 48 is returned. A total of 0 draws nothing and returns y.
    for (int used = 0; used < total; used += pieceHeight) {
        last = y + used;
        canvas.DrawBitmap(x, last, width, std::min(pieceHeight, total - used), *piece, false);
    }
    return last;
}

// Reference numbers of lines from..to-1, `perLine` slots a line from
// `slotsLeft`, each number centred in its slot; line s at
// top + (line height - ch) / 2 + (s - from) x line height.
void DrawReferences(const LadderDrawContext& dc, const LadderPrintMetrics& m, const std::vector<std::uint16_t>& refs,
                    int perLine, int slotsLeft, int top, int from, int to)
{
    if (perLine < 1)
        return;
    const int cw = dc.geometry.CharWidth();
    const int textTop = top + (m.lineHeight - dc.geometry.CharHeight()) / 2;
    for (int s = from; s < to; ++s) {
        for (int j = 0; j < perLine; ++j) {
            // The index counts from the first reference, not from the first line printed: at 3 a
            // line, from = 2 starts with reference 6, yet it is drawn on the top line. Indexes
            // only grow, so the first one past the end finishes the whole job.
            const std::size_t k = static_cast<std::size_t>(perLine) * static_cast<std::size_t>(s) +
                                  static_cast<std::size_t>(j);
            if (k >= refs.size())
                return;
            const std::string text = FormatCircuitNumber(refs[k]);
            const int slotX = slotsLeft + j * m.slotWidth;
            dc.canvas.DrawText(slotX + (m.slotWidth - static_cast<int>(text.size()) * cw) / 2,
                               textTop + (s - from) * m.lineHeight, text);
        }
    }
}

} // namespace

void CLadderRow::MeasureForPrint(const CLadderGeometry& g, const LadderPrintMetrics& m, int pageWidth, bool references)
{
    printMainHeight_ = g.RowHeight(*this);
    printReferenceLines_ = 0;
    if (!references) {
        // Clears a count left by an earlier measurement with references; otherwise Print would
        // still use it for the box.
        if (box_->ReferencesPerLine() != 0)
            box_->SetReferencesPerLine(0);
        return;
    }
    int cellLines = 0;
    int cellsWidth = 0;
    for (const CContactCell& cellRef : cells_) {
        const CContactCell* cell = &cellRef;
        const int w = g.CellWidth(*cell);
        cellsWidth += w;
        // A cell's references wrap within its own width: 50 wide with slots of 20 gives 2 a line,
        // so 5 references need 3 lines. The row takes the largest need of its cells and box, since
        // their lines run side by side.
        const int perLine = m.slotWidth > 0 ? w / m.slotWidth : 0;
        cellLines = std::max(cellLines, LinesFor(cell->References().size(), perLine));
    }
    // What the label, both rails, the cells and the box leave of the page width is room for the
    // box's references: 700 - 580 = 120 holds 3 slots of 40.
    const int used = g.LabelWidth() + g.RailWidth() + cellsWidth + g.BoxSize(*box_).width + g.RailWidth();
    int perLine = m.slotWidth > 0 ? (pageWidth - used) / m.slotWidth : 0;
    // A row wider than the page gives a negative quotient, which would turn into a huge count in
    // the unsigned cast below.
    if (perLine < 1)
        perLine = 0;
    if (perLine != 0 || box_->ReferencesPerLine() != 0)
        box_->SetReferencesPerLine(static_cast<std::uint32_t>(perLine));
    printReferenceLines_ = std::max(cellLines, LinesFor(box_->References().size(), perLine));
}

int CLadderRow::Print(const LadderDrawContext& dc, int x, int y, const LadderPrintMetrics& m, bool mainPart,
                      int referenceFrom, int referenceTo)
{
    const CLadderGeometry& g = dc.geometry;
    const int lines = std::max(0, referenceTo - referenceFrom);
    const int referencesHeight = lines * m.lineHeight;
    const double z = g.Zoom();
    int height = 0;
    int cx = x + g.RailWidth();
    for (const CContactCell& cellRef : cells_) {
        const CContactCell* cell = &cellRef;
        // Without the main part nothing is drawn to report a width, so the geometry supplies it
        // and h stays 0: the reference lines then start at y, in the same columns.
        int w = g.CellWidth(*cell);
        int h = 0;
        if (mainPart) {
            const LadderExtent e = cell->Draw(dc, cx, y, false);
            w = e.width;
            h = e.height;
        }
        // The vertical link runs on through the reference lines.
        if (lines > 0 && cell->LinkDown() >= 0) {
            const CMonoBitmap* down = dc.bitmaps.GetBitmap(8, cell->LinkDown());
            const LadderExtent piece = CSymbolBitmaps::GetSymbolSize(8, g.Metrics(), z);
            DrawVerticalRun(dc.canvas, down, cx, y + h, w, piece.height, referencesHeight);
        }
        const int perLine = m.slotWidth > 0 ? w / m.slotWidth : 0;
        // The test also guards the division by perLine in the slot offset.
        if (perLine >= 1)
            DrawReferences(dc, m, cell->References(), perLine, cx + (w / perLine - m.slotWidth) / 2, y + h,
                           referenceFrom, referenceTo);
        height = std::max(height, h + referencesHeight);
        cx += w;
    }
    int boxHeight = 0;
    if (mainPart) {
        const LadderExtent e = box_->Draw(dc, cx, y, g.SymbolRowOffset(), false);
        cx += e.width;
        boxHeight = e.height;
        height = std::max(height, boxHeight);
    } else {
        // The box's width is still added, so the right rail and the box's references keep their x
        // when only reference lines are printed.
        cx += g.BoxSize(*box_).width;
    }
    const int rightX = cx;
    cx += g.RailWidth();
    if (mainPart)
        box_->Operands().Draw(dc, cx, y, g.SymbolRowOffset(), g.SymbolRowHeight(), -1);
    DrawReferences(dc, m, box_->References(), static_cast<int>(box_->ReferencesPerLine()), cx, y + boxHeight,
                   referenceFrom, referenceTo);

    const CMonoBitmap* left = dc.bitmaps.GetBitmap(0, 0);
    const CMonoBitmap* right = dc.bitmaps.GetBitmap(1, 0);
    // The rails wait until here because the height is final only after the cells and the box. Both
    // runs share y, piece height and total, so one lastY serves both.
    const int lastY = DrawVerticalRun(dc.canvas, left, x, y, g.RailWidth(), g.RailHeight(), height);
    DrawVerticalRun(dc.canvas, right, rightX, y, g.RailWidth(), g.RailHeight(), height);
    const std::size_t b = dc.layoutWordBase;
    SetLayoutWord(b + 0, static_cast<std::uint32_t>(x));
    SetLayoutWord(b + 1, static_cast<std::uint32_t>(lastY));
    SetLayoutWord(b + 2, static_cast<std::uint32_t>(rightX));
    SetLayoutWord(b + 3, static_cast<std::uint32_t>(lastY));
    return height;
}

} // namespace korveld::ladder
