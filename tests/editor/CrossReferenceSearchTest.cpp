// What the cross-reference dialog lists: rows of a contact's circuits with
// their outputs (continued on a second labelled row past six), a coil's
// circuits seven to a row, the functions of an argument grouped by circuit,
// the circuit a jump goes to, and the texts of a printout.
#include "ladder/LadderSketch.h"

#include "editor/CrossReferenceSearch.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

using ladder::sketch::Build;
using ladder::sketch::Circuit;
using V = std::vector<std::string>;

V Row(const CrossReferenceSearch& s, int row)
{
    V out;
    for (int c = 0; c < CrossReferenceSearch::kColumns; ++c)
        out.push_back(s.Cell(row, c));
    return out;
}

TEST(CrossReferenceSearch, AContactListsEachCircuitWithItsOutputsAndAFirstColumnContactCounts)
{
    // Circuit 1 drives nine outputs; X001 sits at column 0 of every circuit's first line.
    Circuit nine = {"X001 | Y010"};
    for (int k = 1; k < 9; ++k)
        nine.push_back("^- | Y01" + std::to_string(k));
    auto p = Build({{"X001 | Y000"}, nine, {"X002 | Y001"}, {"X003 X001 | Y002"}});
    CrossReferenceSearch s;
    s.Run(*p, "X001", CrossReferenceSearch::kContact, 0);
    EXPECT_EQ(s.Hits(), 3);
    const std::string l0 = p->GetCircuitLabel(0), l1 = p->GetCircuitLabel(1), l3 = p->GetCircuitLabel(3);
    EXPECT_EQ(Row(s, 1), (V{l0, "Y000", "", "", "", "", ""}));
    EXPECT_EQ(Row(s, 2), (V{l1, "Y010", "Y011", "Y012", "Y013", "Y014", "Y015"}));
    EXPECT_EQ(Row(s, 3), (V{l1, "Y016", "Y017", "Y018", "", "", ""}));
    EXPECT_EQ(Row(s, 4), (V{l3, "Y002", "", "", "", "", ""}));
    EXPECT_EQ(s.Rows(), 12);
    EXPECT_EQ(s.CircuitAt(3, 0), 1);
    EXPECT_EQ(s.CircuitAt(4, 0), 3);
    EXPECT_EQ(s.CircuitAt(5, 0), -1);
    // The printout skips the continuation row's repeated label.
    EXPECT_EQ(s.PrintTexts(), (V{l0, "Y000", l1, "Y010", "Y011", "Y012", "Y013", "Y014", "Y015", "Y016", "Y017",
                                 "Y018", l3, "Y002"}));
    EXPECT_FALSE(s.Truncated());

    s.Run(*p, "X077", CrossReferenceSearch::kContact, 0);
    EXPECT_EQ(s.Hits(), 0);
    EXPECT_EQ(s.Cell(1, 0), "");
}

TEST(CrossReferenceSearch, ACoilFillsSevenCircuitsARowAndJumpsByCell)
{
    std::vector<Circuit> circuits;
    for (int k = 0; k < 8; ++k)
        circuits.push_back({"X00" + std::to_string(k) + " | Y010"});
    circuits.push_back({"X010 | Y011"});
    auto p = Build(circuits);
    CrossReferenceSearch s;
    s.Run(*p, "Y010", CrossReferenceSearch::kCoil, 0);
    EXPECT_EQ(s.Hits(), 8);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(s.Cell(1, c), p->GetCircuitLabel(c));
    EXPECT_EQ(s.Cell(2, 0), p->GetCircuitLabel(7));
    EXPECT_EQ(s.Cell(2, 1), "");
    EXPECT_EQ(s.CircuitAt(2, 0), 7); // the 8th circuit
    EXPECT_EQ(s.CircuitAt(1, 3), 3);
    EXPECT_EQ(s.CircuitAt(2, 1), -1);
    EXPECT_EQ(s.PrintTexts().size(), 8u);
    EXPECT_EQ(CrossReferenceSearch::HeaderText(CrossReferenceSearch::kCoil, 1), "Circuit number");
}

TEST(CrossReferenceSearch, AnArgumentOfTwoFunctionsOfOneCircuitGivesOneRow)
{
    auto p = Build({{"X000 | T005 12"}, {"X001 | FL001 D012 12", "^- | FL001 D012 13"}, {"X002 | FL001 D013 5"}});
    CrossReferenceSearch s;
    s.Run(*p, "D012", CrossReferenceSearch::kArgument, 0);
    EXPECT_EQ(s.Hits(), 2);
    EXPECT_EQ(Row(s, 1), (V{p->GetCircuitLabel(1), "FL001", "FL001", "", "", "", ""}));
    EXPECT_EQ(s.Cell(2, 0), "");
    // A timer's preset is no function argument.
    s.Run(*p, "12", CrossReferenceSearch::kArgument, 0);
    EXPECT_EQ(s.Cell(1, 0), p->GetCircuitLabel(1));
    EXPECT_EQ(CrossReferenceSearch::HeaderText(CrossReferenceSearch::kArgument, 3), "Function");
}

} // namespace
} // namespace korveld::editor
