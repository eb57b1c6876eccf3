/*
 * Checks the tests a ladder program must pass before a build, and the step that turns its entries
 * into build codes. Programs are drawn with sketch::Build; a run returns a status and the position
 * of the fault, or status 0 and a default position. The table covers the full run, and later tests
 * call single checks to reach cases that the table cannot draw. ResolveForBuild writes build
 * codes, words and texts beside the entered ones, so those may be read only after it has run. One
 * test alters the global settings and puts them back.
 */
#include "ladder/CProgramChecks.h"

#include "LadderSketch.h"
#include "ladder/COperandList.h"
#include "platform/Globals.h"
#include "platform/Settings.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <map>

namespace korveld::ladder {
namespace {

using sketch::Build;
using sketch::Circuit;

struct CheckCase {
    const char* name;
    std::vector<Circuit> circuits;
    int status;
    CheckPosition position;
};

// GoogleTest prints the parameter of a failing case through this operator, which shows the case's
// name instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.name; }

// Makes one connected circuit of n rows to probe the limit: 11 rows pass and 12 give status 2.
Circuit Rows(int n)
{
    Circuit c;
    // Only the first row has an output. The others are joined to the row above by the ^ mark, so
    // they add height without forming a second network, which would give status 4 instead.
    for (int i = 0; i < n; ++i)
        c.push_back(i == 0 ? "X000 | Y000" : "^X001");
    return c;
}

// Every check of a build, all optional checks on, no address map.
const CheckCase kBuildCases[] = {
    {"new program", {}, 0, {}},
    {"series and parallel contacts", {{"X000 /X001 | Y000", "^X002"}}, 0, {}},
    {"eleven rows", {Rows(11)}, 0, {}},
    {"twelve rows", {{"X000 | Y001"}, Rows(12)}, 2, {0, 1}},
    {"contact without text", {{"X000 | Y000"}, {"X001 - ? | Y001"}}, 1, {2, 1}},
    {"gap after a contact", {{"X000 . | Y000"}}, 3, {0, 0}},
    {"contacts but no output", {{"X000 X001"}}, 3, {1, 0}},
    {"two networks in one circuit", {{"X000 | Y000", "X001 | Y001"}}, 4, {0, 1}},
    {"jump to an undefined label", {{"X000 | Y000"}, {"X001 | FL057 5"}}, 7, {11, 1}},
    {"label without a jump", {{"- | FL056 5"}}, 0, {}},
    {"jump with its label", {{"X000 | FL057 5"}, {"- | FL056 5"}}, 0, {}},
    {"label defined twice in one circuit", {{"X000 | Y000"}, {"- | FL056 5", "^- | FL056 5"}}, 8, {11, 2}},
    {"task with its end", {{"- | FL075 1"}, {"X000 | Y000"}, {"- | FL080 1"}}, 0, {}},
    {"task opened inside a task", {{"- | FL075 1"}, {"- | FL075 2"}, {"- | FL080 2"}}, 11, {11, 0}},
    {"task end before any task", {{"X000 | Y000"}, {"- | FL080 1"}, {"- | FL075 1"}, {"- | FL080 1"}}, 11, {11, 1}},
    {"task defined twice", {{"- | FL075 1"}, {"- | FL080 1"}, {"- | FL075 1"}, {"- | FL080 1"}}, 12, {11, 2}},
    {"task started but undefined", {{"X000 | FL076 3"}}, 10, {11, 0}},
    {"subroutine called but undefined", {{"X000 | FL058 4"}}, 14, {11, 0}},
    {"subroutine with its return", {{"X000 | FL058 4"}, {"- | FL049 4"}, {"X001 | Y000"}, {"- | FL059 4"}}, 0, {}},
    {"subroutine without return", {{"- | FL049 4"}, {"X001 | Y000"}}, 15, {11, 0}},
    {"subroutine defined twice", {{"- | FL049 4"}, {"- | FL059 4"}, {"- | FL049 4"}, {"- | FL059 4"}}, 16, {11, 2}},
    {"coil used twice", {{"X000 | Y000"}, {"X001 | Y001"}, {"X002 | Y000"}}, 17, {11, 2}},
    {"counter parts are one coil", {{"X000 | C005 10", "X001 | +"}, {"X002 | C006 3", "X003 | +"}}, 0, {}},
    {"shift parts are one coil", {{"X000 | S005 2", "X001 | +", "X002 | +"}}, 0, {}},
    {"END, MS, MR and functions are never compared",
     {{"X000 | MS"}, {"X001 | MR"}, {"X002 | MS"}, {"X003 | FL000 D000 D001"}, {"X004 | FL000 D000 D001"}},
     0,
     {}},
};

// Each row of the table runs as a test of its own, so one failing circuit does not hide the
// results of the others.
class BuildChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BuildChecks, StatusAndPosition)
{
    const CheckCase& c = GetParam();
    auto program = Build(c.circuits);
    // The empty map means that no device needs a key, and default options leave the optional
    // checks on.
    const CheckResult r = CProgramChecks::RunBuildChecks(*program, {}, BuildCheckOptions{});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.position, c.position) << r.position.column << "," << r.position.line;
}

INSTANTIATE_TEST_SUITE_P(Circuits, BuildChecks, ::testing::ValuesIn(kBuildCases));

TEST(BuildChecksOptions, OptionalChecksFollowTheSettings)
{
    auto undefinedTask = Build({{"X000 | FL076 3"}});
    auto undefinedSub = Build({{"X000 | FL058 4"}});
    auto dualCoil = Build({{"X000 | Y000"}, {"X001 | Y000"}});
    BuildCheckOptions off;
    // With these checks on, the same faults give 10 for the task, 14 for the subroutine and 17 for
    // the coil used twice, as the table shows. Switched off, each program must pass the whole run.
    off.checkTasksDefined = off.checkSubroutinesDefined = off.checkDualCoils = false;
    EXPECT_EQ(CProgramChecks::RunBuildChecks(*undefinedTask, {}, off).status, 0);
    EXPECT_EQ(CProgramChecks::RunBuildChecks(*undefinedSub, {}, off).status, 0);
    EXPECT_EQ(CProgramChecks::RunBuildChecks(*dualCoil, {}, off).status, 0);

    // The globals are shared by the whole process, so a copy is kept for the tests that run later.
    // The checks in between use EXPECT, which does not leave the function, so the restoring line
    // is reached even when one fails.
    const platform::GlobalSettings saved = platform::Globals();
    platform::Globals().AllCheckTask = 0;
    const BuildCheckOptions fromSettings = BuildCheckOptions::FromSettings();
    EXPECT_FALSE(fromSettings.checkTasksDefined);
    EXPECT_TRUE(fromSettings.checkSubroutinesDefined);
    EXPECT_TRUE(fromSettings.checkDualCoils); // on by default
    platform::Globals() = saved;
}

TEST(BuildChecksOperands, EmptySecondOperandOfAFunction)
{
    auto program = Build({{"X000 | Y000"}, {"X001 | FL000 D000 D001"}});
    COutputBox* box = program->GetCircuit(1)->GetRow(0)->Box();
    // The operand is blanked after the sketch was built, which leaves a valid function with one
    // text missing. The fault is then at column 12 + 1 = 13.
    box->Operands().Operand(1)->SetDisplayText(0, "");
    const CheckResult r = CProgramChecks::RunBuildChecks(*program, {}, BuildCheckOptions{});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.position, (CheckPosition{13, 1}));
}

TEST(BuildChecksOperands, BoxWithInstructionButNoMnemonic)
{
    auto program = Build({{"X000 | Y000"}});
    // The box keeps its instruction code and loses only its text; an instruction without a
    // mnemonic counts as an address not entered.
    program->GetCircuit(0)->GetRow(0)->Box()->SetMnemonic("");
    EXPECT_EQ(CProgramChecks::CheckAddressesEntered(*program), (CheckPosition{11, 0}));
}

TEST(BuildChecksDefinitions, NumbersAboveTheLabelBoundAreStillChecked)
{
    // The label table covers every 16-bit value, whatever the definition's bound.
    auto program = Build({{"X000 | FL057 65535"}});
    EXPECT_EQ(CProgramChecks::CheckLabelsDefined(*program, 2), (CheckPosition{11, 0}));
    // The same jump with a matching FL056 passes, so the fault above came from the missing label
    // and not from the size of the number.
    auto defined = Build({{"X000 | FL057 65535"}, {"- | FL056 65535"}});
    EXPECT_FALSE(CProgramChecks::CheckLabelsDefined(*defined, 2).Found());
}

TEST(BuildChecksDefinitions, RepeatUsesItsSecondOperandAsLabel)
{
    // Label 7 is defined nowhere. The fault is reported at the box, column 11, and not at the
    // operand that holds the number.
    auto program = Build({{"X000 | FL084 D000 7"}});
    EXPECT_EQ(CProgramChecks::CheckLabelsDefined(*program, 2), (CheckPosition{11, 0}));
}

TEST(BuildChecksDefinitions, WithoutStopTheFirstDuplicateIsStillReported)
{
    auto program = Build({{"- | FL056 1", "- | FL056 1"}, {"- | FL056 2", "- | FL056 2"}});
    EXPECT_EQ(CProgramChecks::CheckLabelsUnique(*program, 0, 2), (CheckPosition{11, 1}));
    EXPECT_EQ(CProgramChecks::CheckLabelsUnique(*program, 1, 2), (CheckPosition{11, 1}));
}

TEST(BuildChecksConnection, FlowMarksShowWherePowerReached)
{
    auto program = Build({{"X000 . | Y000"}});
    EXPECT_TRUE(CProgramChecks::CheckCircuitConnected(*program).Found());
    const CLadderRow& row = *program->GetCircuit(0)->GetRow(0);
    EXPECT_EQ(row.GetCell(0)->FlowMark(0), 0u); // entered, never passed on
    EXPECT_EQ(row.GetCell(2)->FlowMark(0), 0u); // never reached
    auto good = Build({{"X000 | Y000"}});
    EXPECT_FALSE(CProgramChecks::CheckCircuitConnected(*good).Found());
    // Column 10 is the last one before the output box, so its mark shows that power crossed the
    // entire row.
    EXPECT_EQ(good->GetCircuit(0)->GetRow(0)->GetCell(10)->FlowMark(0), 1u);
}

// -------------------------------------------------------------------------
// Logical-address builds: every device must be a key of the address map.

AddressMap MapOf(const std::map<std::string, std::string>& pairs)
{
    // The function owns a copy of the pairs, because the caller's map is a temporary that is gone
    // after the call. The returned pointer leads into that copy and is valid only as long as the
    // function object lives. An unknown key gives a null pointer.
    return [pairs](const std::string& key) -> const std::string* {
        auto it = pairs.find(key);
        return it == pairs.end() ? nullptr : &it->second;
    };
}

TEST(ResolveForBuild, ContactNotInTheMapFailsAtItsColumn)
{
    auto program = Build({{"X000 X001 | Y000"}});
    // X001 is left out on purpose. X000 has a key, so the search passes column 0 and stops at
    // column 1.
    const auto map = MapOf({{"X000", "X010"}, {"Y000", "Y020"}});
    const CheckResult r = CProgramChecks::RunBuildChecks(*program, map, BuildCheckOptions{});
    EXPECT_EQ(r.status, 19);
    EXPECT_EQ(r.position, (CheckPosition{1, 0}));
}

TEST(ResolveForBuild, MapValuesBecomeTheBuildCodes)
{
    auto program = Build({{"X000 | Y000"}, {"X001 | FL000 D000 D001"}});
    // The values differ from the keys, so a build code taken from the entered address instead of
    // the mapped one would be noticed. The small d in d020 makes the second operand indirect.
    const auto map = MapOf({{"X000", "X010"}, {"Y000", "Y020"}, {"X001", "X002"}, {"D000", "D010"}, {"D001", "d020"}});
    // Lines, the empty and END boxes and the function instruction need no key.
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(*program, map).Found());
    const CLadderRow& row = *program->GetCircuit(0)->GetRow(0);
    EXPECT_EQ(row.GetCell(0)->BuildWords(), (CodeWords{0x0, 0x1, 0x0}));
    EXPECT_EQ(row.Box()->BuildCode(), 0u); // XY coil
    // These words belong to Y020, the mapped address: the 2 is the middle word, just as X010 gives
    // 1 there.
    EXPECT_EQ(row.Box()->BuildWords(), (CodeWords{0x0, 0x2, 0x0}));
    EXPECT_EQ(row.Box()->BuildText(), "Y020");
    const COperandList& ops = program->GetCircuit(1)->GetRow(0)->Box()->Operands();
    EXPECT_EQ(ops.Operand(0)->BuildKind(), 0u);
    EXPECT_EQ(ops.Operand(1)->BuildKind(), 2u); // an indirect form stays indirect at build
}

TEST(ResolveForBuild, OperandNotInTheMapFailsAtItsColumn)
{
    auto program = Build({{"X000 | FL000 D000 D001"}});
    const auto map = MapOf({{"X000", "X000"}, {"D000", "D000"}});
    // The missing D001 is operand 1, hence column 13; the contact and D000 have keys and are
    // passed.
    EXPECT_EQ(CProgramChecks::ResolveForBuild(*program, map), (CheckPosition{13, 0}));
}

TEST(ResolveForBuild, TextEntriesAreConvertedWithoutAMap)
{
    auto program = Build({{"X000 | Y000"}});
    CLadderRow& row = *program->GetCircuit(0)->GetRow(0);
    ASSERT_TRUE(row.GetCell(0)->SetAddressText("R010", 1));
    EXPECT_EQ(row.GetCell(0)->ContactCode(), 15u);
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(*program, {}).Found());
    // The build code is found from the text R010, while the entered code was still 15 just before.
    // No map is needed for that.
    EXPECT_EQ(row.GetCell(0)->BuildCode(), 1u); // R contact
    // Text mode accepts Q999 on entry, so its refusal comes only now, at the contact's column 0.
    ASSERT_TRUE(row.GetCell(0)->SetAddressText("Q999", 1));
    EXPECT_EQ(CProgramChecks::ResolveForBuild(*program, {}), (CheckPosition{0, 0}));
}

TEST(ResolveForBuild, MnemonicsAgreeOnlyWithTheirOwnKind)
{
    // A timer box typed as text must resolve to a timer (or its extension form).
    auto program = Build({{"X000 | T005 10"}});
    COutputBox& box = *program->GetCircuit(0)->GetRow(0)->Box();
    box.SetEnteredAsText(true);
    box.SetMnemonic("T405");
    EXPECT_FALSE(CProgramChecks::ResolveForBuild(*program, {}).Found());
    EXPECT_EQ(box.BuildCode(), 13u); // EX_T
    // C005 is a proper counter address, yet it is refused because the box holds a timer.
    box.SetMnemonic("C005");
    EXPECT_EQ(CProgramChecks::ResolveForBuild(*program, {}), (CheckPosition{11, 0}));
}

TEST(CheckStatusText, MessagesOfTheStatuses)
{
    EXPECT_EQ(res::LoadString(CheckStatusStringId(1)), "Address is not registered.");
    EXPECT_EQ(res::LoadString(CheckStatusStringId(2)), "Number of lines in 1-circuit is too many.");
    EXPECT_EQ(res::LoadString(CheckStatusStringId(18)), "Program size is too large.");
    EXPECT_EQ(res::LoadString(CheckStatusStringId(19)), "Replacing logic address is not assigned.");
    // Status 0 means success, and the other numbers here have no message either. All of them give
    // string id 0.
    for (int unused : {0, 6, 9, 13, 20})
        EXPECT_EQ(CheckStatusStringId(unused), 0u);
}

} // namespace
} // namespace korveld::ladder
