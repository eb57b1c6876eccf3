// Cell, row and column editing and the re-forming of circuits after each edit.
#include "LadderPicture.h"
#include "LadderSketch.h"

#include "ladder/CLadderFacade.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

using testing::Build;
using testing::Draw;
using testing::ExpectWellFormed;
using testing::Picture;

// Column 0 is the first character and column 11 is the box. kCoilJoined differs only in the link
// up from column 0, so it needs a row above it in its circuit, while kCoil can start one.
const std::string kCoil = "A----------O";
const std::string kCoilJoined = "a----------O";
const std::string kEnd = "-----------E";
const std::string kEmptyRow = "............";

struct SetKindCase {
    const char* name;
    Picture before;
    std::int32_t col;
    std::int32_t line;
    int code;
    int result;
    Picture after;
};

class SetCellKindTest : public ::testing::TestWithParam<SetKindCase> {};

TEST_P(SetCellKindTest, SetsTheSymbolAndReformsTheCircuits)
{
    const SetKindCase& k = GetParam();
    CLadderProgram p;
    Build(p, k.before);
    CLadderFacade facade;
    facade.Attach(&p);
    EXPECT_EQ(facade.SetCellKind(k.col, k.line, k.code), k.result);
    EXPECT_EQ(Draw(p), k.after);
    ExpectWellFormed(p);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetCellKindTest,
    ::testing::Values(
        SetKindCase{"VerticalLineAtRow0OfCircuit2Merges",
                    {{kCoil}, {kCoil}, {kCoil}, {kEnd}}, 1, 2, 7, 0,
                    {{kCoil}, {kCoil, "A|---------O"}, {kEnd}}},
        SetKindCase{"VerticalLineAtRow0OfCircuit0AddsARowAbove",
                    {{kCoil}, {kEnd}}, 1, 0, 7, 5,
                    {{kEmptyRow, "A|---------O"}, {kEnd}}},
        SetKindCase{"JoinedContactAtRow0OfCircuit0AddsARowAbove",
                    {{kCoil}, {kEnd}}, 0, 0, 2, 5,
                    {{kEmptyRow, kCoilJoined}, {kEnd}}},
        SetKindCase{"ErasingTheOnlyLinkSplits",
                    {{kCoil, kCoilJoined, kCoilJoined}, {kEnd}}, 0, 2, 8, 0,
                    {{kCoil, kCoilJoined}, {".----------O"}, {kEnd}}},
        SetKindCase{"ErasingTheUpperOfTwoLinksSplitsBothLowerRowsOff",
                    {{kCoil, kCoilJoined, kCoilJoined}, {kEnd}}, 0, 1, 8, 0,
                    {{kCoil}, {".----------O", kCoilJoined}, {kEnd}}},
        SetKindCase{"ErasingLinksOfTwoRowsGivesThreeCircuitsInOrder",
                    {{kCoil, "a---------+O", "A---------+O"}, {kEnd}}, 10, 2, 5, 0,
                    {{kCoil, "a---------+O"}, {"A----------O"}, {kEnd}}},
        SetKindCase{"ContactCodeOnTheBoxColumnIsRefused",
                    {{kCoil}, {kEnd}}, 11, 0, 0, 1, {{kCoil}, {kEnd}}},
        SetKindCase{"BoxCodeOnACellIsRefused",
                    {{kCoil}, {kEnd}}, 3, 0, 4, 1, {{kCoil}, {kEnd}}},
        SetKindCase{"OperandColumnIsRefused",
                    {{kCoil}, {kEnd}}, 12, 0, 8, 1, {{kCoil}, {kEnd}}},
        SetKindCase{"FrameIntoAnEmptyBox",
                    {{"A----------."}, {kEnd}}, 11, 0, 4, 0, {{"A----------S"}, {kEnd}}},
        SetKindCase{"EmptyingACounterTopSplitsOffItsResetRow",
                    {{kCoil, "A----------C", "A----------R"}, {kEnd}}, 11, 1, 8, 0,
                    {{kCoil}, {"A----------."}, {"A----------S"}, {kEnd}}},
        SetKindCase{"EmptyingTheResetPartKeepsTheRowsApart",
                    {{"A----------C", "A----------R"}, {kEnd}}, 11, 1, 8, 0,
                    {{"A----------S"}, {"A----------."}, {kEnd}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetCellKind, EmptyingABoxClearsEveryInstructionField)
{
    CLadderProgram p;
    Build(p, {{"A----------C", "A----------R"}, {kEnd}});
    ASSERT_EQ(p.SetCellKind(11, 0, 8), 0);
    const COutputBox* b = p.GetCircuit(0)->GetRow(0)->Box();
    EXPECT_EQ(b->State(), -1);
    EXPECT_EQ(b->SymbolKind(), COutputBox::kSymbolEmpty);
    EXPECT_EQ(b->CoilCode(), COutputBox::kCoilSpace);
    EXPECT_EQ(b->PairPosition(), COutputBox::kPairNone);
    EXPECT_EQ(b->Mnemonic(), "");
    const COutputBox* reset = p.GetCircuit(1)->GetRow(0)->Box();
    EXPECT_EQ(reset->PairPosition(), COutputBox::kPairNone);
    EXPECT_EQ(reset->Mnemonic(), "");
}

// With continueLinks set, rows inserted inside a circuit carry on the vertical links that crossed
// the insertion point; without it the circuit is cut there.
struct InsertLinesCase {
    const char* name;
    Picture before;
    std::int32_t line;
    std::int32_t count;
    bool continueLinks;
    Picture after;
};

class InsertLinesTest : public ::testing::TestWithParam<InsertLinesCase> {};

TEST_P(InsertLinesTest, InsertsRowsOrCircuits)
{
    const InsertLinesCase& k = GetParam();
    CLadderProgram p;
    // Build takes the circuits as drawn and does not split them, so a case may start from rows
    // that no link holds together, such as kCoil over kCoil.
    Build(p, k.before);
    p.InsertLines(k.line, k.count, k.continueLinks);
    EXPECT_EQ(Draw(p), k.after);
    ExpectWellFormed(p);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertLinesTest,
    ::testing::Values(
        InsertLinesCase{"PastTheEndAppendsOneCircuit", {{kCoil}, {kEnd}}, 2, 5, false,
                        {{kCoil}, {kEnd}, {kEmptyRow}}},
        InsertLinesCase{"AtRow0InsertsOneCircuitWhateverTheCount", {{kCoil}, {kCoil, kCoilJoined}, {kEnd}}, 1, 3,
                        false, {{kCoil}, {kEmptyRow}, {kCoil, kCoilJoined}, {kEnd}}},
        InsertLinesCase{"InsideWithoutContinuingSplits", {{kCoil, kCoilJoined, kCoilJoined}, {kEnd}}, 1, 2, false,
                        {{kCoil}, {kEmptyRow}, {kEmptyRow, kCoilJoined, kCoilJoined}, {kEnd}}},
        InsertLinesCase{"InsideWithoutContinuingAnUnjoinedRowBelow", {{kCoil, kCoil}, {kEnd}}, 1, 1, false,
                        {{kCoil}, {kEmptyRow}, {kCoil}, {kEnd}}},
        InsertLinesCase{"InsideContinuingKeepsOneCircuit", {{kCoil, kCoilJoined}, {kEnd}}, 1, 2, true,
                        {{kCoil, "|...........", "|...........", kCoilJoined}, {kEnd}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeleteLinesCase {
    const char* name;
    Picture before;
    std::int32_t line;
    std::int32_t count;
    Picture after;
};

class DeleteLinesTest : public ::testing::TestWithParam<DeleteLinesCase> {};

TEST_P(DeleteLinesTest, DeletesAcrossCircuits)
{
    const DeleteLinesCase& k = GetParam();
    CLadderProgram p;
    Build(p, k.before);
    p.DeleteLines(k.line, k.count);
    EXPECT_EQ(Draw(p), k.after);
    ExpectWellFormed(p);
}

const std::string kB = "B----------O";

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteLinesTest,
    ::testing::Values(
        DeleteLinesCase{"AllRowsOfACircuitDeleteIt", {{kCoil}, {kB, kCoilJoined}, {kEnd}}, 1, 2,
                        {{kCoil}, {kEnd}}},
        DeleteLinesCase{"MoreThanTheCircuitHasGoesOnIntoTheNext",
                        {{kCoil, kB}, {kCoil, kCoilJoined, kB}, {kEnd}}, 1, 3,
                        {{kCoil}, {kB}, {kEnd}}},
        DeleteLinesCase{"FromInsideACircuitOnIntoTheNext",
                        {{kCoil, kCoilJoined, kCoilJoined}, {kB, kB}, {kEnd}}, 1, 3,
                        {{kCoil}, {kB}, {kEnd}}},
        DeleteLinesCase{"Row0OfTheFirstCircuitLosesItsLinksUp", {{kB, kCoilJoined}, {kEnd}}, 0, 1,
                        {{kCoil}, {kEnd}}},
        DeleteLinesCase{"Row0OfALaterCircuitJoinedUpMerges", {{kB}, {kCoil, kCoilJoined}, {kEnd}}, 1, 1,
                        {{kB, kCoilJoined}, {kEnd}}},
        DeleteLinesCase{"AMiddleRowLeavesTheLowerRowsJoined", {{kCoil, kCoilJoined, kCoilJoined}, {kEnd}}, 1, 1,
                        {{kCoil, kCoilJoined}, {kEnd}}},
        DeleteLinesCase{"TheCounterRowResetsItsResetPart",
                        {{kCoil, "A----------C", "A----------R"}, {kEnd}}, 1, 1,
                        {{kCoil}, {"A----------S"}, {kEnd}}},
        // A program keeps its END: the deletion stops at the program end row.
        DeleteLinesCase{"EverythingLeavesTheEnd", {{kCoil}, {kB, kCoilJoined}, {kEnd}}, 0, 100, {{kEnd}}},
        DeleteLinesCase{"TheEndRowItself", {{kCoil}, {kEnd}}, 1, 1, {{kCoil}, {kEnd}}},
        // The END row left at row 0, joined upwards, goes into the circuit above.
        DeleteLinesCase{"RowsAboveTheEndInItsCircuit", {{kCoil}, {kB, "+----------E"}}, 1, 5,
                        {{kCoil, "+----------E"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// result is 1 when the cells were inserted and 0 when the call was refused, the reverse of
// SetCellKind, where 0 is success. A refused row is drawn unchanged.
struct CellsCase {
    const char* name;
    std::string row;
    std::int32_t col;
    std::int32_t count;
    bool lineFlag;
    int result;
    std::string after;
};

class InsertCellsTest : public ::testing::TestWithParam<CellsCase> {};

TEST_P(InsertCellsTest, PushesTrailingCellsOutOrRefuses)
{
    const CellsCase& k = GetParam();
    CLadderProgram p;
    Build(p, {{k.row}, {kEnd}});
    EXPECT_EQ(p.InsertCells(k.col, 0, k.count, k.lineFlag), k.result);
    EXPECT_EQ(Draw(p), (Picture{{k.after}, {kEnd}}));
    ExpectWellFormed(p);
}

// Cells move right and drop off after column 10, and contacts may not drop. In ABABABABA..O the
// contacts fill columns 0 to 8: inserting 2 moves the last one to column 10, but inserting 3 would
// put it on the box. With lineFlag the new cell is a line if the cell it pushes along does not
// conduct, and stays empty if that cell does, as with the B in column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertCellsTest,
    ::testing::Values(CellsCase{"ThreeIntoTwoFreeCellsIsRefused", "ABABABABA..O", 0, 3, false, 0, "ABABABABA..O"},
                      CellsCase{"TwoIntoTwoFreeCells", "ABABABABA..O", 0, 2, false, 1, "..ABABABABAO"},
                      CellsCase{"PlainLinesArePushedOut", "AB---------O", 2, 3, false, 1, "AB...------O"},
                      CellsCase{"LineFlagBeforeACellThatDoesNotConduct", "A........B.O", 1, 1, true, 1,
                                "A-........BO"},
                      CellsCase{"LineFlagBeforeAConductingCell", "AB--------.O", 1, 1, true, 1, "A.B--------O"},
                      CellsCase{"TheBoxColumnIsNoCellColumn", "A..........O", 11, 1, false, 0, "A..........O"},
                      CellsCase{"ANegativeColumn", "A..........O", -1, 1, false, 0, "A..........O"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InsertCells, ATrailingCellJoinedUpwardsIsNotPushedOut)
{
    CLadderProgram p;
    Build(p, {{kCoil, "AB--------+O"}, {kEnd}});
    // Row 1's only link up is the line in column 10. Pushing it out would cut the row off from row
    // 0, so the insertion is refused, although a plain line there could go.
    EXPECT_EQ(p.InsertCells(2, 1, 1, false), 0);
    EXPECT_EQ(Draw(p), (Picture{{kCoil, "AB--------+O"}, {kEnd}}));
}

TEST(InsertCells, ATrailingCellTheRowBelowJoinsIsNotPushedOut)
{
    // The last cell of the upper row is empty but carries the lower row's
    // link: a line put in its place would join A's path to B's coil.
    CLadderProgram p;
    const Picture before = {{"A---------.O", "B---------+O"}, {kEnd}};
    Build(p, before);
    EXPECT_EQ(p.InsertCells(10, 0, 1, true), 0);
    EXPECT_EQ(Draw(p), before);
    // The same column 10 cell blocks an insertion further left, since everything from column 1 on
    // would move right by one.
    EXPECT_EQ(p.InsertCells(1, 0, 1, false), 0);
    EXPECT_EQ(Draw(p), before);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->GetCell(10)->LinkDown(), 0);
}

TEST(InsertColumn, IsRefusedWholeWhenOneRowHasNoRoom)
{
    CLadderProgram p;
    Build(p, {{"A---------.O", "aBABABABABAO"}, {kEnd}});
    // Row 0 could give up its empty column 10, but row 1 has contacts in all eleven columns. Room
    // must be settled for both rows before either changes, or row 0 would be left shifted when row
    // 1 refuses.
    EXPECT_EQ(p.InsertColumn(1, 1, 1, false), 0);
    EXPECT_EQ(Draw(p), (Picture{{"A---------.O", "aBABABABABAO"}, {kEnd}}));
}

TEST(InsertColumn, InsertsIntoEveryRowOfTheCircuit)
{
    CLadderProgram p;
    Build(p, {{kB}, {"A---------.O", "aBABABABA..O"}, {kEnd}});
    EXPECT_EQ(p.InsertColumn(1, 2, 2, false), 1);
    EXPECT_EQ(Draw(p), (Picture{{kB}, {"A..--------O", "a..BABABABAO"}, {kEnd}}));
    ExpectWellFormed(p);
}

TEST(DeleteCells, PadsBackWithLinesWhenTheBoxHoldsAnInstruction)
{
    CLadderProgram p;
    Build(p, {{"AB-------..O", "AB.........."}, {kEnd}});
    // The cells to the right close up and the gap at column 10 is filled. Before a coil, the empty
    // cells already at the end become lines too; before an empty box they stay empty even with the
    // flag set.
    p.DeleteCells(0, 0, 1, true);
    p.DeleteCells(0, 1, 1, true);
    EXPECT_EQ(Draw(p), (Picture{{"B----------O"}, {"B..........."}, {kEnd}}));
    p.DeleteCells(0, 0, 1, false);
    EXPECT_EQ(Draw(p)[0], (testing::Circuit{"----------.O"}));
    ExpectWellFormed(p);
}

TEST(DeleteCells, AtTheBoxColumnEmptiesTheBox)
{
    CLadderProgram p;
    Build(p, {{kCoil}, {kEnd}});
    p.DeleteCells(11, 0, 1, false);
    EXPECT_EQ(Draw(p), (Picture{{"A----------."}, {kEnd}}));
}

TEST(DeleteCells, DeletingTheOnlyLinkSplits)
{
    CLadderProgram p;
    Build(p, {{kCoil, "-a---------O"}, {kEnd}});
    p.DeleteCells(1, 1, 1, true);
    EXPECT_EQ(Draw(p), (Picture{{kCoil}, {"-----------O"}, {kEnd}}));
    ExpectWellFormed(p);
}

TEST(DeleteColumn, DeletesInEveryRowAndSplits)
{
    CLadderProgram p;
    Build(p, {{kCoil, kCoilJoined, kCoilJoined}, {kEnd}});
    p.DeleteColumn(0, 1, 1, true);
    EXPECT_EQ(Draw(p), (Picture{{"-----------O"}, {"-----------O"}, {"-----------O"}, {kEnd}}));
    ExpectWellFormed(p);
}

TEST(CellQueries, AddressInputCellCountAndPadding)
{
    CLadderProgram p;
    Build(p, {{"A-|.......BO", "A.........B."}, {kEnd}});
    // An address can go on a contact or on a box with a coil, but not on a line, a vertical line,
    // an empty box, or a position past the box or the last line.
    EXPECT_TRUE(p.CanInputAddress(0, 0));
    EXPECT_TRUE(p.CanInputAddress(10, 0));
    EXPECT_FALSE(p.CanInputAddress(1, 0));
    EXPECT_FALSE(p.CanInputAddress(2, 0));
    EXPECT_TRUE(p.CanInputAddress(11, 0));
    EXPECT_FALSE(p.CanInputAddress(11, 1));
    EXPECT_FALSE(p.CanInputAddress(12, 0));
    EXPECT_FALSE(p.CanInputAddress(0, 9));
    EXPECT_EQ(p.GetCellCount(1), 11);
    EXPECT_EQ(p.GetCellCount(9), 0);

    Build(p, {{"A.....B....O", "A.........B."}, {kEnd}});
    // Only empty cells after the last filled one become lines, so the gap between A and B stays
    // open. Row 1 has a contact in column 10 and nothing to pad. The rows stay one circuit
    // although no link joins them, since padding does not re-form circuits.
    p.PadLine(0);
    p.PadLine(1);
    EXPECT_EQ(Draw(p), (Picture{{"A.....B----O", "A.........B."}, {kEnd}}));
}

TEST(CellQueries, AddressTextsOfACellAndOfABox)
{
    auto p = sketch::Build({{"X000 - - /R010 | T005 10"}});
    CLadderFacade facade;
    facade.Attach(p.get());
    CAddressTokenList list;
    EXPECT_EQ(facade.GetAddressTexts(3, 0, list, 0), 4);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Text(), "R010");
    EXPECT_EQ(list[0]->Kind(), CAddressToken::kInstruction);
    // Texts are added to the list, not put in place of the old ones: the box brings T005 and 10,
    // so the size goes from 1 to 3.
    EXPECT_EQ(facade.GetAddressTexts(11, 0, list, 0), 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->Text(), "T005");
    EXPECT_EQ(list[2]->Kind(), CAddressToken::kDecimal);
    EXPECT_EQ(facade.GetAddressTexts(0, 7, list, 0), 0);
    EXPECT_EQ(list.size(), 3u);
}

} // namespace
} // namespace korveld::ladder
