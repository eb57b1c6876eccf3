/*
 * Checks the table that maps each program line to a circuit and a row in it, and that it follows
 * the program's edits. The first test drives a bare index and compares its whole entry list, pairs
 * of circuit and row, after each call. The others edit a CLadderProgram and check counts, labels
 * and the agreement of index and circuits. Steps within a test build on the state left by the one
 * before, so their order matters.
 */
#include "ladder/CLadderProgram.h"
#include "ladder/CLineIndex.h"
#include "ladder/FormatCircuitNumber.h"

#include "LadderFixtures.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

using Entries = std::vector<CLineIndex::Entry>;

// The circuit is made by `p` but is not in it yet; the caller passes ownership on.
std::unique_ptr<CLadderCircuit> CircuitOfRows(CLadderProgram& p, int rows)
{
    auto c = p.MakeCircuit();
    for (int r = 0; r < rows; ++r)
        c->AddRow(testing::MakeRow(*c, {}));
    return c;
}

// Appends to what `p` already holds and adds no END circuit, so the counts in the tests are
// exactly the rows given.
CLadderProgram& ProgramOfRows(CLadderProgram& p, std::initializer_list<int> rows)
{
    for (int n : rows)
        p.AddCircuit(CircuitOfRows(p, n));
    return p;
}

TEST(LineIndex, Operations)
{
    CLineIndex x;
    EXPECT_EQ(x.GetLineCount(), 0);
    EXPECT_EQ(x.GetFirstLineOfCircuit(0), 0);
    EXPECT_EQ(x.GetCircuitOfLine(0), -1);
    x.AppendCircuit(2);
    x.AppendCircuit(1);
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}, {0, 1}, {1, 0}}));
    // Two rows go in before row 1, so the old row 1 becomes row 3.
    x.InsertRows(0, 1, 2);
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}));
    x.RemoveRows(0, 0, 3);
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}, {1, 0}}));
    x.RemoveRows(1, 0, 5); // stops at the circuit's end
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}}));
    x.InsertCircuit(0, 2);
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}, {0, 1}, {1, 0}}));
    // The entry keeps the number 5 although only circuits 0 and 1 precede it, which leaves a gap.
    x.InsertCircuit(5, 1); // past the end: appended
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}, {0, 1}, {1, 0}, {5, 0}}));
    // The second argument is a count: circuit 0 goes and the later ones move down by one, 1 to 0
    // and 5 to 4.
    x.RemoveCircuits(0, 1);
    EXPECT_EQ(x.Entries(), (Entries{{0, 0}, {4, 0}}));
    // Circuit 3 has no lines, so the answer is the line of the next higher circuit, 4; with none
    // higher it is the line count.
    EXPECT_EQ(x.GetFirstLineOfCircuit(3), 1);
    EXPECT_EQ(x.GetFirstLineOfCircuit(9), 2);
    for (std::int32_t line : {-1, 2, 100}) {
        EXPECT_EQ(x.GetCircuitOfLine(line), -1);
        EXPECT_EQ(x.GetRowOfLine(line), -1);
    }
}

TEST(CircuitStructure, NewProgramForms)
{
    CLadderProgram p;
    EXPECT_EQ(p.GetLineCount(), 0);
    p.NewProgram(0);
    ASSERT_EQ(p.GetCircuitCount(), 2);
    EXPECT_EQ(p.GetCircuitLabel(0), "00000");
    EXPECT_EQ(p.GetCircuitLabel(1), "00001");
    EXPECT_EQ(p.GetCircuitOfLine(1), 1);
    EXPECT_EQ(p.GetRowOfLine(1), 0);
    EXPECT_TRUE(p.GetCircuit(0)->GetRow(0)->IsEmpty());
    EXPECT_EQ(p.GetCircuit(1)->GetRow(0)->Box()->CoilCode(), COutputBox::kCoilPend);
    testing::ExpectConsistent(p);

    // Replaces the two circuits with a single unnumbered one, whose label is five blanks.
    p.NewProgram(1);
    ASSERT_EQ(p.GetCircuitCount(), 1);
    EXPECT_EQ(p.GetCircuitNumber(0), -1);
    EXPECT_EQ(p.GetCircuitLabel(0), "     ");
    testing::ExpectConsistent(p);
}

TEST(CircuitStructure, InsertRenumberAndDelete)
{
    CLadderProgram p;
    ProgramOfRows(p, {2, 1, 1});
    p.InsertCircuit(1, CircuitOfRows(p, 3));
    EXPECT_EQ(p.LineIndex().Entries(), (Entries{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}}));
    testing::ExpectConsistent(p);
    p.Renumber();
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(p.GetCircuitLabel(i), FormatCircuitNumber(i));

    // Rows added to a circuit that is in the program get their lines.
    p.GetCircuit(2)->AddRow(testing::MakeRow(*p.GetCircuit(2), {}));
    p.GetCircuit(0)->InsertRow(0, testing::MakeRow(*p.GetCircuit(0), {}));
    testing::ExpectConsistent(p);

    p.InsertCircuit(99, CircuitOfRows(p, 1));
    EXPECT_EQ(p.GetCircuitCount(), 5);
    // Starts at circuit 1 and takes two, so five circuits become three.
    p.DeleteCircuits(1, 2);
    EXPECT_EQ(p.GetCircuitCount(), 3);
    testing::ExpectConsistent(p);
}

TEST(CircuitStructure, DeletingPastTheEndStopsAtTheLastCircuit)
{
    CLadderProgram p;
    ProgramOfRows(p, {1, 1, 1});
    // Two are asked for from circuit 2, but only one is left there.
    p.DeleteCircuits(2, 2);
    ASSERT_EQ(p.GetCircuitCount(), 2);
    EXPECT_EQ(p.GetCircuit(2), nullptr);
    testing::ExpectConsistent(p);
    p.DeleteCircuits(0, 1);
    EXPECT_EQ(p.GetCircuitCount(), 1);
    testing::ExpectConsistent(p);
    p.DeleteAllCircuits();
    EXPECT_EQ(p.GetLineCount(), 0);
}

TEST(CircuitStructure, SetCircuitNumberAndSingleRow)
{
    CLadderProgram p;
    ProgramOfRows(p, {3});
    p.SetCircuitNumber(0, 12);
    EXPECT_EQ(p.GetCircuitLabel(0), "00012");
    // Any negative number is expected to read back as -1, not as given.
    p.SetCircuitNumber(0, -5);
    EXPECT_EQ(p.GetCircuitNumber(0), -1);
    EXPECT_EQ(p.GetCircuitLabel(0), "     ");
    p.GetCircuit(0)->MakeSingleRow(true);
    EXPECT_EQ(p.GetCircuitRowCount(0), 1);
    testing::ExpectConsistent(p);
}

} // namespace
} // namespace korveld::ladder
