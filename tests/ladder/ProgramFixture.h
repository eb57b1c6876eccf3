#pragma once
// A program with series and parallel contacts, links, a C/CR pair, an
// SD/SS/SR box, a function with three operands and spare slots, circuit and
// device comments, built through the model's operations.

#include "LadderFixtures.h"

namespace korveld::ladder::testing {

inline void BuildFixtureProgram(CLadderProgram& p)
{
    p.SetHeaderText2("TITLE TWO");
    p.SetHeaderText1("TITLE ONE");
    for (std::size_t i = 0; i < 256; ++i)
        p.HeaderValues().SetByte(7, i, static_cast<std::uint8_t>(i));
    p.HeaderValues().SetWord(0, 3, 100);
    // 0: X000 X001 -> Y010, with X002 in parallel joined up at column 2.
    AddCircuit(p, [](CLadderCircuit& c) {
        c.AddRow(MakeRow(c, {{0, "X000", 0, {0, 0}}, {1, "X001", 0, {0, 1}}}, BoxSpec{"Y010", 0, 3, {0, 1, 0}}));
        c.AddRow(MakeRow(c, {{0, "X002", 0, {0, 2}}, {7}}));
        c.SetComment("start circuit");
    });
    // 1: counter C/CR over two rows.
    AddCircuit(p, [](CLadderCircuit& c) {
        c.AddRow(MakeRow(c, {{0, "R010", 1, {1, 0}}},
                         BoxSpec{"C005", 3, COutputBox::kPairTop, {0, 0, 5}, "", 1, {{4, " 00010", "", 0, {}, 10}}}));
        c.AddRow(MakeRow(c, {{1, "R011", 1, {1, 1}}}, BoxSpec{"CR005", 4, COutputBox::kPairBottom, {0, 0, 5}, "R"}));
    });
    // 2: SD/SS/SR.
    AddCircuit(p, [](CLadderCircuit& c) {
        c.AddRow(MakeRow(c, {{0, "X003", 0, {0, 3}}}, BoxSpec{"SS002", 7, COutputBox::kPairTop, {0, 0, 2}, "D"}));
        c.AddRow(MakeRow(c, {{0, "X004", 0, {0, 4}}}, BoxSpec{"SS002", 8, COutputBox::kPairMiddle, {0, 0, 2}, "S"}));
        c.AddRow(MakeRow(c, {{0, "X005", 0, {0, 5}}}, BoxSpec{"SR002", 9, COutputBox::kPairBottom, {0, 0, 2}, "R"}));
    });
    // 3: a function with three operands and two spare slots.
    AddCircuit(p, [](CLadderCircuit& c) {
        c.AddRow(MakeRow(c, {{2, "X006", 0, {0, 6}}},
                         BoxSpec{"FL020", 24, 3, {20, 0, 0}, "ADD", 3,
                                 {{0, "D0010", "S1", 0, {0, 1, 0}}, {4, " 00005", "S2", 0, {}, 5},
                                  {0, "D0020", "D", 0, {0, 2, 0}}},
                                 2}));
    });
    AddEndCircuit(p);
    p.AddComment("X000", "start button");
    p.AddComment("Y010", "lamp");
    p.AddComment("X000", "repeated");
}

} // namespace korveld::ladder::testing
