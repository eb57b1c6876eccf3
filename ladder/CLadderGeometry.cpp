/*
 * Turns a canvas's text metrics and the size codes into pixel sizes, then adds those up to the
 * height, width and column edges of a row. The constructor settles what depends on metrics and
 * codes alone; the rest is worked out on each call from the row passed in, so an edited row needs
 * no reset. A row runs left to right as rail, cells, box, rail, operand slots, and that order is
 * built into RowExtent, ColumnLeft and ColumnRight, which therefore have to change together.
 */
#include "ladder/CLadderGeometry.h"

#include "ladder/CLadderRow.h"
#include "ladder/FormatCircuitNumber.h"
#include "plcdef/TextUtil.h"

#include <algorithm>

namespace korveld::ladder {

CLadderGeometry::CLadderGeometry(const CanvasTextMetrics& metrics, const LadderSizeCodes& codes)
    : m_(metrics), zoom_(plcdef::GetZoomScale(codes.widthCode)),
      commentLines_(plcdef::GetSizeMultiplier(codes.commentCode)),
      charsPerLine_(plcdef::GetSizeMultiplier(codes.widthCode))
{
    // Only codes 1-3 give comment lines; the width code's multiplier is the
    // comment line's length in characters.
    if (codes.commentCode < 1 || codes.commentCode > 3)
        commentLines_ = 0;
    // Needs m_ and zoom_, which the initialiser list has set by now.
    LadderExtent rail = SymbolSize(0);
    railWidth_ = rail.width;
    railHeight_ = rail.height;
    labelWidth_ = static_cast<int>(FormatCircuitNumber(0).size()) * m_.charWidth;
}

LadderExtent CLadderGeometry::SymbolSize(int kind) const { return CSymbolBitmaps::GetSymbolSize(kind, m_, zoom_); }

int CLadderGeometry::CellWidth(const CContactCell& cell) const
{
    return std::max(SymbolSize(8).width, SymbolSize(static_cast<int>(cell.Kind())).width);
}

// With a symbol height of 16 and two comment lines: 3 * 16 + 2 * 16 = 80.
int CLadderGeometry::CellHeight() const { return 3 * SymbolSize(8).height + commentLines_ * SymbolSize(8).height; }

LadderExtent CLadderGeometry::BoxSize(const COutputBox& box) const
{
    LadderExtent s = SymbolSize(static_cast<int>(box.SymbolKind()));
    return {s.width, s.height + SymbolRowOffset() + commentLines_ * s.height};
}

int CLadderGeometry::OperandWidth(unsigned textWidth) const
{
    // Two characters' width stays unscaled and only the rest grows with the zoom: 10 characters of
    // 8 pixels at zoom 1.5 give 8 * 8 * 1.5 + 16 = 112. In double, a text width below 2 makes the
    // difference negative instead of wrapping round.
    const double w = (static_cast<double>(textWidth) - 2.0) * m_.charWidth * zoom_ + 2.0 * m_.charWidth;
    return static_cast<int>(w);
}

int CLadderGeometry::OperandWidth(const COperand& operand) const { return OperandWidth(operand.TextWidth()); }

int CLadderGeometry::OperandHeight() const { return (2 + commentLines_) * m_.charHeight; }

int CLadderGeometry::SlotCount(const COperandList& list)
{
    return std::max(static_cast<int>(COperandList::kMinOperandSlots), static_cast<int>(list.SlotCount()));
}

int CLadderGeometry::SlotWidth(const COperandList& list, int k) const
{
    const COperand* op = list.Operand(static_cast<std::size_t>(k));
    return op ? OperandWidth(*op) : OperandWidth(COperand::kTextWidth);
}

LadderExtent CLadderGeometry::OperatorSize(const COperandList& list, int k) const
{
    // A list read from a damaged file may lack its symbols: the blank one stands in.
    std::uint32_t kind = static_cast<std::size_t>(k) < list.SymbolCount() ? list.Symbol(static_cast<std::size_t>(k)).Kind()
                                                                          : CLadderSymbol::kInitialKind;
    // Scale 1.0, not zoom_: operators keep their size at every width code.
    return CSymbolBitmaps::GetSymbolSize(static_cast<int>(kind), m_, 1.0);
}

LadderExtent CLadderGeometry::OperandListSize(const COperandList& list) const
{
    LadderExtent size;
    const int slots = SlotCount(list);
    const int centre = SymbolRowOffset() + SymbolRowHeight() / 2;
    for (int k = 0; k < slots; ++k) {
        size.width += SlotWidth(list, k);
        size.height = std::max(size.height, OperandHeight());
        if (HasOperatorAfter(k)) {
            LadderExtent s = OperatorSize(list, k);
            size.width += s.width;
            // The operator is centred on the symbol row, so its lower half, odd pixel included,
            // counts below the centre: centre 24 and height 33 need 24 + 17 = 41.
            size.height = std::max(size.height, centre + (s.height - s.height / 2));
        }
    }
    return size;
}

// The tallest piece decides, and cells count only when the row has some. The row must have a box,
// here and in RowExtent.
int CLadderGeometry::RowHeight(const CLadderRow& row) const
{
    int h = std::max(railHeight_, OperandListSize(row.Box()->Operands()).height);
    if (row.GetCellCount() > 0)
        h = std::max(h, CellHeight());
    return std::max(h, BoxSize(*row.Box()).height);
}

LadderExtent CLadderGeometry::RowExtent(const CLadderRow& row) const
{
    int w = 2 * railWidth_ + BoxSize(*row.Box()).width + OperandListSize(row.Box()->Operands()).width;
    for (std::size_t i = 0; i < row.GetCellCount(); ++i)
        w += CellWidth(*row.GetCell(i));
    return {w, RowHeight(row)};
}

int CLadderGeometry::ColumnLeft(const CLadderRow& row, int column) const
{
    const int cells = static_cast<int>(row.GetCellCount());
    int x = labelWidth_ + railWidth_;
    for (int i = 0; i < cells && i < column; ++i)
        x += CellWidth(*row.GetCell(static_cast<std::size_t>(i)));
    // Column == cells is the box, whose left edge is where the cells end.
    if (column <= cells)
        return x;
    x += BoxSize(*row.Box()).width + railWidth_;
    const COperandList& list = row.Box()->Operands();
    // With 11 cells, column 13 is slot 1: one pass adds slot 0 and its operator. A column past the
    // last slot gets the list's right end.
    for (int k = 0; k < column - cells - 1 && k < SlotCount(list); ++k) {
        x += SlotWidth(list, k);
        if (HasOperatorAfter(k))
            x += OperatorSize(list, k).width;
    }
    return x;
}

int CLadderGeometry::ColumnRight(const CLadderRow& row, int column) const
{
    const int cells = static_cast<int>(row.GetCellCount());
    int x = labelWidth_ + railWidth_;
    for (int i = 0; i < cells && i <= column; ++i)
        x += CellWidth(*row.GetCell(static_cast<std::size_t>(i)));
    if (column < cells)
        return x - 1;
    x += BoxSize(*row.Box()).width;
    // The rail after the box belongs to no column, so the box's right edge and the first operand's
    // left edge lie a rail apart.
    if (column == cells)
        return x - 1;
    x += railWidth_;
    // An operator symbol belongs to the operand on its left.
    const COperandList& list = row.Box()->Operands();
    const int slots = SlotCount(list);
    for (int k = 0; k <= column - cells - 1 && k < slots; ++k) {
        x += SlotWidth(list, k);
        if (k + 1 < slots && HasOperatorAfter(k))
            x += OperatorSize(list, k).width;
    }
    return x - 1;
}

} // namespace korveld::ladder
