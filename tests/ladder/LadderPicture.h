#pragma once
// Ladder programs drawn as text for the editing tests. A row is eleven cell
// characters and one box character:
//   cells  A / B  open / closed contact, a / b  the same joined upwards,
//          -  line, +  line joined upwards, |  vertical line only, .  empty
//   boxes  .  empty, S  SPACE, E  END, O  a coil (R0100), F  a function,
//          C / R  counter and its reset part (C005), D / M / W  SD, SS, SR (S003)
// A program is a list of circuits, each a list of rows.

#include "ladder/CLadderProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korveld::ladder::testing {

using Circuit = std::vector<std::string>;
using Picture = std::vector<Circuit>;

inline int SymbolOf(char ch)
{
    switch (ch) {
    case 'A': return 0;
    case 'B': return 1;
    case 'a': return 2;
    case 'b': return 3;
    case '-': return 5;
    case '+': return 6;
    case '|': return 7;
    default: return 8;
    }
}

inline char CellChar(const CContactCell& c)
{
    bool up = c.LinksUp();
    switch (c.Kind()) {
    case CContactCell::kOpenContact: return up ? 'a' : 'A';
    case CContactCell::kClosedContact: return up ? 'b' : 'B';
    case CContactCell::kLine: return up ? '+' : '-';
    default: return up ? '|' : '.';
    }
}

inline void SetBoxFromChar(COutputBox& b, char ch)
{
    struct Form {
        char ch;
        std::uint32_t code;
        std::uint32_t pair;
        const char* text;
    };
    static const Form forms[] = {
        {'O', 1, 3, "R0100"}, {'F', 24, 3, "MOV"}, {'C', 3, 0, "C005"}, {'R', 4, 2, "C005"},
        {'D', 7, 0, "S003"},  {'M', 8, 1, "S003"}, {'W', 9, 2, "S003"},
    };
    if (ch == 'S') {
        b.MakeFullForm(COutputBox::kCoilSpace);
        return;
    }
    if (ch == 'E') {
        b.MakeFullForm(COutputBox::kCoilPend);
        return;
    }
    for (const Form& f : forms) {
        if (f.ch != ch)
            continue;
        b.SetCoilCode(f.code);
        b.SetPairPosition(f.pair);
        b.SetMnemonic(f.text);
        b.SetSymbolKind(COutputBox::kSymbolInstruction);
        b.SetState(0);
    }
}

inline char BoxChar(const COutputBox& b)
{
    if (b.IsEmpty())
        return '.';
    switch (b.CoilCode()) {
    case 20: return 'S';
    case 21: return 'E';
    case 1: return 'O';
    case 24: return 'F';
    case 3: return 'C';
    case 4: return 'R';
    case 7: return 'D';
    case 8: return 'M';
    case 9: return 'W';
    default: return '?';
    }
}

inline std::unique_ptr<CLadderRow> MakeRow(const CLadderCircuit& circuit, const std::string& text)
{
    auto row = circuit.MakeRow();
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        auto cell = row->MakeCell();
        cell.SetSymbol(SymbolOf(text[i]));
        row->AddCell(std::move(cell));
    }
    auto box = row->MakeBox();
    SetBoxFromChar(*box, text.back());
    row->SetBox(std::move(box));
    return row;
}

inline std::unique_ptr<CLadderCircuit> MakeCircuit(CLadderProgram& p, const Circuit& rows)
{
    auto c = p.MakeCircuit();
    for (const std::string& r : rows)
        c->AddRow(MakeRow(*c, r));
    return c;
}

inline void Build(CLadderProgram& p, const Picture& picture)
{
    p.DeleteAllCircuits();
    for (const Circuit& c : picture)
        p.AddCircuit(MakeCircuit(p, c));
}

inline std::string RowText(const CLadderRow& row)
{
    std::string s;
    for (std::size_t i = 0; i < row.GetCellCount(); ++i)
        s += CellChar(*row.GetCell(i));
    s += row.Box() ? BoxChar(*row.Box()) : '!';
    return s;
}

inline Picture Draw(const CLadderProgram& p)
{
    Picture out;
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        Circuit rows;
        const CLadderCircuit* circuit = p.GetCircuit(c);
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r)
            rows.push_back(RowText(*circuit->GetRow(r)));
        out.push_back(rows);
    }
    return out;
}

// The structure every edit must leave behind: eleven linked cells per row,
// rows and boxes linked inside their circuit, mirrored vertical links,
// circuits indexed, the line index one entry per row, and
// circuits cut exactly where rows stop hanging together.
inline void ExpectWellFormed(const CLadderProgram& p)
{
    std::vector<CLineIndex::Entry> lines;
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        const CLadderCircuit* circuit = p.GetCircuit(c);
        ASSERT_EQ(circuit->Index(), c);
        ASSERT_GE(circuit->GetRowCount(), 1u) << "circuit " << c;
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r) {
            lines.push_back({c, static_cast<std::int32_t>(r)});
            const CLadderRow* row = circuit->GetRow(r);
            const CLadderRow* above = r > 0 ? circuit->GetRow(r - 1) : nullptr;
            const CLadderRow* below = circuit->GetRow(r + 1);
            ASSERT_EQ(row->GetCellCount(), 11u) << "circuit " << c << " row " << r;
            ASSERT_EQ(row->RowAbove(), above);
            ASSERT_EQ(row->RowBelow(), below);
            ASSERT_NE(row->Box(), nullptr);
            ASSERT_EQ(row->Box()->Above(), above ? above->Box() : nullptr);
            ASSERT_EQ(row->Box()->Below(), below ? below->Box() : nullptr);
            for (std::size_t i = 0; i < 11; ++i) {
                const CContactCell* cell = row->GetCell(i);
                ASSERT_EQ(cell->Left(), i > 0 ? row->GetCell(i - 1) : nullptr);
                ASSERT_EQ(cell->Right(), row->GetCell(i + 1));
                ASSERT_EQ(cell->Above(), above ? above->GetCell(i) : nullptr);
                ASSERT_EQ(cell->Below(), below ? below->GetCell(i) : nullptr);
                ASSERT_EQ(cell->LinkDown(), below ? below->GetCell(i)->LinkUp() : -1)
                    << "circuit " << c << " row " << r << " cell " << i;
            }
        }
        ASSERT_EQ(circuit->FindSplitRow(), -1) << "circuit " << c << " should have been split";
        // Row 0 of a later circuit joined upwards should have been merged; in
        // the first circuit it should have been repaired.
        ASSERT_FALSE(circuit->GetRow(0)->IsJoinedUpwards()) << "circuit " << c << " row 0 hangs from nothing";
    }
    ASSERT_EQ(p.LineIndex().Entries(), lines);
}

} // namespace korveld::ladder::testing
