// The checks of a large program run over parts of it on several threads:
// the status and position must be those of the first failing check at its
// first failing circuit, wherever in the program the faults lie.
#include "ladder/CProgramChecks.h"

#include "LadderSketch.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace korveld::ladder {
namespace {

using sketch::Circuit;

constexpr int kCircuits = 6000;

struct Fault {
    int circuit;
    Circuit rows;
};

struct LargeCase {
    const char* name;
    std::vector<Fault> faults;
    bool build; // all build checks (addresses and dual coils), else the check before a transfer
    int status;
    CheckPosition position;
};

std::ostream& operator<<(std::ostream& os, const LargeCase& c) { return os << c.name; }

const Circuit kGap = {"X000 . | FL000 D000 D001"};
const Circuit kTwoNetworks = {"X000 | FL000 D000 D001", "X001 | FL000 D000 D001"};

// One-line circuits but for the faults; a two-row fault shifts the lines after it.
const LargeCase kCases[] = {
    {"no fault", {}, true, 0, {}},
    {"the earlier of two connection faults", {{4500, kGap}, {800, kGap}}, false, 3, {0, 800}},
    {"a late connection fault before an early separation", {{500, kTwoNetworks}, {5000, kGap}}, false, 3, {0, 5001}},
    {"the earlier of two separations", {{5200, kTwoNetworks}, {1500, kTwoNetworks}}, false, 4, {0, 1501}},
    {"a late address fault before an early connection fault", {{100, kGap}, {5000, {"X001 - ? | Y001"}}}, true, 1,
     {2, 5000}},
    {"a coil used again far after its first use", {{1000, {"X001 | Y005"}}, {5500, {"X002 | Y005"}}}, true, 17,
     {11, 5500}},
    {"a connection fault after the dual coil", {{1000, {"X001 | Y005"}}, {5500, {"X002 | Y005"}}, {5800, kGap}},
     true, 3, {0, 5800}},
    {"a jump whose label is in another part", {{300, {"X000 | FL057 5"}}, {5900, {"- | FL056 5"}}}, true, 0, {}},
    {"a jump to an undefined label", {{300, {"X000 | FL057 5"}}, {5900, {"- | FL056 6"}}}, true, 7, {11, 300}},
};

class LargeProgramChecks : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeProgramChecks, FirstFaultInProgramOrder)
{
    const LargeCase& c = GetParam();
    std::map<int, Circuit> faults;
    for (const Fault& f : c.faults)
        faults[f.circuit] = f.rows;
    std::vector<Circuit> circuits;
    for (int i = 0; i < kCircuits; ++i) {
        const auto it = faults.find(i);
        circuits.push_back(it != faults.end() ? it->second : Circuit{"X000 | FL000 D000 D001"});
    }
    auto program = sketch::Build(circuits);
    CheckResult r;
    if (c.build) {
        BuildCheckOptions options;
        r = CProgramChecks::RunBuildChecks(*program, {}, options);
    } else {
        r = CProgramChecks::CheckProgram(*program, 0x20000);
    }
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.position, c.position);
    // A second run gives the same.
    const CheckResult again =
        c.build ? CProgramChecks::RunBuildChecks(*program, {}, BuildCheckOptions{}) : CProgramChecks::CheckProgram(*program, 0x20000);
    EXPECT_EQ(again.status, c.status);
    EXPECT_EQ(again.position, c.position);
}

INSTANTIATE_TEST_SUITE_P(Faults, LargeProgramChecks, ::testing::ValuesIn(kCases));

} // namespace
} // namespace korveld::ladder
