#pragma once
// One rung of a program: its rows top to bottom, its number, label and comment.

#include "ladder/CLadderRow.h"
#include "ladder/LadderContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korveld::ladder {

class CLineIndex;

struct LadderDrawContext;
struct LadderExtent;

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
    [[nodiscard]] std::unique_ptr<CLadderRow> MakeRow() const { return std::make_unique<CLadderRow>(Context()); }
    // Deletes all rows (and their lines) and adds one initialised row of
    // eleven cells with the PEND box when the flag is set, else an empty box.
    void MakeSingleRow(bool endFlag);

    [[nodiscard]] CLadderCircuit* Previous() const { return previous_; }
    [[nodiscard]] CLadderCircuit* Next() const { return next_; }
    void SetPrevious(CLadderCircuit* c) { previous_ = c; }
    void SetNext(CLadderCircuit* c) { next_ = c; }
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

private:
    std::vector<std::unique_ptr<CLadderRow>> rows_;
    CLadderCircuit* previous_ = nullptr;
    CLadderCircuit* next_ = nullptr;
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
