// Copy and paste of whole rows through the program's own row clipboard.
#include "ladder/CLadderClipboard.h"
#include "ladder/CLadderProgram.h"

#include <algorithm>
#include <utility>

namespace korveld::ladder {

// The clipboard is emptied before the range is checked, so a call whose range holds no line leaves
// it empty instead of keeping the earlier rows.
void CLadderProgram::CopyLines(std::int32_t firstLine, std::int32_t lastLine)
{
    CLadderClipboard& clipboard = CLadderClipboard::Global();
    clipboard.RemoveAll();
    // With 10 lines, a request for -2 to 15 becomes 0 to 9. An empty program gives a last line of
    // -1, which ends in the return below.
    firstLine = std::max(firstLine, 0);
    lastLine = std::min(lastLine, GetLineCount() - 1);
    if (firstLine > lastLine)
        return;
    std::int32_t firstCircuit = GetCircuitOfLine(firstLine);
    std::int32_t lastCircuit = GetCircuitOfLine(lastLine);
    for (std::int32_t c = firstCircuit; c <= lastCircuit; ++c) {
        const CLadderCircuit* circuit = std::as_const(*this).GetCircuit(c);
        auto lastRow = static_cast<std::int32_t>(circuit->GetRowCount()) - 1;
        // Only the first and last circuits are cut. From row 2 of circuit 1 to row 0 of circuit 3,
        // circuit 1 gives row 2 onwards, circuit 2 all its rows and circuit 3 its row 0.
        std::int32_t from = c == firstCircuit ? GetRowOfLine(firstLine) : 0;
        std::int32_t to = c == lastCircuit ? GetRowOfLine(lastLine) : lastRow;
        // Widened to take whole multi-row boxes, and no row beyond them.
        while (from > 0 && circuit->GetRow(static_cast<std::size_t>(from))->Box()->HasPartAbove())
            --from;
        while (to < lastRow && circuit->GetRow(static_cast<std::size_t>(to))->Box()->HasPartBelow())
            ++to;
        for (std::int32_t r = from; r <= to; ++r)
            clipboard.AddRow(*circuit->GetRow(static_cast<std::size_t>(r)));
    }
}

// Returns 1 when the rows are in or the clipboard is empty, and 0 when the paste is refused. Rows
// always go into an existing circuit first, and SplitCircuit then parts what does not hang
// together.
int CLadderProgram::PasteLines(std::int32_t line)
{
    const CLadderClipboard& clipboard = CLadderClipboard::Global();
    if (clipboard.GetSize() == 0)
        return 1;
    if (line < 0)
        return 0;
    auto pasteInto = [&clipboard](CLadderCircuit& circuit, std::size_t at) {
        for (std::int32_t i = 0; i < clipboard.GetSize(); ++i) {
            auto row = circuit.MakeRow();
            row->CopyBasic(*clipboard.GetAt(i));
            circuit.InsertRow(at + static_cast<std::size_t>(i), std::move(row));
        }
    };
    if (line == 0) {
        auto made = MakeCircuit();
        made->MakeSingleRow(false);
        InsertCircuit(0, std::move(made));
        CLadderCircuit* circuit = GetCircuit(0);
        pasteInto(*circuit, 1);
        // The empty row stays only to give the first pasted row's vertical
        // lines something to hang from.
        if (!circuit->GetRow(1)->IsJoinedUpwards())
            circuit->DeleteRows(0, 1);
        SplitCircuit(0);
        return 1;
    }
    std::int32_t c = GetCircuitOfLine(line);
    std::int32_t r = GetRowOfLine(line);
    if (c < 0) {
        // Past the last line: at the end of the last circuit.
        c = GetCircuitCount();
        // With r at 0 the branch below takes circuit c - 1, which is now the last one.
        r = 0;
    }
    // A line that starts a circuit is pasted at the end of the circuit before it, so that links up
    // in the first pasted row can meet the row above.
    if (r == 0) {
        CLadderCircuit* circuit = GetCircuit(c - 1);
        if (!circuit)
            return 0;
        pasteInto(*circuit, circuit->GetRowCount());
        SplitCircuit(c - 1);
        return 1;
    }
    CLadderCircuit* circuit = GetCircuit(c);
    // Between the rows of a multi-row box only rows with empty boxes may go in. All are checked
    // before the first is inserted, so a refusal pastes nothing.
    if (circuit->GetRow(static_cast<std::size_t>(r))->Box()->HasPartAbove()) {
        for (std::int32_t i = 0; i < clipboard.GetSize(); ++i)
            if (!clipboard.GetAt(i)->Box()->IsEmpty())
                return 0;
    }
    pasteInto(*circuit, static_cast<std::size_t>(r));
    SplitCircuit(c);
    return 1;
}

} // namespace korveld::ladder
