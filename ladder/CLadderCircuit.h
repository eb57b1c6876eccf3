#pragma once
// One rung of a program: its rows top to bottom, its number, label and comment.

#include "ladder/CLadderRow.h"
#include "base/BlockPool.h"
#include "ladder/LadderContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korveld::ladder {

struct ImageReader;
struct ImageWriter;

class CLineIndex;

struct LadderDrawContext;
struct LadderExtent;
struct LadderPrintMetrics;
struct CircuitPrintRange;

// The rows of one circuit that a program draw asks for.
struct CircuitDrawRange {
    int startRow = 0;
    int remainingHeight = 0;
    int cursorRow = -1; // -1: the cursor is elsewhere
    int cursorColumn = -1;
    int selectionFrom = -1; // selected rows from..to; -1 none
    int selectionTo = -1;
    bool continuedSelection = false; // the selection began in an earlier circuit
};

class CLadderCircuit {
    KORVELD_POOLED_CLASS(CLadderCircuit)

public:
    CLadderCircuit(const LadderContext& context, CLineIndex* lineIndex);
    ~CLadderCircuit();
    CLadderCircuit(const CLadderCircuit&) = delete;
    CLadderCircuit& operator=(const CLadderCircuit&) = delete;

    [[nodiscard]] LadderContext Context() const { return {refs_, online_}; }
    [[nodiscard]] CLineIndex* LineIndex() const { return lineIndex_; }

    // Links the row below the last one and appends it; a circuit that has an
    // index gets a line for it.
    void AddRow(std::unique_ptr<CLadderRow> row);
    // Inserts the row before row r (appends at or past the end), with its line.
    void InsertRow(std::size_t r, std::unique_ptr<CLadderRow> row);
    [[nodiscard]] CLadderRow* GetRow(std::size_t i) const { return i < rows_.size() ? rows_[i].get() : nullptr; }
    [[nodiscard]] std::size_t GetRowCount() const { return rows_.size(); }
    // Freeing a discarded program reads every row it frees; these start the
    // loads of a circuit freed a few steps later (its row array, its rows,
    // then their cells and boxes), each once the step before it has arrived.
    void PrefetchRowArray() const;
    void PrefetchRows() const;
    void PrefetchRowParts() const;
    [[nodiscard]] std::unique_ptr<CLadderRow> MakeRow() const { return std::make_unique<CLadderRow>(Context()); }
    // Deletes all rows (and their lines) and adds one initialised row of
    // eleven cells with the PEND box when the flag is set, else an empty box.
    void MakeSingleRow(bool endFlag);

    // The circuit's place in the program that last changed it: a circuit
    // shared by several programs may stand at different places in them, so
    // the program sets it again before every change (the line index follows
    // the circuit's rows by it).
    [[nodiscard]] std::int32_t Index() const { return index_; }
    std::int32_t SetIndex(std::int32_t i);
    [[nodiscard]] std::int32_t Number() const { return number_; }
    // Number and label "%05u"; returns the old number.
    std::int32_t SetNumber(std::int32_t n);
    // Number -1, label five blanks.
    void ClearNumber();
    [[nodiscard]] const std::string& Label() const { return label_; }
    void SetLabel(std::string label) { label_ = std::move(label); }
    [[nodiscard]] const std::string& Comment() const { return comment_; }
    void SetComment(std::string comment) { comment_ = std::move(comment); }
    [[nodiscard]] std::uint32_t LabelInverted() const { return labelInverted_; }
    void SetLabelInverted(std::uint32_t v) { labelInverted_ = v; }

    // Whether the circuit continues the previous one (its first box that is
    // not SPACE is CR or EX_CR).
    [[nodiscard]] bool ContinuesPrevious() const;

    // The range's rows on paper at (x, y), the rows at x + the label column;
    // when the range begins with row 0's cells, the comment row above them
    // and the label. Returns the printed height.
    int Print(const LadderDrawContext& dc, int x, int y, const CircuitPrintRange& range, const LadderPrintMetrics& m);

    // The cross-reference list of the cell in that column of the row, or of
    // the box for a column at or past the row's cell count.
    void SetReferenceList(std::size_t row, std::size_t column, const std::vector<std::uint16_t>& list);

    // --- program image. Decodes one circuit from the reader: 0 decoded, 1
    // decoded and it holds the program end, 7 it continues the previous
    // circuit (`holdsEnd` tells whether it also held the end), other values
    // the failure (6, 8). Encodes the circuit: false with the failing
    // position {column, row} when an instruction cannot be encoded (the
    // writer is then back where it was).
    int Decode(ImageReader& reader, bool* holdsEnd = nullptr);
    bool Encode(ImageWriter& writer, LadderPosition& failed);
    // The IO device texts of every row formed again.
    void RefreshTexts();
    // From the start row down while height remains; from row 0 also the
    // comment row (comments on) and the label. Selected rows set the
    // selection top (when still -1) and add to its height.
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y, const CircuitDrawRange& range, int& selectionTop,
                      int& selectionHeight);
    // Every row, no cursor, for the hold monitor; the label of the selected
    // circuit is shown inverted (and the label inverted flag says so).
    LadderExtent DrawAll(const LadderDrawContext& dc, int x, int y, bool selected);

    // The undo copy: full row copies, then index, number, label, label state
    // and comment. Called on a new circuit without an index.
    void CopyFull(const CLadderCircuit& source);
    // Basic row copies and the comment; number and label stay as made.
    void CopyRowsFrom(const CLadderCircuit& source);
    // Appends basic copies of the source's rows (a continuation merged in).
    void AppendRowCopiesFrom(const CLadderCircuit& source);

    // --- editing
    // `count` rows of the box kind (CLadderRow::BoxKind), each inserted at
    // `at` in front of the one before; with the continue flag each new row
    // carries the vertical lines through.
    void InsertRows(std::size_t at, std::int32_t count, int boxKind, bool continueLinks);
    // Up to `count` rows from `at`, with their lines.
    void DeleteRows(std::size_t at, std::size_t count);
    // All rows replaced by basic copies of the source's rows first..last (a
    // negative first counts as 0, a last outside the source as its last row);
    // the comment is copied too.
    void CopyRows(const CLadderCircuit& source, std::int32_t first, std::int32_t last);
    // The lowest row (above row 0) that is neither joined upwards nor the
    // lower part of a multi-row box; -1 when every row hangs together.
    [[nodiscard]] std::int32_t FindSplitRow() const;

    // --- addresses and instructions (CLadderCircuit_Address.cpp)
    // The cell or box at column col of the row takes the tokens (statuses of
    // CContactCell::SetAddress and COutputBox::SetInstruction); a new
    // multi-row instruction gets its lower rows here, so 6 is never returned.
    // 3 for a position that holds no cell and no box.
    int SetAddressAt(std::int32_t col, std::int32_t row, const CAddressTokenList& tokens, int& index, int mode);
    // Below the top part just placed in row r: one row with a SPACE box and
    // eleven lines per further part, each made the next part. An instruction
    // has at most three parts (SD: SS and SR), so at most kMostLowerRows rows.
    static constexpr std::int32_t kMostLowerRows = 2;
    int MakeLowerParts(std::size_t r);

private:
    std::vector<std::unique_ptr<CLadderRow>> rows_;
    std::int32_t index_ = -1;
    std::int32_t number_ = -1;
    std::string label_;
    CLineIndex* lineIndex_;
    const LadderRefs* refs_;
    std::uint32_t labelInverted_ = 0;
    std::string comment_;
    std::uint8_t online_;
};

} // namespace korveld::ladder
