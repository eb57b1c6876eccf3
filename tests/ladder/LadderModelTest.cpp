/*
 * Checks the model level by level: how a row is filled and padded, what each symbol code does to a
 * cell, how circuits are numbered, and how the three parts of a multi-row box affect each other.
 * RowFixture works on a circuit that is not added to its program, while MultiRowFixture builds its
 * circuit inside one, with the boxes already linked when a test starts. The last tests cover the
 * usage counters and the header tables, where an index out of range must be refused.
 */
#include "ladder/CLadderProgram.h"
#include "ladder/FormatCircuitNumber.h"

#include "LadderFixtures.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

using testing::BoxSpec;
using testing::MakeRow;

struct RowFixture : ::testing::Test {
    CLadderProgram program;
    std::unique_ptr<CLadderCircuit> circuit = program.MakeCircuit();
};

TEST_F(RowFixture, InitialisedRowsByBoxKind)
{
    // state and horizontal are -1 where there is nothing and 0 for an instruction or a conducting
    // cell, so the SPACE and END rows conduct from column 0 to the box.
    struct Case {
        int boxKind;
        std::int32_t state;
        std::uint32_t coil;
        std::uint32_t symbol;
        std::uint32_t cellKind;
        std::int32_t horizontal;
    } cases[] = {
        {CLadderRow::kBoxEmpty, -1, COutputBox::kCoilSpace, COutputBox::kSymbolEmpty, CContactCell::kEmpty, -1},
        {CLadderRow::kBoxSpace, 0, COutputBox::kCoilSpace, COutputBox::kSymbolInstruction, CContactCell::kLine, 0},
        {CLadderRow::kBoxPend, 0, COutputBox::kCoilPend, COutputBox::kSymbolInstruction, CContactCell::kLine, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxKind);
        auto row = circuit->MakeRow();
        row->Initialise(CLadderRow::kWidth, c.boxKind);
        // Fatal, because the loop below reads cells 0 to 10 without checking them.
        ASSERT_EQ(row->GetCellCount(), 11u);
        EXPECT_EQ(row->Box()->State(), c.state);
        EXPECT_EQ(row->Box()->CoilCode(), c.coil);
        EXPECT_EQ(row->Box()->SymbolKind(), c.symbol);
        EXPECT_EQ(row->Box()->PairPosition(), COutputBox::kPairNone);
        for (std::size_t i = 0; i < 11; ++i) {
            EXPECT_EQ(row->GetCell(i)->Kind(), c.cellKind);
            EXPECT_EQ(row->GetCell(i)->HorizontalState(), c.horizontal);
            EXPECT_EQ(row->GetCell(i)->LinkUp(), -1);
        }
        EXPECT_EQ(row->Box()->Operands().SlotCount(), 3u);
        EXPECT_EQ(row->Box()->Operands().SymbolCount(), 2u);
    }
    auto end = circuit->MakeRow();
    end->Initialise(11, CLadderRow::kBoxPend);
    EXPECT_EQ(end->Box()->Mnemonic(), "END");
}

TEST_F(RowFixture, PadToWidthTurnsTrailingEmptyCellsIntoLinesBeforeTheInstruction)
{
    auto row = circuit->MakeRow();
    // An open contact, a line and two empty cells. Padding to 11 turns cells 2 and 3 into lines
    // and adds seven more, so only column 0 is not a line.
    for (int symbol : {0, 5, 8, 8}) {
        auto cell = row->MakeCell();
        cell.SetSymbol(symbol);
        row->AddCell(std::move(cell));
    }
    auto box = row->MakeBox();
    // State 0 is the only thing set here, with no coil or mnemonic, and it is enough for padding
    // to use lines.
    box->SetState(0);
    row->SetBox(std::move(box));
    row->PadToWidth(11, true);
    ASSERT_EQ(row->GetCellCount(), 11u);
    EXPECT_EQ(row->GetCell(0)->Kind(), CContactCell::kOpenContact);
    for (std::size_t i = 1; i < 11; ++i)
        EXPECT_EQ(row->GetCell(i)->Kind(), CContactCell::kLine) << i;

    // An empty box fills with empty cells; a full row gains nothing.
    auto plain = circuit->MakeRow();
    plain->SetBox(plain->MakeBox());
    plain->PadToWidth(3, true);
    EXPECT_EQ(plain->GetCell(2)->Kind(), CContactCell::kEmpty);
    plain->PadToWidth(2, true);
    EXPECT_EQ(plain->GetCellCount(), 3u);
}

TEST(ContactCell, SymbolTable)
{
    CLadderProgram p;
    struct Case {
        int code;
        int result;
        std::uint32_t kind;
        std::int32_t horizontal, linkUp;
    } cases[] = {
        {0, 0, 2, 0, -1}, {1, 0, 3, 0, -1}, {2, 0, 2, 0, 0},  {3, 0, 3, 0, 0},  {5, 0, 4, 0, -1},
        {6, 0, 4, 0, 0},  {7, 0, 5, -1, 0}, {8, 0, 5, -1, -1}, {4, 1, 2, 0, -1}, {9, 1, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Two one-cell rows: the cell and the one above it.
        auto circuit = p.MakeCircuit();
        for (int r = 0; r < 2; ++r) {
            auto row = circuit->MakeRow();
            row->AddCell(row->MakeCell());
            circuit->AddRow(std::move(row));
        }
        CContactCell& above = *circuit->GetRow(0)->GetCell(0);
        CContactCell& cell = *circuit->GetRow(1)->GetCell(0);
        // Each case starts from an open contact with text and code, so the refused codes 4 and 9
        // must still show kind 2, no link and the old text.
        cell.SetSymbol(0);
        cell.SetOperandText("X001");
        cell.SetContactCode(0);
        EXPECT_EQ(cell.SetSymbol(c.code), c.result);
        EXPECT_EQ(cell.Kind(), c.kind);
        EXPECT_EQ(cell.HorizontalState(), c.horizontal);
        EXPECT_EQ(cell.LinkUp(), c.linkUp);
        // Only the lower cell was given a symbol, yet the cell above has to follow, since both
        // hold the same link.
        EXPECT_EQ(above.LinkDown(), cell.LinkUp());
        bool cleared = c.kind == CContactCell::kLine || c.kind == CContactCell::kEmpty;
        EXPECT_EQ(cell.OperandText().empty(), cleared);
        EXPECT_EQ(cell.ContactCode(), cleared ? CContactCell::kNoDeviceCode : 0u);
    }
}

TEST(Circuit, NumberTextsAndLookups)
{
    EXPECT_EQ(FormatCircuitNumber(7), "00007");
    EXPECT_EQ(FormatCircuitNumber(12345), "12345");
    EXPECT_EQ(FormatCircuitNumber(0), "00000");
    EXPECT_EQ(FormatCircuitNumber(123456), "123456"); // five places at least, never cut
    EXPECT_EQ(FormatCircuitNumber(-1), "NEW");

    CLadderProgram p;
    p.NewProgram(0);
    EXPECT_EQ(p.GetCircuit(-1), nullptr);
    EXPECT_EQ(p.GetCircuit(p.GetCircuitCount()), nullptr);
    auto fresh = p.MakeCircuit();
    EXPECT_EQ(fresh->Label(), "NEW");
    EXPECT_EQ(fresh->SetNumber(4), -1);
    EXPECT_EQ(fresh->Label(), "00004");
    fresh->ClearNumber();
    // A cleared number shows five blanks, unlike the NEW of a circuit that has not been numbered.
    EXPECT_EQ(fresh->Label(), "     ");
}

TEST(Circuit, FindCircuitNumber)
{
    // The circuit's own number wins, then an earlier one, then a later one. In 3, -1, 9 index 1
    // gives 3, not 9; in -1, -1, 5 nothing earlier is numbered, so it gives 5. With no number at
    // all the result is -1.
    struct Case {
        std::vector<std::int32_t> numbers;
        std::int32_t index;
        std::int32_t expected;
    } cases[] = {
        {{3, -1, 9}, 1, 3},
        {{-1, 0, 1}, 0, 0},
        {{-1}, 0, -1},
        {{-1, -1, 5}, 1, 5},
        {{2, 7}, 1, 7},
    };
    for (const Case& c : cases) {
        CLadderProgram p;
        for (std::int32_t n : c.numbers) {
            auto circuit = p.MakeCircuit();
            circuit->MakeSingleRow(false);
            p.AddCircuit(std::move(circuit));
            p.SetCircuitNumber(p.GetCircuitCount() - 1, n);
        }
        EXPECT_EQ(p.FindCircuitNumber(c.index), c.expected);
    }
}

// SD (top), SS (middle), SR (bottom) over three rows.
struct MultiRowFixture : ::testing::Test {
    CLadderProgram program;
    CLadderCircuit* circuit = nullptr;
    void SetUp() override
    {
        circuit = &testing::AddCircuit(program, [](CLadderCircuit& c) {
            c.AddRow(MakeRow(c, {{0, "X000", 0, {0, 0}}}, BoxSpec{"SD003", 7, COutputBox::kPairTop}));
            c.AddRow(MakeRow(c, {{0, "X001", 0, {0, 1}}},
                             BoxSpec{"SS003", COutputBox::kCoilSs, COutputBox::kPairMiddle, {3}}));
            c.AddRow(MakeRow(c, {{0, "X002", 0, {0, 2}}}, BoxSpec{"SR003", 9, COutputBox::kPairBottom, {3}}));
        });
    }
    COutputBox* Box(std::size_t r) { return circuit->GetRow(r)->Box(); }
};

TEST_F(MultiRowFixture, SsPartHandsItsDataToTheTopPart)
{
    // Adding the rows is enough for the top box to take the mnemonic and words of the SS row. Its
    // own coil code 7 stays, so it is still the SD part.
    EXPECT_EQ(Box(0)->Mnemonic(), "SS003");
    EXPECT_EQ(Box(0)->Words(), (CodeWords{3}));
    EXPECT_EQ(Box(0)->CoilCode(), 7u);
}

TEST_F(MultiRowFixture, PartsAboveAndBelow)
{
    EXPECT_FALSE(Box(0)->HasPartAbove());
    EXPECT_TRUE(Box(0)->HasPartBelow());
    EXPECT_TRUE(Box(1)->HasPartAbove());
    EXPECT_TRUE(Box(1)->HasPartBelow());
    EXPECT_TRUE(Box(2)->HasPartAbove());
    EXPECT_FALSE(Box(2)->HasPartBelow());
    // No cell of row 2 is joined upwards; its box, as the bottom part, is what ties it to the row
    // above.
    EXPECT_TRUE(circuit->GetRow(2)->ContinuesUpwards(false));
    EXPECT_FALSE(circuit->GetRow(0)->ContinuesUpwards(true));
}

TEST_F(MultiRowFixture, ReplacingTheMiddlePartResetsTheOthers)
{
    CLadderRow* middle = circuit->GetRow(1);
    // The new box is empty, so the two outer parts no longer belong to a whole instruction and
    // both fall back to SPACE with their data cleared. The new box must still be linked to its
    // neighbours.
    middle->SetBox(middle->MakeBox());
    for (std::size_t r : {0u, 2u}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Box(r)->PairPosition(), COutputBox::kPairNone);
        EXPECT_EQ(Box(r)->CoilCode(), COutputBox::kCoilSpace);
        EXPECT_EQ(Box(r)->Mnemonic(), "");
        EXPECT_TRUE(Box(r)->Words().Empty());
    }
    EXPECT_EQ(Box(1)->Above(), Box(0));
    EXPECT_EQ(Box(0)->Below(), Box(1));
}

TEST(Circuit, ContinuationTest)
{
    // Rows with empty boxes are passed over and the first coil decides: an empty box above
    // kCoilExCr continues, but coil 0 in row 0 gives false although kCoilCr follows.
    struct Case {
        std::vector<std::uint32_t> coils; // per row; SPACE rows have an empty box
        bool continues;
    } cases[] = {
        {{COutputBox::kCoilCr}, true},
        {{COutputBox::kCoilSpace, COutputBox::kCoilExCr}, true},
        {{COutputBox::kCoilSpace, COutputBox::kCoilSpace}, false},
        {{0, COutputBox::kCoilCr}, false},
    };
    for (const Case& c : cases) {
        CLadderProgram p;
        auto circuit = p.MakeCircuit();
        for (std::uint32_t coil : c.coils)
            circuit->AddRow(MakeRow(*circuit, {}, coil == COutputBox::kCoilSpace ? BoxSpec{} : BoxSpec{"Y", coil}));
        EXPECT_EQ(circuit->ContinuesPrevious(), c.continues);
    }
}

TEST(UsageCounters, CountAndQuery)
{
    CUsageCounterTable t;
    EXPECT_EQ(t.Count(5, 1), 1);
    EXPECT_EQ(t.Count(128, 0), 0);
    EXPECT_EQ(t.Count(-1, 1), 0);
    // The query has three answers: 1 for the counted 5, 0 for 6, which is in the table but was not
    // counted, and -1 for 128, which lies outside it.
    EXPECT_EQ(t.IsUsedByOutput(5), 1);
    EXPECT_EQ(t.IsUsedByOutput(6), 0);
    EXPECT_EQ(t.IsUsedByOutput(128), -1);
}

TEST(HeaderValues, LayoutAndBoundedTables)
{
    CLadderProgram p;
    const CHeaderValues& h = p.HeaderValues();
    ASSERT_EQ(h.Count(), 18u);
    EXPECT_EQ(p.GetHeaderSize(), 5376u);
    EXPECT_EQ(h.At(15).bytes, std::vector<std::uint8_t>(128, 0xFF));
    EXPECT_EQ(h.At(0).bytes, std::vector<std::uint8_t>(2048, 0));

    // Tables indexed by program operands refuse anything past their field.
    CHeaderValues& w = p.HeaderValues();
    // Words are stored low byte first: word 255 starts at byte 2 * 255 = 510, which then holds
    // 0x34. Index 256 is the first one refused.
    EXPECT_TRUE(w.SetWord(4, 255, 0x1234));
    EXPECT_EQ(w.GetWord(4, 255), 0x1234);
    EXPECT_EQ(w.At(4).bytes[510], 0x34);
    EXPECT_FALSE(w.SetWord(4, 256, 1));
    EXPECT_FALSE(w.SetWord(6, 136, 1));
    EXPECT_FALSE(w.SetWord(1, 0, 1)); // a text field has no words
    EXPECT_FALSE(w.SetByte(99, 0, 1));
    // The refused write to field 6 must not have spilled into field 7.
    EXPECT_EQ(w.At(7).bytes[0], 0);

    p.NewProgram(0);
    EXPECT_EQ(p.GetMaxImageSize(), 5376u + 2 * 54);
}

} // namespace
} // namespace korveld::ladder
