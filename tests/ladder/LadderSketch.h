#pragma once
// Hand-drawn circuits for the check and text tests, built through the model's
// own editing calls. A row is "cells | box":
//   X000  normally open contact     /X000  normally closed contact
//   ^X000 contact joined upwards    ^/X000 closed contact joined upwards
//   ?     open contact with no text -      horizontal line
//   ^-    line joined upwards       ^      vertical line only    .  empty
// Cells not written are lines when the row has an instruction, else empty.
// The box is an instruction text and its operands ("T005 10", "FL056 5");
// "+" makes the row the next part of the multi-row instruction above.

#include "ladder/CAddressToken.h"
#include "ladder/CContactCell.h"
#include "ladder/CLadderCircuit.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CLadderRow.h"
#include "ladder/COutputBox.h"
#include "ladder/OperandTextSupport.h"
#include "plcdef/OperandDescriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korveld::ladder::sketch {

using Circuit = std::vector<std::string>;

inline std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

inline bool IsNumberText(const std::string& s)
{
    if (s.empty())
        return false;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Instruction text first, then operands: numbers decimal, the rest devices.
inline CAddressTokenList Tokens(const std::string& box)
{
    CAddressTokenList list;
    const auto words = Words(box);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 0)
            AppendToken(list, words[i], CAddressToken::kInstruction);
        else
            AppendToken(list, words[i], IsNumberText(words[i]) ? CAddressToken::kDecimal : CAddressToken::kDevice);
    }
    return list;
}

// The next part of the multi-row instruction in the box above.
inline void ExtendFrom(const COutputBox& above, COutputBox& box)
{
    const plcdef::CCoilDetect* e = operandtext::FindCoil(static_cast<std::int32_t>(above.CoilCode()), 0);
    ASSERT_NE(e, nullptr);
    const int wanted = above.PairPosition() == COutputBox::kPairTop ? 1 : 2;
    const plcdef::CCoilDetect* part = nullptr;
    for (int pass = 0; pass < 2 && part == nullptr; ++pass)
        for (std::uint16_t c : e->PairCoil) {
            const plcdef::CCoilDetect* p = operandtext::FindCoil(c, 0);
            if (p && p->PairCoilStatus == (pass == 0 ? wanted : 2)) {
                part = p;
                break;
            }
        }
    ASSERT_NE(part, nullptr);
    box.SetMnemonic(above.Mnemonic());
    box.Operands().CopyFrom(above.Operands());
    box.SetEnteredAsText(above.EnteredAsText());
    box.Words() = above.Words();
    box.SetCoilCode(static_cast<std::uint32_t>(part->Code));
    box.SetInnerText(part->strInner);
    box.SetPairPosition(static_cast<std::uint32_t>(part->PairCoilStatus));
}

inline void SetCell(CContactCell& cell, std::string t)
{
    if (t == ".") {
        cell.SetSymbol(8);
        return;
    }
    if (t == "-") {
        cell.SetSymbol(5);
        return;
    }
    if (t == "^-") {
        cell.SetSymbol(6);
        return;
    }
    if (t == "^") {
        cell.SetSymbol(7);
        return;
    }
    bool up = false, closed = false;
    if (!t.empty() && t[0] == '^') {
        up = true;
        t.erase(0, 1);
    }
    if (!t.empty() && t[0] == '/') {
        closed = true;
        t.erase(0, 1);
    }
    cell.SetSymbol((closed ? 1 : 0) + (up ? 2 : 0));
    if (t != "?") {
        ASSERT_TRUE(cell.SetAddressText(t, 0)) << t;
    }
}

// Builds the circuits in order, followed by the END circuit.
inline std::unique_ptr<CLadderProgram> Build(const std::vector<Circuit>& circuits)
{
    auto program = std::make_unique<CLadderProgram>();
    program->NewProgram(0);
    program->DeleteCircuits(0, 1);
    for (const Circuit& rows : circuits) {
        auto circuit = program->MakeCircuit();
        CLadderCircuit* c = circuit.get();
        std::vector<std::string> boxes;
        for (const std::string& r : rows) {
            const auto bar = r.find('|');
            const std::string box = bar == std::string::npos ? "" : r.substr(bar + 1);
            auto row = c->MakeRow();
            row->Initialise(11, Words(box).empty() ? 0 : 1);
            c->AddRow(std::move(row));
            boxes.push_back(box);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CLadderRow& row = *c->GetRow(i);
            const auto bar = rows[i].find('|');
            const auto cells = Words(rows[i].substr(0, bar));
            for (std::size_t k = 0; k < cells.size() && k < 11; ++k)
                SetCell(*row.GetCell(k), cells[k]);
            const auto boxWords = Words(boxes[i]);
            if (boxWords.empty())
                continue;
            if (boxWords[0] == "+") {
                ExtendFrom(*c->GetRow(i - 1)->Box(), *row.Box());
                continue;
            }
            CAddressTokenList tokens = Tokens(boxes[i]);
            int index = 0;
            const int s = row.Box()->SetInstruction(tokens, index, 0);
            EXPECT_TRUE(s == 0 || s == 6) << boxes[i] << " status " << s << " index " << index;
        }
        program->InsertCircuit(program->GetCircuitCount() - 1, std::move(circuit));
    }
    program->Renumber();
    return program;
}

} // namespace korveld::ladder::sketch
