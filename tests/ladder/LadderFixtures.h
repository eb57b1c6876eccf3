/*
 * Turns short descriptions of cells, boxes and operands into rows and circuits of a program, and
 * checks that the program's line index and neighbour pointers agree with its circuits. A row is
 * filled in the order cells, box, padding, because padding chooses lines or empty cells by what
 * the box holds. A circuit is numbered only once the program has taken it, since the number is
 * copied from its index.
 */
#pragma once
// Small programs built through the model's own operations, for the ladder tests.

#include "ladder/CLadderProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace korveld::ladder::testing {

struct CellSpec {
    int symbol = 8; // symbol code of the cell (0/1 contacts, 2/3 joined upwards, 5/6 lines, 7, 8)
    std::string text;
    std::uint32_t code = CContactCell::kNoDeviceCode;
    CodeWords words;
};

struct OperandSpec {
    std::uint32_t kind = COperand::kNoOperand;
    std::string text;
    std::string name;
    std::uint32_t code = 0;
    CodeWords words;
    std::uint16_t value = 0;
};

struct BoxSpec {
    std::string mnemonic; // empty: an empty box
    std::uint32_t coil = COutputBox::kCoilSpace;
    std::uint32_t pair = COutputBox::kPairNone;
    CodeWords words;
    std::string inner;
    std::uint32_t inUse = 0;
    // Copying a BoxSpec copies only a reference to these elements, not the elements, so no copy
    // may outlive the braces they were written in.
    std::initializer_list<OperandSpec> operands = {};
    std::uint32_t spareSlots = 0; // slots beyond the three that always exist
};

// A row of the cells given (the rest empty, or lines when the box holds an instruction).
inline std::unique_ptr<CLadderRow> MakeRow(const CLadderCircuit& circuit, std::initializer_list<CellSpec> cells,
                                           const BoxSpec& boxSpec = {})
{
    auto row = circuit.MakeRow();
    for (const CellSpec& s : cells) {
        auto cell = row->MakeCell();
        cell.SetSymbol(s.symbol);
        // The symbol has to be set first, as it decides whether the cell is a contact. For lines
        // and empty cells the text, code and words of the spec are ignored.
        if (cell.IsContact()) {
            cell.SetOperandText(s.text);
            cell.SetContactCode(s.code);
            cell.Words() = s.words;
        }
        row->AddCell(std::move(cell));
    }
    auto box = row->MakeBox();
    if (!boxSpec.mnemonic.empty()) {
        box->SetMnemonic(boxSpec.mnemonic);
        box->SetCoilCode(boxSpec.coil);
        box->SetSymbolKind(COutputBox::kSymbolInstruction);
        box->SetState(0);
        box->SetPairPosition(boxSpec.pair);
        box->Words() = boxSpec.words;
        box->SetInnerText(boxSpec.inner);
        COperandList& list = box->Operands();
        for (std::uint32_t i = 0; i < boxSpec.spareSlots; ++i)
            list.AppendSlot();
        std::size_t k = 0;
        for (const OperandSpec& o : boxSpec.operands) {
            // The result is dereferenced at once, so an operand must exist for each entry given;
            // the spare slots are appended before this loop.
            COperand& op = *list.Operand(k++);
            op.SetKind(o.kind);
            op.SetDisplayText(0, o.text);
            op.SetDisplayText(1, o.text);
            op.SetNameText(0, o.name);
            op.SetNameText(1, o.name);
            op.SetDescriptorCode(o.code);
            op.Words() = o.words;
            op.SetValue(o.value);
        }
        list.SetOperandsInUse(boxSpec.inUse);
    }
    row->SetBox(std::move(box));
    row->PadToWidth(CLadderRow::kWidth, true);
    return row;
}

// Appends a circuit of the rows made by `fill`, numbered with its index.
template <typename Fill>
CLadderCircuit& AddCircuit(CLadderProgram& program, Fill fill)
{
    auto c = program.MakeCircuit();
    fill(*c);
    // Taken before the move, after which c is null; the circuit itself does not move, so the
    // reference stays good while the program keeps it.
    CLadderCircuit& ref = *c;
    program.AddCircuit(std::move(c));
    ref.SetNumber(ref.Index());
    return ref;
}

inline void AddEndCircuit(CLadderProgram& program)
{
    auto c = program.MakeCircuit();
    c->MakeSingleRow(true);
    CLadderCircuit& ref = *c;
    program.AddCircuit(std::move(c));
    ref.SetNumber(ref.Index());
}

// The line index, circuit indexes and row links agree with the circuits.
inline void ExpectConsistent(const CLadderProgram& p)
{
    std::int32_t line = 0;
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        const CLadderCircuit* circuit = p.GetCircuit(c);
        // A fatal check leaves this function, so a null circuit is not dereferenced below.
        ASSERT_NE(circuit, nullptr);
        EXPECT_EQ(circuit->Index(), c);
        EXPECT_EQ(p.GetFirstLineOfCircuit(c), line);
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r, ++line) {
            EXPECT_EQ(p.GetCircuitOfLine(line), c);
            EXPECT_EQ(p.GetRowOfLine(line), static_cast<std::int32_t>(r));
            const CLadderRow* row = circuit->GetRow(r);
            EXPECT_EQ(row->RowAbove(), r ? circuit->GetRow(r - 1) : nullptr);
            EXPECT_EQ(row->Box()->Above(), r ? circuit->GetRow(r - 1)->Box() : nullptr);
            for (std::size_t k = 0; k < row->GetCellCount(); ++k) {
                const CContactCell* cell = row->GetCell(k);
                EXPECT_EQ(cell->Left(), k ? row->GetCell(k - 1) : nullptr);
                EXPECT_EQ(cell->Above(), r ? circuit->GetRow(r - 1)->GetCell(k) : nullptr);
                // The link is held on both sides of a row boundary and must match; cells of the
                // bottom row have no cell below and are passed over.
                if (cell->Below())
                    EXPECT_EQ(cell->LinkDown(), cell->Below()->LinkUp());
            }
        }
    }
    EXPECT_EQ(p.GetLineCount(), line);
}

} // namespace korveld::ladder::testing
