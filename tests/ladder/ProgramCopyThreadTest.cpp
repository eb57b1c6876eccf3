// The undo copy of a large program, whose circuits are copied on several
// threads: the copy must be the same whole, in order, bound to the copy.
#include "ladder/CLadderProgram.h"

#include "LadderFixtures.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace korveld::ladder {
namespace {

TEST(ProgramCopyThreads, LargeUndoCopyKeepsEveryCircuitInOrderWithItsFields)
{
    CLadderProgram source;
    testing::BuildFixtureProgram(source);
    CLadderProgram block;
    block.CopyForUndo(source);
    // Far more lines than one copying thread takes, in circuits of different heights.
    while (source.GetLineCount() < 20000)
        source.CopyCircuitsFrom(block, 0, block.GetCircuitCount() - 1, source.GetCircuitCount() - 1);
    source.Renumber();
    const std::int32_t n = source.GetCircuitCount();
    // Marks spread over the program, so every copying range carries some.
    for (std::int32_t i = 0; i < n; i += 97) {
        CContactCell* cell = source.GetCircuit(i)->GetRow(0)->GetCell(0);
        cell->SetMonitor(static_cast<std::uint16_t>(i), i % 8);
        cell->SetBuild(static_cast<std::uint32_t>(i % 13), CodeWords{static_cast<std::uint16_t>(i), 1});
        source.GetCircuit(i)->SetComment("circuit " + std::to_string(i));
    }

    source.AddComment("X000", "first input");
    source.AddComment("Y010", "lamp");
    source.SetHeaderText1("LARGE PROGRAM");

    auto copy = std::make_unique<CLadderProgram>();
    copy->CopyForUndo(source);
    // Copied beside the circuits.
    ASSERT_EQ(copy->GetCommentCount(), source.GetCommentCount());
    for (std::int32_t i = 0; i < source.GetCommentCount(); ++i) {
        EXPECT_EQ(copy->GetCommentAt(i)->deviceText, source.GetCommentAt(i)->deviceText) << i;
        EXPECT_EQ(copy->GetCommentAt(i)->comment, source.GetCommentAt(i)->comment) << i;
    }
    EXPECT_EQ(copy->GetHeaderText1(), "LARGE PROGRAM");
    EXPECT_EQ(copy->UsageCounters(), source.UsageCounters());
    testing::ExpectConsistent(*copy);
    LadderPosition pos{0, 0};
    EXPECT_EQ(copy->Compare(source, pos), CLadderProgram::kSame);
    ASSERT_EQ(copy->GetCircuitCount(), n);
    ASSERT_EQ(copy->GetLineCount(), source.GetLineCount());
    for (std::int32_t i = 0; i < n; ++i) {
        const CLadderCircuit& a = *copy->GetCircuit(i);
        const CLadderCircuit& b = *source.GetCircuit(i);
        ASSERT_EQ(a.Label(), b.Label()) << i;
        ASSERT_EQ(a.Comment(), b.Comment()) << i;
        ASSERT_EQ(a.GetRowCount(), b.GetRowCount()) << i;
        const CContactCell& ca = *a.GetRow(0)->GetCell(0);
        const CContactCell& cb = *b.GetRow(0)->GetCell(0);
        ASSERT_EQ(ca.MonitorAddress(), cb.MonitorAddress()) << i;
        ASSERT_EQ(ca.MonitorBit(), cb.MonitorBit()) << i;
        ASSERT_EQ(ca.BuildCode(), cb.BuildCode()) << i;
        ASSERT_EQ(ca.BuildWords(), cb.BuildWords()) << i;
        ASSERT_EQ(ca.Context().refs, copy->Context().refs) << i;
        ASSERT_EQ(a.GetRow(0)->Box()->Context().refs, copy->Context().refs) << i;
    }

    // The copy stands on its own.
    source.DeleteCircuits(0, n / 2);
    testing::ExpectConsistent(*copy);
    EXPECT_EQ(copy->GetCircuit(0)->GetRow(0)->GetCell(0)->OperandText(), "X000");
}

} // namespace
} // namespace korveld::ladder
