// Finding the first and last line of a task's part of a program.
#include "LadderSketch.h"

#include "ladder/TaskBlockLookup.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

TEST(TaskBlockLookup, FindsTheTaskByItsFiveDigitNumber)
{
    // Tasks 30 and 300 come first, and a plain constant 3 elsewhere.
    auto p = sketch::Build({{"- | FL075 30"},
                            {"X000 | Y000"},
                            {"- | FL080 30"},
                            {"- | FL075 31"},
                            {"X001 | FL001 D003 3", "^X002 | FL000 D001 D003"},
                            {"- | FL080 31"},
                            {"- | FL075 3"},
                            {"X003 | Y002"},
                            {"- | FL080 3"}});
    // Task 300 is beyond what the editor takes, but an image read from a
    // controller can hold it.
    for (std::int32_t c : {3, 5}) {
        COperand* op = p->GetCircuit(c)->GetRow(0)->Box()->Operands().Operand(0);
        op->SetValue(300);
        op->SetDisplayText(0, " 00300");
        op->SetDisplayText(1, "012CH");
    }
    std::int32_t line = -7;
    EXPECT_NE(FindTaskStart(*p, 3, line), 0);
    EXPECT_EQ(line, 7);
    EXPECT_NE(FindTaskEnd(*p, 3, line), 0);
    EXPECT_EQ(line, 9);
    EXPECT_NE(FindTaskStart(*p, 300, line), 0);
    EXPECT_EQ(line, 3);
    EXPECT_NE(FindTaskStart(*p, 30, line), 0);
    EXPECT_EQ(line, 0);
    EXPECT_NE(FindFunctionByOperand(*p, "F?001", 3, line), 0);
    EXPECT_EQ(line, 4);
    // D003 is a register, not the number 3.
    EXPECT_EQ(FindFunctionByOperand(*p, "F?000", 3, line), 0);

    // A task without its end, and a task that is not there: the line stays.
    line = -7;
    EXPECT_EQ(FindTaskStart(*p, 5, line), 0);
    EXPECT_EQ(FindTaskEnd(*p, 31, line), 0);
    EXPECT_EQ(line, -7);
}

} // namespace
} // namespace korveld::ladder
