/*
 * Converts program lines to sizes and positions on the canvas, and canvas points back to lines and
 * columns. Drawn sizes come from a CLadderGeometry made anew for each call from the canvas's text
 * metrics and the size codes, so no measurement is kept between calls. GetLinesInHeight and
 * HitTest walk the rows downward from a first line and must add up heights alike, or clicks and
 * scrolling drift apart. Columns count the contact cells from 0, then the box, then the operands.
 * The methods are const and change nothing in the program.
 */
#include "ladder/CLadderProgram.h"

namespace korveld::ladder {

LadderExtent CLadderProgram::GetNewLineExtent(const CLadderCanvas& canvas, const LadderSizeCodes& codes) const
{
    // No line of the program is measured: a temporary empty row of standard width stands in for
    // the new one. The label column is added to the width; the height stays that of the row alone,
    // without a comment row.
    const CLadderGeometry g(canvas.TextMetrics(), codes);
    CLadderRow row(Context());
    row.Initialise(CLadderRow::kWidth, CLadderRow::kBoxEmpty);
    LadderExtent e = g.RowExtent(row);
    e.width += g.LabelWidth();
    return e;
}

std::int32_t CLadderProgram::GetLinesInHeight(const CLadderCanvas& canvas, int height, std::int32_t firstLine,
                                              const LadderSizeCodes& codes) const
{
    // Counts whole rows only. With height 100, rows of 40 and a comment row of 20, the first row
    // of a circuit takes 60 and the second 40, so the answer is 2.
    const CLadderGeometry g(canvas.TextMetrics(), codes);
    std::int32_t c = GetCircuitOfLine(firstLine);
    // A first line that lies in no circuit gives 0.
    if (c < 0)
        return 0;
    std::size_t r = static_cast<std::size_t>(GetRowOfLine(firstLine));
    std::int32_t count = 0;
    int used = 0;
    // Only the first circuit may be entered in its middle; r goes back to 0 for those after it.
    for (; c < GetCircuitCount(); ++c, r = 0) {
        const CLadderCircuit& circuit = *circuits_[static_cast<std::size_t>(c)];
        for (; r < circuit.GetRowCount(); ++r) {
            // A full area ends the count before the next row is measured; a height of 0 or less
            // gives 0 here.
            if (used >= height)
                return count;
            int h = g.RowHeight(*circuit.GetRow(r)) + (r == 0 ? g.CommentRowHeight() : 0);
            if (used + h > height)
                return count;
            used += h;
            ++count;
        }
    }
    return count;
}

int CLadderProgram::GetCellLeft(const CLadderCanvas& canvas, int column, std::int32_t line,
                                const LadderSizeCodes& codes) const
{
    // The edge is worked out from this line's own row; a line without a row gives 0.
    const CLadderRow* row = GetRowAtLine(line);
    return row ? CLadderGeometry(canvas.TextMetrics(), codes).ColumnLeft(*row, column) : 0;
}

int CLadderProgram::GetCellRight(const CLadderCanvas& canvas, int column, std::int32_t line,
                                 const LadderSizeCodes& codes) const
{
    const CLadderRow* row = GetRowAtLine(line);
    return row ? CLadderGeometry(canvas.TextMetrics(), codes).ColumnRight(*row, column) : 0;
}

bool CLadderProgram::IsLineEmpty(std::int32_t line) const
{
    const CLadderRow* row = GetRowAtLine(line);
    return row && row->IsEmpty();
}

// On a hit in a row, point.y becomes the program line. point.x becomes a column only for kHitCell,
// kHitBox and kHitOperand; for the other results it keeps the pixel value passed in. Above and
// below leave the point untouched.
int CLadderProgram::HitTest(const CLadderCanvas& canvas, int originX, int originY, std::int32_t firstLine,
                            LadderPoint& point, const LadderSizeCodes& codes) const
{
    if (point.y < originY)
        return kHitAbove;
    const CLadderGeometry g(canvas.TextMetrics(), codes);
    const int px = point.x - originX;
    const int py = point.y - originY;
    std::int32_t c = GetCircuitOfLine(firstLine);
    if (c < 0)
        return kHitBelow;
    std::size_t r = static_cast<std::size_t>(GetRowOfLine(firstLine));
    std::int32_t line = firstLine;
    int top = 0;
    const CLadderRow* hit = nullptr;
    for (; c < GetCircuitCount() && !hit; ++c, r = 0) {
        const CLadderCircuit& circuit = *circuits_[static_cast<std::size_t>(c)];
        for (; r < circuit.GetRowCount(); ++r, ++line) {
            // The comment row belongs to the circuit's first row.
            int h = g.RowHeight(*circuit.GetRow(r)) + (r == 0 ? g.CommentRowHeight() : 0);
            // The bottom edge is exclusive: with a first row 40 high, py 39 hits it and py 40 the
            // next one. The break skips ++line, so line still names the row that was hit.
            if (top + h > py) {
                hit = circuit.GetRow(r);
                break;
            }
            top += h;
        }
    }
    if (!hit)
        return kHitBelow;
    const int x = px;
    point.y = line;
    if (x < 0)
        return kHitLeft;
    if (x < g.LabelWidth() + g.RailWidth())
        return kHitLabelOrRail;
    const int cells = static_cast<int>(hit->GetCellCount());
    for (int column = 0; column < cells; ++column) {
        // The cells are tried from left to right, so the first right edge not passed decides and
        // no left edge needs testing.
        if (x <= g.ColumnRight(*hit, column)) {
            point.x = column;
            return kHitCell;
        }
    }
    // The rail to the right of the box still counts as the box.
    if (x < g.ColumnLeft(*hit, cells) + g.BoxSize(*hit->Box()).width + g.RailWidth()) {
        point.x = cells;
        return kHitBox;
    }
    const COperandList& list = hit->Box()->Operands();
    int left = g.ColumnLeft(*hit, cells) + g.BoxSize(*hit->Box()).width + g.RailWidth();
    for (int k = 0; k < CLadderGeometry::SlotCount(list); ++k) {
        // The width of an operator is added to the slot before it, so a click on the operator
        // selects that operand. With 9 cells the box is column 9 and the first operand column 10.
        left += g.SlotWidth(list, k) + (g.HasOperatorAfter(k) ? g.OperatorSize(list, k).width : 0);
        if (x < left) {
            point.x = cells + 1 + k;
            return kHitOperand;
        }
    }
    return kHitRight;
}

// Returns which part of the line the column lies in: 1 a contact cell, 2 the box, 3 anything to
// the right of it, 0 no such place. code is written only for 1 and 2, so a caller must not read it
// after 0 or 3.
int CLadderProgram::GetCellKindCode(int column, std::int32_t line, int& code) const
{
    const CLadderRow* row = GetRowAtLine(line);
    if (!row || column < 0)
        return 0;
    const int cells = static_cast<int>(row->GetCellCount());
    if (column < cells) {
        const CContactCell& cell = *row->GetCell(static_cast<std::size_t>(column));
        const bool up = cell.LinksUp();
        switch (cell.Kind()) {
        case CContactCell::kOpenContact: code = up ? 2 : 0; break;
        case CContactCell::kClosedContact: code = up ? 3 : 1; break;
        case CContactCell::kLine: code = up ? 6 : 5; break;
        case CContactCell::kEmpty: code = up ? 7 : 8; break;
        default: code = 9; break;
        }
        return 1;
    }
    if (column == cells) {
        const std::uint32_t kind = row->Box()->SymbolKind();
        code = kind == COutputBox::kSymbolInstruction ? 4 : kind == COutputBox::kSymbolEmpty ? 8 : 9;
        return 2;
    }
    return 3;
}

int CLadderProgram::GetLineWidthInCells(std::int32_t line) const
{
    const CLadderRow* row = GetRowAtLine(line);
    if (!row)
        return 0;
    // The 1 is the box, so the result follows HitTest's columns: 9 cells and 2 operands in use
    // give 12.
    return static_cast<int>(row->GetCellCount()) + 1 + static_cast<int>(row->Box()->Operands().OperandsInUse());
}

bool CLadderProgram::HasOutputInstruction(std::int32_t line, bool bottomCounts) const
{
    const CLadderRow* row = GetRowAtLine(line);
    // The answer is the row's ContinuesUpwards, with bottomCounts handed on; a line without a row
    // gives false.
    return row && row->ContinuesUpwards(bottomCounts);
}

std::int32_t CLadderProgram::GetBoxTopLine(std::int32_t line) const
{
    const CLadderRow* row = GetRowAtLine(line);
    while (row && row->Box()->PairPosition() != COutputBox::kPairTop) {
        row = row->RowAbove();
        --line;
    }
    return line;
}

int CLadderProgram::GetFirstCellWidth(const CLadderCanvas& canvas, const LadderSizeCodes& codes) const
{
    const CLadderCircuit* circuit = GetCircuit(0);
    const CLadderRow* row = circuit ? circuit->GetRow(0) : nullptr;
    const CContactCell* cell = row ? row->GetCell(0) : nullptr;
    // An empty program, a circuit without rows or a row without cells gives 0.
    return cell ? CLadderGeometry(canvas.TextMetrics(), codes).CellWidth(*cell) : 0;
}

} // namespace korveld::ladder
