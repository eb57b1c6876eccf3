// Editing by column and display line, and the re-forming of circuits that
// keeps a circuit exactly the rows that hang together.
#include "ladder/CLadderProgram.h"

#include <algorithm>
#include <utility>

namespace korveld::ladder {

namespace {
constexpr int kSymbolBoxFrame = 4;
constexpr int kSymbolEmpty = 8;

// The coil code alone is not enough: a box that counts as empty is no program end, whatever code
// it holds.
bool IsProgramEndRow(const CLadderRow& row)
{
    return row.Box() && row.Box()->CoilCode() == COutputBox::kCoilPend && !row.Box()->IsEmpty();
}

bool HoldsProgramEnd(const CLadderCircuit& circuit)
{
    for (std::size_t r = 0; r < circuit.GetRowCount(); ++r)
        if (IsProgramEndRow(*circuit.GetRow(r)))
            return true;
    return false;
}
} // namespace

// Cuts the circuit until FindSplitRow finds no further place, and returns the number of circuits
// added after c. Each cut leaves only the rows above it, so later parts come from higher up and
// belong before the earlier ones, which inserting at c + 1 achieves. With cuts at rows 4 and 2 of
// six, rows 4 and 5 go to c + 1 and are pushed to c + 2 by rows 2 and 3; the result is 2.
std::int32_t CLadderProgram::SplitCircuit(std::int32_t c)
{
    // Tested through the const GetCircuit, so a circuit with nothing to split is never requested
    // for writing.
    if (const CLadderCircuit* shared = std::as_const(*this).GetCircuit(c); !shared || shared->FindSplitRow() <= 0)
        return 0;
    CLadderCircuit* circuit = GetCircuit(c);
    std::int32_t made = 0;
    for (std::int32_t s = circuit->FindSplitRow(); s > 0; s = circuit->FindSplitRow()) {
        auto part = MakeCircuit();
        part->CopyRows(*circuit, s, -1);
        circuit->DeleteRows(static_cast<std::size_t>(s), circuit->GetRowCount());
        InsertCircuit(c + 1, std::move(part));
        ++made;
    }
    return made;
}

// Merges circuit c into the one before it if its first row links up. Later circuits then move down
// by one index, which a caller holding indexes must allow for. The rows are copied before the
// deletion because they are read from the circuit being deleted.
bool CLadderProgram::JoinCircuit(std::int32_t c)
{
    const CLadderCircuit* circuit = std::as_const(*this).GetCircuit(c);
    if (!circuit || c < 1 || circuit->GetRowCount() == 0 || !circuit->GetRow(0)->IsJoinedUpwards())
        return false;
    GetCircuit(c - 1)->AppendRowCopiesFrom(*circuit);
    DeleteCircuits(c, 1);
    return true;
}

bool CLadderProgram::HasRoomForCellKind(std::int32_t col, std::int32_t line, int symbolCode) const
{
    // Only the program's first row is repaired with a row above it, and only
    // when the edit leaves it joined upwards: by the symbol set into it, or
    // by a link up another of its cells already has.
    if (LineRoom() > 0 || GetCircuitOfLine(line) != 0 || GetRowOfLine(line) != 0)
        return true;
    const CLadderRow* row = GetRowAtLine(line);
    // The cell at col is left out because its present link is about to be replaced by the new
    // symbol.
    for (std::size_t i = 0; i < row->GetCellCount(); ++i)
        if (static_cast<std::int32_t>(i) != col && row->GetCell(i)->LinksUp())
            return false;
    const bool cell = col >= 0 && static_cast<std::size_t>(col) < row->GetCellCount();
    return !(cell ? CContactCell::SymbolLinksUp(symbolCode) : row->IsJoinedUpwards());
}

// Returns 0 when done, 1 when the place or symbol is refused, 5 when a row was also added at the
// top, and kNoRoomForLines when that row would not fit. The room is checked before the cell is
// changed, so the edit is never left half done.
int CLadderProgram::SetCellKind(std::int32_t col, std::int32_t line, int symbolCode)
{
    std::int32_t c = GetCircuitOfLine(line);
    if (!std::as_const(*this).GetCircuit(c))
        return 1;
    if (!HasRoomForCellKind(col, line, symbolCode))
        return kNoRoomForLines;
    CLadderCircuit* circuit = GetCircuit(c);
    CLadderRow* row = circuit->GetRow(static_cast<std::size_t>(GetRowOfLine(line)));
    auto boxColumn = static_cast<std::int32_t>(row->GetCellCount());
    if (col < 0 || col > boxColumn)
        return 1;
    if (col == boxColumn) {
        COutputBox* box = row->Box();
        if (symbolCode == kSymbolBoxFrame) {
            box->SetSymbolKind(COutputBox::kSymbolInstruction);
            box->SetState(0);
        } else if (symbolCode == kSymbolEmpty) {
            if (!row->EmptyBox())
                return 1;
        } else {
            return 1;
        }
    } else if (row->SetSymbolAt(static_cast<std::size_t>(col), symbolCode) != 0) {
        return 1;
    }
    // The new symbol may have removed a link, which parts the circuit, or added one in its first
    // row, which ties it to the circuit above. The split handles the first case and JoinCircuit
    // below the second.
    SplitCircuit(c);
    if (c == 0) {
        if (circuit->GetRow(0)->IsJoinedUpwards()) {
            // A vertical line drawn into the program's first row needs a row
            // above it to hang from.
            circuit->InsertRows(0, 1, CLadderRow::kBoxEmpty, false);
            // Differs from 0 because the row added at the top has moved all the program's former
            // lines down by one.
            return 5;
        }
        return 0;
    }
    JoinCircuit(c);
    return 0;
}

std::int32_t CLadderProgram::GetCellCount(std::int32_t line) const
{
    const CLadderRow* row = GetRowAtLine(line);
    return row ? static_cast<std::int32_t>(row->GetCellCount()) : 0;
}

void CLadderProgram::InsertLines(std::int32_t line, std::int32_t count, bool continueLinks)
{
    if (line < 0)
        return;
    if (line >= GetLineCount() || GetRowOfLine(line) == 0) {
        auto circuit = MakeCircuit();
        circuit->MakeSingleRow(false);
        if (line >= GetLineCount())
            AddCircuit(std::move(circuit));
        else
            InsertCircuit(GetCircuitOfLine(line), std::move(circuit));
        return;
    }
    std::int32_t c = GetCircuitOfLine(line);
    GetCircuit(c)->InsertRows(static_cast<std::size_t>(GetRowOfLine(line)), count, CLadderRow::kBoxEmpty,
                              continueLinks);
    // Inserted rows without vertical links separate the rows above them from those below, which
    // may then no longer stay in one circuit.
    SplitCircuit(c);
}

// Goes through the circuits from the given line, removing whole ones in runs and cutting the
// others, until count is used up or the program end row is reached. Only the first circuit can be
// entered in the middle; r is 0 for those after it.
void CLadderProgram::DeleteLines(std::int32_t line, std::int32_t count)
{
    std::int32_t c = GetCircuitOfLine(line);
    std::int32_t r = GetRowOfLine(line);
    while (count > 0 && c >= 0 && c < GetCircuitCount()) {
        // Circuits deleted whole go in one piece: one at a time, every
        // circuit after them would be renumbered for each.
        if (r == 0) {
            std::int32_t whole = 0;
            for (const CLadderCircuit* next = std::as_const(*this).GetCircuit(c); next != nullptr;
                 next = std::as_const(*this).GetCircuit(c + whole)) {
                const auto rows = static_cast<std::int32_t>(next->GetRowCount());
                // With count 10 and circuits of 3, 4 and 5 rows, the first two form the run and 3
                // remain, so the third loses its top 3 rows in the code below. A circuit without
                // rows ends the run and is removed there without using up count.
                if (rows == 0 || rows > count || HoldsProgramEnd(*next))
                    break;
                count -= rows;
                ++whole;
            }
            if (whole > 0) {
                DeleteCircuits(c, whole);
                continue;
            }
        }
        CLadderCircuit* circuit = GetCircuit(c);
        auto rows = static_cast<std::int32_t>(circuit->GetRowCount());
        std::int32_t n = std::min(count, rows - r);
        // A program keeps its END: the deletion ends at the program end row.
        bool reachedEnd = false;
        for (std::int32_t k = r; k < r + n; ++k) {
            if (IsProgramEndRow(*circuit->GetRow(static_cast<std::size_t>(k)))) {
                // Only the rows above END are deleted, even when count asks for more.
                n = k - r;
                reachedEnd = true;
                break;
            }
        }
        circuit->DeleteRows(static_cast<std::size_t>(r), static_cast<std::size_t>(n));
        if (circuit->GetRowCount() == 0) {
            DeleteCircuits(c, 1);
        } else if (n > 0) {
            // Moves c to the next circuit not yet looked at. If circuit 4 splits once, its parts
            // are 4 and 5 and the next is 6; if part 4 then joins circuit 3, everything moves down
            // by one and the next is 5. The program's first circuit has nothing to join, so its
            // links up are cleared instead.
            std::int32_t made = SplitCircuit(c);
            if (c == 0) {
                circuit->GetRow(0)->ClearLinksUp();
                c += 1 + made;
            } else if (JoinCircuit(c)) {
                c += made;
            } else {
                c += 1 + made;
            }
        }
        if (reachedEnd)
            break;
        count -= n;
        r = 0;
    }
}

int CLadderProgram::InsertCells(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
{
    CLadderRow* row = GetRowAtLine(line);
    return row ? row->InsertCells(col, count, lineFlag) : 0;
}

int CLadderProgram::InsertColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
{
    const CLadderCircuit* circuit = GetCircuit(GetCircuitOfLine(line));
    if (!circuit || count < 0)
        return 0;
    // Every row is checked before any is changed, so the column goes into the whole circuit or not
    // at all. If the rows can push 3, 1 and 2 cells, a count of 2 is refused because of the second
    // row.
    for (std::size_t i = 0; i < circuit->GetRowCount(); ++i) {
        const CLadderRow* row = circuit->GetRow(i);
        if (col < 0 || static_cast<std::size_t>(col) >= row->GetCellCount() ||
            static_cast<std::size_t>(count) > row->PushableCells())
            return 0;
    }
    for (std::size_t i = 0; i < circuit->GetRowCount(); ++i)
        circuit->GetRow(i)->InsertCells(col, count, lineFlag);
    return 1;
}

void CLadderProgram::DeleteCells(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
{
    CLadderRow* row = GetRowAtLine(line);
    if (!row)
        return;
    row->DeleteCellsAndPad(col, count, lineFlag);
    // The deleted cells may have held the vertical link that kept two rows together.
    SplitCircuit(GetCircuitOfLine(line));
}

void CLadderProgram::DeleteColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
{
    std::int32_t c = GetCircuitOfLine(line);
    const CLadderCircuit* circuit = GetCircuit(c);
    if (!circuit)
        return;
    // The split waits until all rows are done, since it would take rows out of the circuit this
    // loop is counting through.
    for (std::size_t i = 0; i < circuit->GetRowCount(); ++i)
        circuit->GetRow(i)->DeleteCellsAndPad(col, count, lineFlag);
    SplitCircuit(c);
}

bool CLadderProgram::CanInputAddress(std::int32_t col, std::int32_t line) const
{
    const CLadderRow* row = GetRowAtLine(line);
    if (!row || col < 0)
        return false;
    // The column just after the last cell stands for the output box, which takes an address only
    // when it is not empty. Among the cells, only contacts do.
    if (static_cast<std::size_t>(col) == row->GetCellCount())
        return !row->Box()->IsEmpty();
    const CContactCell* cell = row->GetCell(static_cast<std::size_t>(col));
    return cell && cell->IsContact();
}

// The sign of the result tells where the texts came from. With 10 cells, column 3 returns 4 for a
// cell, the box column 10 returns 0 and column 12 returns -2, both with the tokens of the whole
// box. A missing row or negative column also returns 0, but leaves the list untouched.
std::int32_t CLadderProgram::GetAddressTexts(std::int32_t col, std::int32_t line, CAddressTokenList& list,
                                             int displayMode) const
{
    const CLadderRow* row = GetRowAtLine(line);
    if (!row || col < 0)
        return 0;
    auto cells = static_cast<std::int32_t>(row->GetCellCount());
    if (col < cells) {
        row->GetCell(static_cast<std::size_t>(col))->GetAddressToken(list);
        return col + 1;
    }
    row->Box()->GetAddressTokens(list, displayMode);
    return cells - col;
}

// The width passed is the row's present cell count; a line without a row is ignored.
void CLadderProgram::PadLine(std::int32_t line)
{
    if (CLadderRow* row = GetRowAtLine(line))
        row->PadToWidth(static_cast<std::int32_t>(row->GetCellCount()), true);
}

} // namespace korveld::ladder
