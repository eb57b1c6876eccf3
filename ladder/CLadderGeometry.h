#pragma once
// The sizes of a ladder's pieces on one canvas at one zoom and comment
// setting, in that canvas's pixels. Drawing, the layout queries, hit testing
// and printing all measure through this class, so that what is drawn and
// what is hit agree.

#include "ladder/CLadderCanvas.h"
#include "ladder/CSymbolBitmaps.h"

namespace korveld::ladder {

class CContactCell;
class COutputBox;
class COperand;
class COperandList;
class CLadderRow;

// Character width code 3, 4 or 5 (zoom 1.0, 1.5, 2.0; 4, 6 or 8 characters
// a comment line) and comment lines code 0-3 (none, 1, 2 or 4 lines).
struct LadderSizeCodes {
    int widthCode = 3;
    int commentCode = 0;
};

class CLadderGeometry {
public:
    CLadderGeometry(const CanvasTextMetrics& metrics, const LadderSizeCodes& codes);

    [[nodiscard]] const CanvasTextMetrics& Metrics() const { return m_; }
    [[nodiscard]] int CharWidth() const { return m_.charWidth; }
    [[nodiscard]] int CharHeight() const { return m_.charHeight; }
    [[nodiscard]] double Zoom() const { return zoom_; }
    [[nodiscard]] int CommentLines() const { return commentLines_; }
    [[nodiscard]] bool CommentsOn() const { return commentLines_ > 0; }
    [[nodiscard]] int CharsPerCommentLine() const { return charsPerLine_; }

    [[nodiscard]] LadderExtent SymbolSize(int kind) const;
    [[nodiscard]] int RailWidth() const { return railWidth_; }
    [[nodiscard]] int RailHeight() const { return railHeight_; }
    [[nodiscard]] int LabelWidth() const { return labelWidth_; }
    // The circuit comment row above a circuit's first row (0 with comments off).
    [[nodiscard]] int CommentRowHeight() const { return CommentsOn() ? railHeight_ : 0; }

    // Cells: three stacked pictures; the symbol row is the middle one.
    [[nodiscard]] int CellWidth(const CContactCell& cell) const;
    [[nodiscard]] int CellHeight() const;
    [[nodiscard]] int SymbolRowOffset() const { return m_.charHeight; }
    [[nodiscard]] int SymbolRowHeight() const { return m_.charHeight; }
    [[nodiscard]] LadderExtent BoxSize(const COutputBox& box) const;
    [[nodiscard]] int OperandWidth(const COperand& operand) const;
    [[nodiscard]] int OperandWidth(unsigned textWidth) const;
    [[nodiscard]] int OperandHeight() const;
    // Slots a list is drawn with (at least three) and the operator symbol
    // after slot k (only slots 0 and 1 have one).
    [[nodiscard]] static int SlotCount(const COperandList& list);
    [[nodiscard]] int SlotWidth(const COperandList& list, int k) const;
    [[nodiscard]] bool HasOperatorAfter(int k) const { return k < 2; }
    [[nodiscard]] LadderExtent OperatorSize(const COperandList& list, int k) const;
    [[nodiscard]] LadderExtent OperandListSize(const COperandList& list) const;

    [[nodiscard]] int RowHeight(const CLadderRow& row) const;
    // Rails, cells, box, rail and operand list, without the label column.
    [[nodiscard]] LadderExtent RowExtent(const CLadderRow& row) const;
    // Edges of a cursor column, from the drawing's x (label column included).
    [[nodiscard]] int ColumnLeft(const CLadderRow& row, int column) const;
    [[nodiscard]] int ColumnRight(const CLadderRow& row, int column) const;

private:
    CanvasTextMetrics m_;
    double zoom_;
    int commentLines_;
    int charsPerLine_;
    int railWidth_;
    int railHeight_;
    int labelWidth_;
};

} // namespace korveld::ladder
