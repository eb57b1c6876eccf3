/*
 * Walks a ladder program with CLadderProgram::Find and turns the places that use an address into
 * the rows of the cross-reference grid. Run clears the last results and fills two flat lists
 * through Note and AddGroup: cells_ with seven texts a row, and circuits_ with the circuit
 * numbers. Cell, CircuitAt, Rows and PrintTexts then read these lists, so they show the latest
 * Run. A coil search stores one circuit per filled cell, the other two searches one per row, and
 * condition_ tells the readers which of the two holds.
 */
#include "editor/CrossReferenceSearch.h"

#include "editor/EditorStrings.h"
#include "ladder/CLadderProgram.h"
#include "ladder/LadderContext.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"

namespace korveld::editor {

namespace {

// Values for the third argument of Find. They differ from the Condition numbers, so a condition
// must not be passed to Find directly.
constexpr int kFindContacts = 4;
constexpr int kFindCoils = 2;
constexpr int kFindArguments = 1;

// One static string lets Cell return a reference even where it has no text; a temporary would be
// gone before the caller reads it.
const std::string& Empty()
{
    static const std::string e;
    return e;
}

std::string LeftTrimmed(std::string s)
{
    // Only spaces are cut, and a string of nothing but spaces becomes empty, which the argument
    // search then skips.
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

} // namespace

std::string CrossReferenceSearch::HeaderText(int condition, int column)
{
    if (column == 0)
        return std::string(res::LoadString(str::kXrefCircuitNumber));
    // In a coil search each filled cell holds a circuit label, so columns 1 to 6 carry the same
    // heading as column 0.
    switch (condition) {
    case kCoil: return std::string(res::LoadString(str::kXrefCircuitNumber));
    case kArgument: return std::string(res::LoadString(str::kXrefFunction));
    default: return std::string(res::LoadString(str::kXrefCoil));
    }
}

int CrossReferenceSearch::Rows() const
{
    const int result = 1 + static_cast<int>(cells_.size() / kColumns);
    return std::max(result, kMinimumRows);
}

const std::string& CrossReferenceSearch::Cell(int row, int column) const
{
    if (row < 1 || column < 0 || column >= kColumns)
        return Empty();
    // Row 0 has no stored texts, so row 2, column 3 is entry 1 * 7 + 3 = 10.
    const std::size_t i = static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column);
    return i < cells_.size() ? cells_[i] : Empty();
}

std::int32_t CrossReferenceSearch::CircuitAt(int row, int column) const
{
    if (row < 1 || column < 0 || column >= kColumns || Cell(row, column).empty())
        return -1;
    // Row 3, column 1 reads entry 15 after a coil search, but entry 2 after the others, whatever
    // the column.
    const std::size_t i = condition_ == kCoil
                              ? static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column)
                              : static_cast<std::size_t>(row - 1);
    return i < circuits_.size() ? circuits_[i] : -1;
}

bool CrossReferenceSearch::Note(std::int32_t circuit)
{
    // truncated_ is set only when an entry is refused; a result that just fills the table counts
    // as complete.
    if (circuits_.size() >= capacity_) {
        truncated_ = true;
        return false;
    }
    circuits_.push_back(circuit);
    return true;
}

// A circuit's texts as rows of the label and up to six texts; a longer
// group continues on further rows, each again with the label.
void CrossReferenceSearch::AddGroup(std::int32_t circuit, const std::string& label,
                                    const std::vector<std::string>& texts)
{
    // i runs on across the rows: eight texts give a row of six and a row of two with four empty
    // cells. The loop tests at its end, so a circuit without texts still gets a row with its
    // label.
    std::size_t i = 0;
    do {
        // Comes before the cells are added, so that a full table leaves as many rows as circuits.
        if (!Note(circuit))
            return;
        cells_.push_back(label);
        for (int c = 1; c < kColumns; ++c)
            cells_.push_back(i < texts.size() ? texts[i++] : std::string());
    } while (i < texts.size());
}

void CrossReferenceSearch::Run(const ladder::CLadderProgram& program, const std::string& address, int condition,
                               int selector)
{
    condition_ = condition;
    hits_ = 0;
    truncated_ = false;
    cells_.clear();
    circuits_.clear();
    // One entry per display line, as the dialog's table is sized.
    capacity_ = static_cast<std::size_t>(std::max<std::int32_t>(0, program.GetLineCount()));
    circuits_.reserve(capacity_);
    if (address.empty())
        return;
    const std::int32_t lines = program.GetLineCount();
    ladder::LadderPosition at{0, 0};
    // Every search looks at its start position too: the first contact of a
    // circuit sits at column 0 of the line the search starts on.
    switch (condition) {
    case kContact:
        while (program.Find(at, address, kFindContacts, true, true, false)) {
            const std::int32_t circuit = program.GetCircuitOfLine(at.line);
            std::vector<std::string> outputs;
            program.CollectOutputTexts(circuit, outputs);
            for (auto& t : outputs)
                t = LeftTrimmed(t);
            ++hits_;
            AddGroup(circuit, program.GetCircuitLabel(circuit), outputs);
            if (truncated_)
                break;
            // Going on at the next circuit lists a circuit once, however many of its contacts
            // match.
            const std::int32_t next = program.GetFirstLineOfCircuit(circuit + 1);
            if (circuit + 1 >= program.GetCircuitCount() || next < 0 || next >= lines)
                break;
            at = {0, next};
        }
        break;
    case kCoil:
        while (program.Find(at, address, kFindCoils, true, true, false)) {
            const std::int32_t circuit = program.GetCircuitOfLine(at.line);
            if (!Note(circuit))
                break;
            // A new row of seven begins with every seventh hit.
            if (static_cast<std::size_t>(hits_) == cells_.size())
                cells_.resize(cells_.size() + kColumns);
            // The eighth hit finds hits_ and the cell count both at 7, so the list has grown to 14
            // and the label lands in row 2, column 0.
            cells_[static_cast<std::size_t>(hits_)] = program.GetCircuitLabel(circuit);
            ++hits_;
            const std::int32_t next = program.GetFirstLineOfCircuit(circuit + 1);
            if (circuit + 1 >= program.GetCircuitCount() || next < 0 || next >= lines)
                break;
            at = {0, next};
        }
        break;
    case kArgument: {
        const auto& configs = plcdef::PlcConfigList();
        std::int32_t groupCircuit = -1;
        std::vector<std::string> group;
        bool include = true;
        while (program.Find(at, address, kFindArguments, true, include, false)) {
            ladder::CAddressTokenList texts;
            program.GetAddressTexts(at.column, at.line, texts, 0);
            const std::string first = !texts.empty() && texts[0] ? LeftTrimmed(texts[0]->Text()) : std::string();
            // A type of 0 or more means the text belongs to a coil's argument, which this list
            // leaves out.
            if (first.empty() || configs.GetCoilArgumentTypeOfText(first, selector) >= 0) {
                include = false; // not a function's argument: go on behind it
                continue;
            }
            const std::int32_t circuit = program.GetCircuitOfLine(at.line);
            // Hits in one circuit share a group, which is written when the first hit in another
            // circuit shows that it is complete.
            if (circuit != groupCircuit && !group.empty()) {
                AddGroup(groupCircuit, program.GetCircuitLabel(groupCircuit), group);
                group.clear();
                if (truncated_)
                    break;
            }
            groupCircuit = circuit;
            group.push_back(first);
            ++hits_;
            if (at.line + 1 >= lines)
                break;
            // A line adds at most one text, as the search resumes at column 0 of the next line.
            // That position has not been looked at yet, so include goes back to true.
            at = {0, at.line + 1};
            include = true;
        }
        // No later hit closes the last group, so it is written here.
        if (!group.empty() && !truncated_)
            AddGroup(groupCircuit, program.GetCircuitLabel(groupCircuit), group);
        break;
    }
    default: break;
    }
}

std::vector<std::string> CrossReferenceSearch::PrintTexts() const
{
    std::vector<std::string> out;
    const int resultRows = static_cast<int>(cells_.size() / kColumns);
    // Counting up to hits_ leaves out the empty cells that fill the last row.
    if (condition_ == kCoil) {
        int taken = 0;
        for (int r = 1; r <= resultRows && taken < hits_; ++r)
            for (int c = 0; c < kColumns && taken < hits_; ++c, ++taken)
                out.push_back(Cell(r, c));
        return out;
    }
    for (int r = 1; r <= resultRows; ++r) {
        // A label equal to the one above marks a further row of the same group. Eight texts thus
        // print as the label and six texts, then two more, nine in all.
        const bool continuation = r > 1 && Cell(r, 0) == Cell(r - 1, 0);
        for (int c = continuation ? 1 : 0; c < kColumns && !Cell(r, c).empty(); ++c)
            out.push_back(Cell(r, c));
    }
    return out;
}

} // namespace korveld::editor
