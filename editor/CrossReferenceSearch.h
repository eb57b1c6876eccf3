#pragma once
// What the cross-reference dialog lists for one address and condition: the
// circuits whose coils a contact drives, the circuits that use a coil, or the
// functions that take an argument, as the rows of a 7-column grid under its
// header row, with the circuit of each row (or, for a coil, of each cell)
// and the texts a printout takes.

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::ladder {
class CLadderProgram;
}

namespace korveld::editor {

class CrossReferenceSearch {
public:
    static constexpr int kColumns = 7;
    static constexpr int kMinimumRows = 12; // header row included
    enum Condition : int { kContact = 0, kCoil = 1, kArgument = 2 };

    // The header row's texts for the condition (cell 0, then cells 1-6).
    [[nodiscard]] static std::string HeaderText(int condition, int column);

    // Searches the program. `selector` chooses the configuration (1 the
    // connected controller's, 0 the built-in default).
    void Run(const ladder::CLadderProgram& program, const std::string& address, int condition, int selector);

    [[nodiscard]] int Condition() const { return condition_; }
    [[nodiscard]] int Hits() const { return hits_; }
    // Rows of the grid with the header row, at least kMinimumRows.
    [[nodiscard]] int Rows() const;
    // A cell's text (row 0 the header); empty outside the results.
    [[nodiscard]] const std::string& Cell(int row, int column) const;
    // The circuit a jump from the cell goes to, -1 when the cell has none.
    [[nodiscard]] std::int32_t CircuitAt(int row, int column) const;
    // The texts of a printout, row by row (see the dialog's Print).
    [[nodiscard]] std::vector<std::string> PrintTexts() const;
    // The circuit-of-row table is as long as the program has display lines;
    // a search that would note more stops there.
    [[nodiscard]] bool Truncated() const { return truncated_; }

private:
    bool Note(std::int32_t circuit);
    void AddGroup(std::int32_t circuit, const std::string& label, const std::vector<std::string>& texts);

    int condition_ = kContact;
    int hits_ = 0;
    bool truncated_ = false;
    std::size_t capacity_ = 0;
    // Result rows below the header, kColumns texts each.
    std::vector<std::string> cells_;
    std::vector<std::int32_t> circuits_;
};

} // namespace korveld::editor
