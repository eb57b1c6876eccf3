/*
 * Runs the program check on ladder programs and pins the status and position it reports for size,
 * structure, unresolved addresses and out-of-range operands. Programs are assembled cell by cell
 * when the exact number of code words matters, and otherwise built from text sketches. Two tests
 * then change a sketched program through its rows and cells before checking it.
 */
#include "ladder/CProgramChecks.h"

#include "LadderSketch.h"
#include "ladder/COperandList.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

// One circuit: `contacts` contacts X000 in series driving Y000, which the
// image holds as contacts + 1 code words.
void AddSeriesCircuit(CLadderProgram& program, int contacts)
{
    auto circuit = program.MakeCircuit();
    auto row = circuit->MakeRow();
    row->Initialise(11, 1);
    circuit->AddRow(std::move(row));
    // The row pointer was moved into the circuit, so the cells are filled through the circuit's
    // own row.
    CLadderRow& r = *circuit->GetRow(0);
    for (int c = 0; c < contacts; ++c) {
        r.GetCell(c)->SetSymbol(0);
        ASSERT_TRUE(r.GetCell(c)->SetAddressText("X000", 0));
    }
    CAddressTokenList tokens = sketch::Tokens("Y000");
    int index = 0;
    ASSERT_EQ(r.Box()->SetInstruction(tokens, index, 0), 0);
    program.AddCircuit(std::move(circuit));
}

void AddEndCircuit(CLadderProgram& program)
{
    auto end = program.MakeCircuit();
    end->MakeSingleRow(true);
    program.AddCircuit(std::move(end));
}

// A program of exactly `words` code words (the END instruction is one).
std::unique_ptr<CLadderProgram> ProgramOfWords(int words)
{
    auto program = std::make_unique<CLadderProgram>();
    // One word is kept back for END. A circuit takes at most 12 words, 11 contacts and the output:
    // for 32768 words, 32767 = 2730 * 12 + 7, so the last circuit has 6 contacts. With one word
    // the loop never runs.
    int left = words - 1;
    while (left > 0) {
        const int take = std::min(left, 12);
        AddSeriesCircuit(*program, take - 1);
        left -= take;
    }
    AddEndCircuit(*program);
    program->Renumber();
    return program;
}

TEST(CheckProgram, SizeLimitCountsCodeWords)
{
    struct Case {
        int words;
        std::uint32_t limit;
        int status;
    };
    const Case cases[] = {
        {1, 32768, 0},         // the new program's END
        {32768, 32768, 0},     // the limit itself passes
        {32769, 32768, 18},
        {32769, 65536, 0},     // controllers of kind 7
    };
    for (const Case& c : cases) {
        auto program = ProgramOfWords(c.words);
        const CheckResult r = CProgramChecks::CheckProgram(*program, c.limit);
        EXPECT_EQ(r.status, c.status) << c.words << " words, limit " << c.limit;
    }
}

TEST(CheckProgram, NewProgramPasses)
{
    CLadderProgram program;
    program.NewProgram(0);
    EXPECT_EQ(CProgramChecks::CheckProgram(program, 32768).status, 0);
    EXPECT_EQ(CProgramChecks::RunBuildChecks(program, {}, BuildCheckOptions{}).status, 0);
}

TEST(CheckProgram, StructureChecksComeFirst)
{
    auto program = sketch::Build({{"X000 X001"}});
    const CheckResult r = CProgramChecks::CheckProgram(*program, 32768);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.position, (CheckPosition{1, 0}));
    // The address check is the build's only.
    auto noText = sketch::Build({{"? | Y000"}});
    // Only status 1 is ruled out here; the sketch may still fail for another reason.
    EXPECT_NE(CProgramChecks::CheckProgram(*noText, 32768).status, 1);
}

TEST(CheckProgram, ElementThatDoesNotResolveIsNeverEncoded)
{
    auto program = sketch::Build({{"X000 | Y000"}});
    // The cell accepts this text, so the refusal has to come from the check.
    ASSERT_TRUE(program->GetCircuit(0)->GetRow(0)->GetCell(0)->SetAddressText("NOWHERE", 1));
    const CheckResult r = CProgramChecks::CheckProgram(*program, 32768);
    EXPECT_EQ(r.status, 19);
    EXPECT_EQ(r.position, (CheckPosition{0, 0}));
}

TEST(CheckProgram, StepAboveItsFourBitsIsRefusedAtBuild)
{
    // A file may hold such a value; it must never reach the code words.
    auto program = sketch::Build({{"X000 | Y000"}, {"X000 | S005 3", "X001 | +", "X002 | +"}});
    // All three rows of the instruction get the same value. 16 needs a fifth bit; 15, set further
    // down, is the largest that fits.
    for (int r = 0; r < 3; ++r)
        program->GetCircuit(1)->GetRow(r)->Box()->Operands().Operand(0)->SetValue(16);
    const CheckResult r = CProgramChecks::CheckProgram(*program, 32768);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.position.column, 12);
    EXPECT_GE(r.position.line, 1);
    EXPECT_LE(r.position.line, 3);
    for (int r2 = 0; r2 < 3; ++r2)
        program->GetCircuit(1)->GetRow(r2)->Box()->Operands().Operand(0)->SetValue(15);
    EXPECT_EQ(CProgramChecks::CheckProgram(*program, 32768).status, 0);
}

} // namespace
} // namespace korveld::ladder
