#include "ladder/CLadderProgram.h"

#include "LadderFixtures.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

using testing::BoxSpec;
using testing::MakeRow;

TEST(ProgramCopy, UndoCopyIsFullAndIndependent)
{
    CLadderProgram source;
    testing::BuildFixtureProgram(source);
    source.SetOnline(1);
    // Monitor and build state are set because the undo copy must carry them, unlike CopyFrom
    // below.
    CContactCell* cell = source.GetCircuit(0)->GetRow(0)->GetCell(1);
    cell->SetMonitor(0x1234, 5);
    cell->SetBuild(7, CodeWords{1, 2});
    // One counted use gives the counter comparison below something to find.
    source.UsageCounters().Count(9, 1);

    auto copy = std::make_unique<CLadderProgram>();
    copy->CopyForUndo(source);
    testing::ExpectConsistent(*copy);
    LadderPosition pos{0, 0};
    // Compare alone is not enough here: it passes over display texts, circuit numbers and monitor
    // state, as later cases show, so those fields and the headers are checked one by one.
    EXPECT_EQ(copy->Compare(source, pos), CLadderProgram::kSame);
    EXPECT_EQ(copy->GetOnline(), 1u);
    EXPECT_EQ(copy->GetHeaderText1(), "TITLE ONE");
    EXPECT_EQ(copy->GetHeaderText2(), "TITLE TWO");
    EXPECT_TRUE(copy->HeaderValues() == source.HeaderValues());
    EXPECT_TRUE(copy->UsageCounters() == source.UsageCounters());
    // The fixture adds X000 twice, and the repeated entry is kept: 2 devices, 3 comments.
    EXPECT_EQ(copy->GetCommentCount(), 3);
    for (std::int32_t i = 0; i < source.GetCircuitCount(); ++i) {
        EXPECT_EQ(copy->GetCircuitLabel(i), source.GetCircuitLabel(i));
        std::string a, b;
        copy->GetCircuitComment(a, i);
        source.GetCircuitComment(b, i);
        EXPECT_EQ(a, b);
    }
    const CContactCell* copied = copy->GetCircuit(0)->GetRow(0)->GetCell(1);
    EXPECT_EQ(copied->MonitorAddress(), 0x1234);
    EXPECT_EQ(copied->MonitorBit(), 5);
    EXPECT_EQ(copied->BuildCode(), 7u);
    EXPECT_EQ(copied->BuildWords(), (CodeWords{1, 2}));
    // Children of the copy are bound to the copy, not to the source.
    EXPECT_EQ(copied->Context().refs, copy->Context().refs);
    EXPECT_EQ(copy->GetCircuit(3)->GetRow(0)->Box()->Operands().Operand(1)->Context().refs, copy->Context().refs);
    // Three operands in use plus two spare slots; the copy must keep the spare ones too.
    EXPECT_EQ(copy->GetCircuit(3)->GetRow(0)->Box()->Operands().SlotCount(), 5u);

    // Destroying the copy first would show up in the source if the two shared cells or references.
    copy.reset();
    EXPECT_EQ(source.GetCircuit(0)->GetRow(0)->GetCell(0)->OperandText(), "X000");
    testing::ExpectConsistent(source);
}

TEST(ProgramCopy, CopyFromNormalisesAndKeepsTheSourceIntact)
{
    CLadderProgram source;
    testing::BuildFixtureProgram(source);
    source.UsageCounters().Count(3, 0);
    CContactCell* cell = source.GetCircuit(0)->GetRow(0)->GetCell(0);
    cell->SetMonitor(0x10, 1);
    // Non-consecutive numbers come back in order.
    source.SetCircuitNumber(1, 40);

    auto copy = std::make_unique<CLadderProgram>();
    copy->CopyFrom(source);
    // The loop and the index of the last circuit rely on this count, so a mismatch ends the test.
    ASSERT_EQ(copy->GetCircuitCount(), source.GetCircuitCount());
    for (std::int32_t i = 0; i < copy->GetCircuitCount(); ++i)
        EXPECT_EQ(copy->GetCircuitNumber(i), i);
    EXPECT_EQ(copy->GetCircuit(copy->GetCircuitCount() - 1)->GetRow(0)->Box()->CoilCode(), COutputBox::kCoilPend);
    testing::ExpectConsistent(*copy);
    LadderPosition pos{0, 0};
    EXPECT_EQ(copy->Compare(source, pos), CLadderProgram::kSame);
    // The size is checked apart because std::equal runs over the copy's length only, so a
    // shortened copy could still match.
    EXPECT_EQ(copy->HeaderValues().Raw(7).size(), 256u);
    EXPECT_TRUE(std::equal(copy->HeaderValues().Raw(7).begin(), copy->HeaderValues().Raw(7).end(),
                           source.HeaderValues().Raw(7).begin()));
    EXPECT_TRUE(copy->UsageCounters() == source.UsageCounters());
    // Circuit copies take no monitor or build state.
    EXPECT_EQ(copy->GetCircuit(0)->GetRow(0)->GetCell(0)->MonitorBit(), -1);
    std::string comment;
    copy->GetCircuitComment(comment, 0);
    EXPECT_EQ(comment, "start circuit");

    copy.reset();
    // Renumbering happened in the copy alone; the source still has its 40.
    EXPECT_EQ(source.GetCircuitNumber(1), 40);
    EXPECT_EQ(source.GetCommentCount(), 3);
    EXPECT_EQ(source.UsageCounters().Get(3, 0), 1u);
    testing::ExpectConsistent(source);
}

TEST(ProgramCopy, CopyCircuitsFromInsertsUnnumberedCopies)
{
    CLadderProgram source, dest;
    testing::BuildFixtureProgram(source);
    dest.NewProgram(0);
    // Circuits 1 to 2, both included, go in at index 1. The new program's 2 circuits become 4, and
    // the rows of the inserted ones are 2 and 3, as in the fixture.
    dest.CopyCircuitsFrom(source, 1, 2, 1);
    ASSERT_EQ(dest.GetCircuitCount(), 4);
    EXPECT_EQ(dest.GetCircuitLabel(1), "NEW");
    EXPECT_EQ(dest.GetCircuitNumber(2), -1);
    EXPECT_EQ(dest.GetCircuitRowCount(1), 2);
    EXPECT_EQ(dest.GetCircuitRowCount(2), 3);
    testing::ExpectConsistent(dest);
    // Counts past the source's end are cut; a program may copy its own circuits.
    dest.CopyCircuitsFrom(dest, 2, 10, 99);
    // Of the range 2 to 10 only circuits 2 and 3 exist, so 4 grows to 6. The insert index 99 is
    // past the end as well and is accepted.
    EXPECT_EQ(dest.GetCircuitCount(), 6);
    testing::ExpectConsistent(dest);
}

// Compare: one change to a copy of the fixture, and where it shows.
TEST(ProgramCompare, CodesAndPositions)
{
    struct Case {
        const char* what;
        void (*change)(CLadderProgram&);
        // Compare reads its start from the position it later writes to. A change at column 0 goes
        // unseen when the start is column 1 of that line.
        LadderPosition start;
        // 0 is the same, 2 a contact cell or link, 3 the output box, 4 an operand, 5 a differing
        // number of rows or circuits.
        int status;
        LadderPosition at;
    } cases[] = {
        {"nothing", [](CLadderProgram&) {}, {0, 0}, 0, {0, 0}},
        {"contact code", [](CLadderProgram& p) { p.GetCircuit(0)->GetRow(1)->GetCell(0)->SetContactCode(1); },
         {0, 0}, 2, {0, 1}},
        {"link up", [](CLadderProgram& p) { p.GetCircuit(0)->GetRow(1)->GetCell(1)->SetLinkUp(-1); }, {0, 0}, 2,
         {1, 0}},
        {"box words", [](CLadderProgram& p) { p.GetCircuit(1)->GetRow(1)->Box()->Words().Set(2, 6); }, {0, 0}, 3,
         {11, 3}},
        {"second operand", [](CLadderProgram& p) { p.GetCircuit(3)->GetRow(0)->Box()->Operands().Operand(1)->SetValue(6); },
         {0, 0}, 4, {13, 7}},
        {"operand words", [](CLadderProgram& p) { p.GetCircuit(3)->GetRow(0)->Box()->Operands().Operand(2)->Words().Set(0, 1); },
         {0, 0}, 4, {14, 7}},
        {"operand text only", [](CLadderProgram& p) { p.GetCircuit(3)->GetRow(0)->Box()->Operands().Operand(0)->SetDisplayText(0, "X"); },
         {0, 0}, 0, {0, 0}},
        {"before the start", [](CLadderProgram& p) { p.GetCircuit(0)->GetRow(0)->GetCell(0)->SetContactCode(5); },
         {1, 0}, 0, {1, 0}},
        {"extra row", [](CLadderProgram& p) { p.GetCircuit(0)->AddRow(MakeRow(*p.GetCircuit(0), {})); }, {0, 0}, 5,
         {0, 2}},
        {"extra circuit", [](CLadderProgram& p) { p.AddCircuit(p.MakeCircuit()); }, {0, 0}, 5, {0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLadderProgram a, b;
        testing::BuildFixtureProgram(a);
        testing::BuildFixtureProgram(b);
        c.change(b);
        LadderPosition pos = c.start;
        EXPECT_EQ(a.Compare(b, pos), c.status);
        EXPECT_EQ(pos, c.at);
    }
}

TEST(ProgramCompare, ExtraCircuitOnThisSideIsReportedOnItsFirstLine)
{
    CLadderProgram shorter, longer;
    testing::BuildFixtureProgram(shorter);
    testing::BuildFixtureProgram(longer);
    auto extra = longer.MakeCircuit();
    extra->AddRow(MakeRow(*extra, {}));
    longer.AddCircuit(std::move(extra));
    LadderPosition pos{0, 0};
    EXPECT_EQ(longer.Compare(shorter, pos), 5);
    EXPECT_EQ(pos, (LadderPosition{0, 9}));
    // The position still holds the last result and would otherwise serve as the start of the next
    // comparison.
    pos = {0, 0};
    EXPECT_EQ(shorter.Compare(shorter, pos), 0);
}

} // namespace
} // namespace korveld::ladder
